// @vitest-environment jsdom
// The notebook screen over the real library store: a group's count follows the marks, and a
// re-practice offers the mark on a right answer and ends on a summary whether it is finished or
// stopped.
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { beforeEach, describe, expect, test } from 'vitest';
import { practice } from '../library/fixtures';
import { libraryStore } from '../library/store';
import type { Library } from '../library/types';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import { toastStore } from '../state/toasts';
import { installDomRoot } from '../widgets/testing/domRoot';
import Notebook from './Notebook';

let host: HTMLDivElement;
let root: Root;

installDomRoot((h, r) => {
  host = h;
  root = r;
});

const ID = 'a4c1e2f3-0b9d-4e8a-b7c6-5d4e3f2a1b0c';

const q = (number: number, answer: string | null, accepted: string): MarkedQuestion => ({
  number,
  answer,
  correct: false,
  accepted: [accepted],
});

// A test the app has no content for: the questions are typed in, each in the "other" group.
const start: Library = {
  practice: [
    practice({
      id: ID,
      testId: 'unknown-test',
      testTitle: 'Borrowed Test',
      sections: ['reading'],
      status: 'submitted',
      scores: {
        reading: {
          raw: 0,
          total: 3,
          band: 1,
          questions: [q(1, 'rain', 'storm'), q(2, null, 'shepherds'), q(3, 'iron', 'lead')],
        },
      },
    }),
  ],
  rooms: [],
};

beforeEach(async () => {
  toastStore.set([]);
  libraryStore.set(start);
  // The screen looks for the test's built-in content first; there is none for this one.
  await act(async () => {
    root.render(<Notebook />);
    await new Promise((done) => setTimeout(done, 0));
  });
});

const text = (selector: string) => host.querySelector(selector)?.textContent ?? null;
const texts = (selector: string) =>
  [...host.querySelectorAll(selector)].map((element) => element.textContent);
const button = (label: string) =>
  [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === label);
const click = (element: Element | undefined) =>
  act(() => element?.dispatchEvent(new MouseEvent('click', { bubbles: true })));
const stored = () => libraryStore.get().practice[0]?.understood ?? [];

function answer(value: string) {
  const input = host.querySelector<HTMLInputElement>('.notebook-run input[type="text"]');
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  act(() => {
    setter?.call(input, value);
    input?.dispatchEvent(new Event('input', { bubbles: true }));
  });
  click(button('Check'));
}

describe('the list', () => {
  test('a group’s count drops when one of its questions is marked understood, and comes back', () => {
    expect(text('.notebook-group-count')).toBe('3');
    const first = host.querySelector('.notebook-item');
    click(
      [...(first?.querySelectorAll('button') ?? [])].find(
        (b) => b.textContent === 'I understand this now',
      ),
    );
    expect(stored()).toEqual(['reading:1']);
    expect(text('.notebook-group-count')).toBe('2');
    expect(host.querySelector('.notebook-group-count')?.getAttribute('title')).toBe('2 to review');
    expect(texts('.notebook-count strong')).toEqual(['2', '1']);

    // The toast's undo takes the mark back, and the count with it.
    act(() => toastStore.get()[0]?.action?.run());
    expect(stored()).toEqual([]);
    expect(text('.notebook-group-count')).toBe('3');
  });
});

describe('a re-practice run', () => {
  test('a right answer offers "I understand this now"; a wrong one does not', () => {
    click(button('Practise 3 again'));
    answer('Storm');
    expect(text('.notebook-verdict strong')).toBe('Right');
    const offer = host.querySelector('.notebook-run .notebook-toggle');
    expect(offer?.textContent).toBe('I understand this now');
    expect(offer?.getAttribute('aria-pressed')).toBe('false');
    click(offer ?? undefined);
    expect(stored()).toEqual(['reading:1']);
    expect(host.querySelector('.notebook-run .notebook-toggle')?.getAttribute('aria-pressed')).toBe(
      'true',
    );
    // Pressed again, the mark is taken away.
    click(host.querySelector('.notebook-run .notebook-toggle') ?? undefined);
    expect(stored()).toEqual([]);

    click(button('Next'));
    answer('sheep');
    expect(text('.notebook-verdict strong')).toBe('Not quite');
    expect(host.querySelector('.notebook-run .notebook-toggle')).toBeNull();
  });

  test('stopping ends on a summary of what was answered; a mark made on the way is kept', () => {
    click(button('Practise 3 again'));
    answer('storm');
    click(host.querySelector('.notebook-run .notebook-toggle') ?? undefined);
    click(button('Next'));
    answer('sheep');
    click(button('Stop'));

    expect(text('.notebook-tally .card-title')).toBe('Stopped after 2 of 3 questions');
    expect(texts('.notebook-tally-counts > div')).toEqual(['Answered2', 'Right1', 'Wrong1']);
    // The one right answer is already marked: nothing more to mark.
    expect(button('Mark 1 as understood')).toBeUndefined();
    expect(text('.notebook-tally-marked')).toBe('Marked as understood');
    expect(stored()).toEqual(['reading:1']);

    click(button('Back to the notebook'));
    expect(texts('.notebook-count strong')).toEqual(['2', '1']);
    expect(text('.notebook-group-count')).toBe('2');
  });

  test('stopping before any answer still sums up, with nothing to mark', () => {
    click(button('Practise 3 again'));
    click(button('Stop'));
    expect(text('.notebook-tally .card-title')).toBe('Stopped after 0 of 3 questions');
    expect(texts('.notebook-tally-counts > div')).toEqual(['Answered0', 'Right0', 'Wrong0']);
    expect(host.querySelector('.notebook-tally-marked')).toBeNull();
    expect(texts('.notebook-tally button')).toEqual(['Back to the notebook']);
  });

  test('finishing sums up the same way and marks the right answers not marked yet', () => {
    click(button('Practise 3 again'));
    answer('storm');
    click(button('Next'));
    answer('shepherds');
    click(host.querySelector('.notebook-run .notebook-toggle') ?? undefined);
    click(button('Next'));
    answer('lead');
    click(button('See how you did'));

    expect(text('.notebook-tally .card-title')).toBe('3 of 3 right');
    expect(texts('.notebook-tally-counts > div')).toEqual(['Answered3', 'Right3', 'Wrong0']);
    expect(stored()).toEqual(['reading:2']);
    click(button('Mark 2 as understood'));
    expect([...stored()].sort()).toEqual(['reading:1', 'reading:2', 'reading:3']);
    expect(text('.notebook-tally-marked')).toBe('Marked as understood');
  });
});
