// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { installDomRoot } from '../../widgets/testing/domRoot';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { SectionWork } from '../../library/types';
import { useStore } from '../../state/useStore';
import { isAnswered } from '../../../domain/package/views';
import { type QuestionGroup, type ReadingSection } from '../../../domain/package/types';
import { closeExam, examViewStore, openExam } from '../session';
import { examSessionStore, sectionWorkStore, type ExamSession } from '../examState';
import { QuestionBlock } from './QuestionBlock';

let host: HTMLDivElement;
let root: Root;
const persisted: SectionWork[] = [];

afterEach(() => {
  act(() => closeExam());
});
installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
  persisted.length = 0;
});

const LETTERS = ['A', 'B', 'C', 'D', 'E'].map((key) => ({ key, text: `Option ${key}` }));

function session(groups: QuestionGroup[]): ExamSession {
  const content: ReadingSection = {
    passages: [{ number: 1, title: 'Passage', text: 'Text.', groups }],
  };
  return {
    kind: 'practice',
    id: 'attempt-1',
    section: 'reading',
    order: ['reading'],
    title: 'Test',
    candidate: '',
    content,
    media: {},
    policy: { pause: true, replay: true },
    deadline: null,
    proctored: false,
  };
}

function Block({ groups }: { groups: QuestionGroup[] }) {
  const work = useStore(sectionWorkStore);
  const open = useStore(examSessionStore);
  if (!open) return null;
  return <QuestionBlock session={open} work={work} groups={groups} block={0} />;
}

function show(groups: QuestionGroup[], saved: Partial<SectionWork> = {}): void {
  act(() => {
    openExam(session(groups), saved, {
      persist: (work) => persisted.push(work),
      submit: vi.fn(async () => undefined),
    });
  });
  act(() => root.render(<Block groups={groups} />));
}

const answers = () => sectionWorkStore.get().answers;
const $ = <T extends Element>(selector: string) => host.querySelector<T>(selector);
const $$ = <T extends Element>(selector: string) => [...host.querySelectorAll<T>(selector)];
const texts = (selector: string) => $$(selector).map((el) => el.textContent);

function type(field: HTMLInputElement | HTMLTextAreaElement, text: string): void {
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value')?.set;
  act(() => {
    setter?.call(field, text);
    field.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function choose(select: HTMLSelectElement, value: string): void {
  act(() => {
    select.value = value;
    select.dispatchEvent(new Event('change', { bubbles: true }));
  });
}

const click = (el: Element | null) => act(() => (el as HTMLElement).click());

describe('multiple choice over 21–22', () => {
  const group: QuestionGroup = {
    type: 'multi_choice',
    instructions: 'Choose TWO letters, A–E.',
    questions: [{ numbers: [21, 22], prompt: 'Which TWO reasons?', options: LETTERS }],
  };
  const box = (key: string) => $<HTMLInputElement>(`input[type="checkbox"][value="${key}"]`);

  test.each<[string, string[], Record<string, string>, string[]]>([
    ['D then A stores them in order', ['D', 'A'], { '21': 'A', '22': 'D' }, ['B', 'C', 'E']],
    ['unticking A moves D up and blanks 22', ['D', 'A', 'A'], { '21': 'D', '22': '' }, []],
    ['a third tick is impossible', ['A', 'D', 'B'], { '21': 'A', '22': 'D' }, ['B', 'C', 'E']],
    ['unticking everything blanks both', ['C', 'C'], { '21': '', '22': '' }, []],
  ])('%s', (_, ticks, stored, disabled) => {
    show([group]);
    for (const key of ticks) click(box(key));
    expect(answers()).toEqual(stored);
    expect(LETTERS.filter(({ key }) => box(key)?.disabled).map(({ key }) => key)).toEqual(disabled);
    expect($$('[data-disabled]')).toHaveLength(disabled.length);
  });

  test('an empty string under 22 counts as not answered', () => {
    show([group]);
    for (const key of ['D', 'A', 'A']) click(box(key));
    expect(isAnswered(answers()['22'])).toBe(false);
  });

  test('shows the range badge, the hint and the count, with a marker for 22', () => {
    show([group], { answers: { '21': 'B' } });
    expect($('.q-number')?.textContent).toBe('21–22');
    expect($('.q-hint')?.textContent).toBe('Choose 2 letters. 1 of 2 chosen');
    expect($('[data-question="21"]')?.classList.contains('q-block')).toBe(true);
    expect($('[data-question="22"]')?.hasAttribute('data-question-marker')).toBe(true);
    expect(box('B')?.checked).toBe(true);
  });

  test('a question without numbers is shown but takes no choice', () => {
    show([{ type: 'multi_choice', questions: [{ prompt: 'Broken', options: LETTERS }] }]);
    expect($('.q-prompt')?.textContent).toBe('Broken');
    expect($$<HTMLInputElement>('input[type="checkbox"]').every((b) => b.disabled)).toBe(true);
    click(box('A'));
    expect(persisted).toEqual([]);
  });
});

describe('completion', () => {
  const questions = (...numbers: number[]) =>
    numbers.map((number) => ({ number, prompt: `Prompt ${number} ____` }));

  test('gaps standing in the context leave no list lines', () => {
    show([
      {
        type: 'completion',
        context: '# Bike hire\n## Prices\n- Day: £{{1}}\n- Week: £{{2}}\n\nReturn by {{3}}',
        questions: questions(1, 2, 3),
      },
    ]);
    expect($$('.q-line')).toHaveLength(0);
    expect($$('.q-context .gap-field').map((f) => f.getAttribute('aria-label'))).toEqual([
      '1',
      '2',
      '3',
    ]);
    expect(texts('.q-context-title')).toEqual(['Bike hire']);
    expect(texts('.q-context-subheading')).toEqual(['Prices']);
    expect($$('.q-context-list li')).toHaveLength(2);
    expect($$('.q-context .q-badge')).toHaveLength(0);
  });

  test('a context without gaps is text, and every question becomes a line', () => {
    show([{ type: 'completion', context: 'Notes on the park', questions: questions(4, 5) }]);
    expect(texts('.q-context-line')).toEqual(['Notes on the park']);
    expect(texts('.q-line .q-number')).toEqual(['4', '5']);
    expect($$('.q-line .gap.in-line')).toHaveLength(2);
  });

  test.each([
    ['two blanks show one field', 'From ____ to ____ pm', 'From  to  pm'],
    ['no blank puts the field at the end', 'The colour', 'The colour '],
  ])('%s', (_, prompt, text) => {
    show([{ type: 'completion', questions: [{ number: 9, prompt }] }]);
    expect($$('.q-line .gap-field')).toHaveLength(1);
    expect($('.q-line-text')?.textContent).toBe(text);
  });

  test.each([
    ['a word', 'library', true],
    ['spaces only, stored as typed', '   ', false],
    ['untrimmed text', '  twelve ', true],
    ['cleared', '', false],
  ])('typing %s', (_, text, answered) => {
    show([{ type: 'completion', questions: questions(7) }], { answers: { '7': 'x' } });
    type($<HTMLInputElement>('.gap-field') as HTMLInputElement, text);
    expect(answers()['7']).toBe(text);
    expect(isAnswered(answers()['7'])).toBe(answered);
    expect(persisted.at(-1)?.answers['7']).toBe(text);
    expect($('.gap')?.classList.contains('filled')).toBe(text !== '');
  });

  test('the gap field is a plain, limited, unassisted text field', () => {
    show([{ type: 'completion', questions: questions(7) }]);
    const field = $<HTMLInputElement>('.gap-field') as HTMLInputElement;
    expect(field.maxLength).toBe(120);
    expect(field.placeholder).toBe('7');
    expect(field.getAttribute('spellcheck')).toBe('false');
    expect(field.getAttribute('autocomplete')).toBe('off');
    expect(field.getAttribute('autocorrect')).toBe('off');
    expect(field.getAttribute('autocapitalize')).toBe('off');
  });

  test('a flagged gap has its badge; clicking it unflags the question', () => {
    show([{ type: 'completion', context: 'Day {{3}}', questions: questions(3) }], {
      flags: [3],
    });
    expect($('.gap')?.classList.contains('flagged')).toBe(true);
    click($('.gap-flag'));
    expect(sectionWorkStore.get().flags).toEqual([]);
    expect($('.gap-flag')).toBeNull();
  });
});

describe('single choice, matching and verdicts', () => {
  test('every question of a single-choice group offers the group options', () => {
    show([{ type: 'single_choice', options: LETTERS.slice(0, 3), questions: questions2(11, 12) }]);
    expect($$('[role="radiogroup"]').map((g) => g.getAttribute('aria-label'))).toEqual([
      '11',
      '12',
    ]);
    click($('input[name="q-12"][value="C"]'));
    expect(answers()).toEqual({ '12': 'C' });
    expect(
      $('input[name="q-12"][value="C"]')?.closest('.q-choice')?.hasAttribute('data-chosen'),
    ).toBe(true);
  });

  test.each([
    ['tfng', ['TRUE', 'FALSE', 'NOT GIVEN'], 'NOT GIVEN'],
    ['ynng', ['YES', 'NO', 'NOT GIVEN'], 'NO'],
  ] as const)('%s offers its three words and stores the chosen one', (type, words, pick) => {
    show([{ type, questions: questions2(5) }]);
    expect(texts('.q-pill')).toEqual([...words]);
    click($(`input[value="${pick}"]`));
    expect(answers()['5']).toBe(pick);
  });

  const matching = (keys: string[]): QuestionGroup => ({
    type: 'matching',
    options: keys.map((key) => ({ key, text: `Heading ${key}` })),
    questions: questions2(14, 15),
  });

  test('a drop-down lists Choose then the keys only, and Choose clears the answer', () => {
    show([matching(['A', 'B', 'C'])]);
    const select = $<HTMLSelectElement>('select[data-question="14"]') as HTMLSelectElement;
    expect([...select.options].map((o) => o.textContent)).toEqual(['Choose', 'A', 'B', 'C']);
    expect(select.getAttribute('aria-label')).toBe('14 Statement 14');
    choose(select, 'B');
    expect(answers()['14']).toBe('B');
    expect(select.hasAttribute('data-chosen')).toBe(true);
    choose(select, '');
    expect(answers()['14']).toBe('');
    expect(isAnswered(answers()['14'])).toBe(false);
  });

  test.each([
    [['i', 'ii', 'iii', 'iv'], true],
    [['A', 'B', 'C'], false],
  ])('the option box for %o is one column: %s', (keys, one) => {
    show([matching(keys)]);
    expect($('.q-options')?.classList.contains('one-column')).toBe(one);
    expect(texts('.q-option dt')).toEqual(keys);
  });
});

describe('question sets, badges and flags', () => {
  test('a run of groups without rubric joins the set above it', () => {
    const single = (number: number, instructions?: string): QuestionGroup => ({
      type: 'single_choice',
      ...(instructions ? { instructions } : {}),
      options: LETTERS.slice(0, 3),
      questions: questions2(number),
    });
    show([
      single(11, 'Choose the correct letter, A, B or C.\n\nWrite the letter.'),
      single(12),
      single(13),
      single(14),
      single(15, 'Another rubric'),
      { type: 'drawing' as QuestionGroup['type'], instructions: 'Odd', questions: questions2(16) },
    ]);
    expect(texts('.q-set-heading')).toEqual(['Questions 11–14', 'Question 15', 'Question 16']);
    expect(texts('.q-rubric-first')).toEqual([
      'Choose the correct letter, A, B or C.',
      'Another rubric',
      'Odd',
    ]);
    expect(texts('.q-rubric p:not(.q-rubric-first)')).toEqual(['Write the letter.']);
    // The group of an unknown type shows nothing of its own.
    expect($$('[data-question="16"]')).toHaveLength(0);
  });

  test('the flag button names its number, reports its state and toggles the flag', () => {
    show([{ type: 'tfng', questions: questions2(7) }]);
    const flag = $<HTMLButtonElement>('.q-flag') as HTMLButtonElement;
    expect(flag.getAttribute('aria-label')).toBe('Flag for review 7');
    expect([flag.title, flag.getAttribute('aria-pressed')]).toEqual(['Flag for review', 'false']);
    click(flag);
    expect(sectionWorkStore.get().flags).toEqual([7]);
    expect([flag.title, flag.getAttribute('aria-pressed')]).toEqual(['Flagged', 'true']);
    expect($('.q-badge')?.hasAttribute('data-flagged')).toBe(true);
    click(flag);
    expect(sectionWorkStore.get().flags).toEqual([]);
  });

  test('focus anywhere in a question makes it current', () => {
    show([
      { type: 'tfng', questions: questions2(3) },
      { type: 'matching', options: LETTERS, questions: questions2(4) },
    ]);
    act(() => $<HTMLInputElement>('input[name="q-3"]')?.focus());
    expect(examViewStore.get().current).toBe(3);
    act(() => $<HTMLSelectElement>('select')?.focus());
    expect(examViewStore.get().current).toBe(4);
  });

  test('broken groups and questions still render what they can', () => {
    const broken = [
      { type: 'completion', questions: [{ prompt: 'no number ____' }] },
      { type: 'single_choice', questions: [{ number: 2, prompt: 'no options' }] },
      { type: 'matching', questions: [{ number: 3, prompt: 'no options either' }] },
      { type: 'tfng' },
    ] as unknown as QuestionGroup[];
    expect(() => show(broken)).not.toThrow();
    expect(texts('.q-prompt')).toEqual(['no options', 'no options either']);
  });
});

function questions2(...numbers: number[]) {
  return numbers.map((number) => ({ number, prompt: `Statement ${number}` }));
}
