// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { expect, test } from 'vitest';
import { normaliseAssessment } from '../../domain/protocol/assessment';
import { installDomRoot, pressKey } from '../widgets/testing/domRoot';
import { WritingReport } from './WritingReport';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

const text = 'Nowadays people has many car.\n\nThe goverment should act. People has choices.';
const document = normaliseAssessment(
  {
    model: 'reference-examiner-1',
    overall: { score: 6, label: '', summary: 'An estimate.' },
    word_count: { count: 12, minimum: 250, ok: false },
    criteria: [
      {
        key: 'lexical_resource',
        name: 'LR',
        score: 6.5,
        max: 9,
        strengths: ['Clear'],
        improvements: [],
      },
    ],
    issues: [
      {
        quote: 'has',
        type: 'grammar',
        severity: 'major',
        suggestion: 'have',
        explanation: 'Plural subject.',
      },
      { quote: 'goverment', type: 'spelling', suggestion: 'government' },
      { quote: 'has', type: 'grammar', suggestion: 'have' },
      { quote: 'not in the text', type: 'word choice' },
    ],
    rewrites: [
      {
        original: 'Nowadays people has many car.',
        improved: 'Nowadays people have many cars.',
        why: 'Agreement.',
      },
    ],
    next_steps: ['Check subject–verb agreement.'],
    band_up: { target: 7, focus: 'Fewer agreement errors.' },
  },
  0,
)!;

function draw() {
  act(() =>
    root.render(
      <WritingReport
        document={document}
        text={text}
        prompt={'Write at least 250 words.\n\nCars.'}
        number={2}
      />,
    ),
  );
}
const marks = () => [...host.querySelectorAll<HTMLElement>('.report-mark')];

test('the report: hero, criteria, marks in the text, rewrites and next steps', () => {
  draw();
  expect(host.querySelector('.eyebrow')?.textContent).toBe('Task 2 band');
  expect(host.textContent).toContain('12 words — under 250');
  expect(host.textContent).toContain('Reference Examiner 1');
  expect(host.textContent).toContain('To reach 7.0');
  expect(host.querySelector('.report-criterion-name')?.textContent).toBe('Lexical resource');
  expect(host.querySelector('.report-prompt')?.textContent).toBe('Cars.');
  expect(marks().map((m) => m.textContent)).toEqual(['has', 'goverment', 'has']);
  expect(host.querySelectorAll('.report-paragraph')).toHaveLength(2);
  const runs = (selector: string) => [...host.querySelectorAll(selector)].map((e) => e.textContent);
  expect(runs('.report-before del')).toEqual(['has', 'car.']);
  expect(runs('.report-after ins')).toEqual(['have', 'cars.']);
  // The issue not found in the text is listed, with no mark.
  expect([...host.querySelectorAll('.report-issue-quote')].map((q) => q.textContent)).toContain(
    'not in the text',
  );
});

test('choosing a mark shows its correction, Enter reaches it from the keyboard, and the back link clears it', () => {
  draw();
  act(() => marks()[0]!.click());
  expect(host.querySelector('.report-detail-type')?.textContent).toBe('GrammarImportant');
  expect(host.querySelector('.report-detail')?.textContent).toContain('Plural subject.');
  pressKey(marks()[1]!, { key: 'Enter' });
  expect(host.querySelector('.report-quote')?.textContent).toBe('goverment');
  const back = host.querySelector<HTMLButtonElement>('.report-detail .link-button')!;
  expect(back.textContent).toBe('4 corrections');
  act(() => back.click());
  expect(host.querySelector('.report-detail')).toBeNull();
  expect(marks().every((m) => m.tabIndex === 0)).toBe(true);
});

test('a legend chip hides and shows the marks of its type', () => {
  draw();
  const grammar = [...host.querySelectorAll<HTMLButtonElement>('.report-legend-chip')].find((c) =>
    c.textContent?.startsWith('Grammar'),
  )!;
  expect(grammar.textContent).toBe('Grammar 2');
  act(() => grammar.click());
  expect(grammar.getAttribute('aria-pressed')).toBe('false');
  expect(marks().map((m) => m.textContent)).toEqual(['goverment']);
  expect(host.querySelector('.report-paragraph')?.textContent).toBe(
    'Nowadays people has many car.',
  );
  act(() => grammar.click());
  expect(marks()).toHaveLength(3);
});
