import { afterEach, describe, expect, test, vi } from 'vitest';
import type { Highlight, SectionWork } from '../library/types';
import { emptyWork } from '../library/types';
import { manualScheduler } from '../library/fixtures';
import { routeStore } from '../state/route';
import { realScheduler } from '../state/scheduler';
import {
  INITIAL_VIEW,
  addHighlight,
  closeExam,
  examViewStore,
  flagCurrentQuestion,
  goToQuestion,
  handInSection,
  leaveSection,
  markAudioStarted,
  openExam,
  removeHighlight,
  restoredWork,
  setExamScheduler,
  setAnswer,
  setLetterAnswers,
  stepQuestion,
  toggleFlag,
  updateHighlight,
  updateView,
  withFlagToggled,
  withHighlight,
  withLetterAnswers,
} from './session';
import {
  examSessionStore,
  sectionWorkStore,
  syncStatusStore,
  type ExamController,
  type ExamSession,
} from './examState';

const work = (change: Partial<SectionWork> = {}): SectionWork => ({ ...emptyWork(), ...change });
const mark = (id: string, start: number, end: number, note?: string): Highlight => ({
  id,
  start,
  end,
  ...(note !== undefined ? { note } : {}),
});

function session(change: Partial<ExamSession> = {}): ExamSession {
  return {
    kind: 'practice',
    id: 'attempt-1',
    section: 'reading',
    order: ['reading'],
    title: 'Test',
    candidate: '',
    content: {
      passages: [
        {
          number: 1,
          title: 'One',
          text: 'Text',
          groups: [
            { type: 'completion', questions: [1, 2].map((number) => ({ number, prompt: '' })) },
          ],
        },
        {
          number: 2,
          title: 'Two',
          text: 'Text',
          groups: [{ type: 'tfng', questions: [{ number: 3, prompt: '' }] }],
        },
      ],
    },
    media: {},
    policy: { pause: true, replay: true },
    deadline: null,
    proctored: false,
    ...change,
  };
}

function controller(): ExamController & { saved: SectionWork[] } {
  const saved: SectionWork[] = [];
  return {
    saved,
    persist: (next) => saved.push(next),
    submit: vi.fn(() => Promise.resolve()),
    leave: vi.fn(),
  };
}

afterEach(() => {
  closeExam();
  sectionWorkStore.set(emptyWork());
});

describe('multiple-choice letters', () => {
  test.each<[string, number[], string[], Record<string, string>]>([
    ['sorted and spread over the numbers', [21, 22], ['D', 'B'], { '21': 'B', '22': 'D' }],
    ['one letter leaves the second number empty', [21, 22], ['C'], { '21': 'C', '22': '' }],
    ['none clears both', [21, 22], [], { '21': '', '22': '' }],
    [
      'more letters than numbers keeps the first after sorting',
      [21, 22],
      ['E', 'A', 'C'],
      {
        '21': 'A',
        '22': 'C',
      },
    ],
    ['three numbers', [7, 8, 9], ['C', 'A', 'B'], { '7': 'A', '8': 'B', '9': 'C' }],
  ])('%s', (_name, numbers, letters, expected) => {
    const before = work({ answers: { '1': 'kept', '21': 'Z', '22': 'Y' } });
    const after = withLetterAnswers(before, numbers, letters);
    expect(after.answers).toEqual({ ...before.answers, ...expected });
    expect(before.answers['21']).toBe('Z');
  });
});

describe('flags', () => {
  test.each<[string, number[], number, number[]]>([
    ['flagging 12 then 3 keeps ascending order', [12], 3, [3, 12]],
    ['flagging an existing number removes it', [3, 12], 12, [3]],
    ['numbers compare as numbers, not texts', [2, 10], 9, [2, 9, 10]],
    ['the first flag', [], 40, [40]],
  ])('%s', (_name, flags, number, expected) => {
    expect(withFlagToggled(work({ flags }), number).flags).toEqual(expected);
  });
});

describe('highlights', () => {
  const existing = [mark('a', 0, 5, 'first'), mark('b', 10, 15)];

  test.each<[string, Highlight, string[]]>([
    ['an overlap replaces the old one, note and all', mark('n', 3, 8), ['n', 'b']],
    ['touching at the end keeps both', mark('n', 5, 10), ['a', 'n', 'b']],
    ['touching at the start keeps both', mark('n', 15, 20), ['a', 'b', 'n']],
    ['covering two removes both', mark('n', 2, 12), ['n']],
    ['inside an existing one replaces it', mark('n', 11, 12), ['a', 'n']],
    ['the same range replaces it', mark('n', 0, 5), ['n', 'b']],
  ])('%s', (_name, added, ids) => {
    const after = withHighlight(work({ highlights: { 'r0:1': existing } }), 'r0:1', added);
    expect(after.highlights['r0:1']?.map((h) => h.id)).toEqual(ids);
  });

  test.each([
    ['an empty', mark('n', 4, 4)],
    ['a reversed', mark('n', 6, 2)],
  ])('%s range is not stored', (_name, added) => {
    const before = work({ highlights: { 'r0:1': existing } });
    expect(withHighlight(before, 'r0:1', added)).toBe(before);
  });

  test('other paragraphs are untouched', () => {
    const after = withHighlight(
      work({ highlights: { 'r0:1': existing } }),
      'r1:0',
      mark('n', 0, 3),
    );
    expect(after.highlights['r0:1']).toBe(existing);
    expect(after.highlights['r1:0']).toEqual([mark('n', 0, 3)]);
  });

  test('notes are set, replaced and removed; an empty note is never stored', () => {
    openExam(session(), work({ highlights: { 'r0:1': existing } }), controller());
    updateHighlight('r0:1', 'b', { note: 'why' });
    expect(sectionWorkStore.get().highlights['r0:1']?.[1]).toEqual(mark('b', 10, 15, 'why'));
    updateHighlight('r0:1', 'a', { note: '' });
    expect(sectionWorkStore.get().highlights['r0:1']?.[0]).toEqual(mark('a', 0, 5));
    expect('note' in (sectionWorkStore.get().highlights['r0:1']?.[0] ?? {})).toBe(false);
    removeHighlight('r0:1', 'a');
    removeHighlight('r0:1', 'b');
    expect(sectionWorkStore.get().highlights).toEqual({});
  });

  test('an unknown id changes nothing and saves nothing', () => {
    const c = controller();
    openExam(session(), work({ highlights: { 'r0:1': existing } }), c);
    updateHighlight('r0:1', 'zz', { note: 'x' });
    removeHighlight('r9:9', 'a');
    expect(c.saved).toEqual([]);
  });
});

describe('the open exam', () => {
  test('opening lays the saved work over the empty work and goes to the exam screen', () => {
    openExam(session(), { answers: { '1': 'x' } } as Partial<SectionWork>, controller(), 500);
    expect(sectionWorkStore.get()).toEqual(work({ answers: { '1': 'x' } }));
    expect(syncStatusStore.get()).toEqual({ state: 'local', at: 500 });
    expect(routeStore.get()).toEqual({ screen: 'exam' });
    openExam(session({ kind: 'room', id: 'r' }), null, controller(), 900);
    expect(syncStatusStore.get()).toEqual({ state: 'saved', at: 900 });
    expect(sectionWorkStore.get()).toEqual(emptyWork());
  });

  test.each<[string, unknown, Partial<SectionWork>]>([
    ['flags out of order and repeated', { flags: [12, 3, 12] }, { flags: [3, 12] }],
    ['a list where a map belongs', { answers: ['a'], highlights: [] }, {}],
    ['flags that are not a list', { flags: 'x' }, {}],
  ])('a damaged saved record (%s) opens as far as it can', (_name, saved, expected) => {
    expect(restoredWork(saved as Partial<SectionWork>)).toEqual(work(expected));
  });

  test('every change reaches persist at once, untrimmed', () => {
    const c = controller();
    openExam(session(), null, c);
    setAnswer(1, '  two words ');
    toggleFlag(2);
    setLetterAnswers([4, 5], ['B']);
    addHighlight('r0:0', mark('h', 0, 4));
    markAudioStarted(1000);
    markAudioStarted(2000);
    expect(c.saved).toHaveLength(5);
    expect(c.saved.at(-1)).toEqual({
      answers: { '1': '  two words ', '4': 'B', '5': '' },
      flags: [2],
      highlights: { 'r0:0': [mark('h', 0, 4)] },
      audioStartedAt: 1000,
    });
    expect(sectionWorkStore.get()).toBe(c.saved.at(-1));
  });

  test('a failing persist keeps the work in memory', () => {
    const failing: ExamController = {
      persist: () => {
        throw new Error('disk full');
      },
      submit: () => Promise.resolve(),
    };
    openExam(session(), null, failing);
    expect(() => setAnswer(1, 'kept')).not.toThrow();
    expect(sectionWorkStore.get().answers['1']).toBe('kept');
  });

  test('the screen state resets only when another session opens', () => {
    openExam(session(), null, controller());
    goToQuestion(3, 1);
    updateView({ clockHidden: true });
    openExam(session(), null, controller());
    expect(examViewStore.get()).toMatchObject({ block: 1, current: 3, clockHidden: true });
    openExam(session({ section: 'writing', content: { tasks: [] } }), null, controller());
    expect(examViewStore.get()).toEqual(INITIAL_VIEW);
  });

  test('closing forgets the session and the controller', () => {
    const c = controller();
    openExam(session(), null, c);
    closeExam();
    expect(examSessionStore.get()).toBeNull();
    setAnswer(1, 'after');
    leaveSection();
    expect(c.saved).toEqual([]);
    expect(c.leave).not.toHaveBeenCalled();
  });

  test('Previous and Next walk the slots and open their blocks', () => {
    openExam(session(), null, controller());
    stepQuestion(1);
    expect(examViewStore.get()).toMatchObject({ block: 0, current: 1, focusTick: 1 });
    stepQuestion(1);
    stepQuestion(1);
    expect(examViewStore.get()).toMatchObject({ block: 1, current: 3, focusTick: 3 });
    stepQuestion(1);
    expect(examViewStore.get()).toMatchObject({ block: 1, current: 3 });
  });

  test('the flag shortcut needs a current question', () => {
    const c = controller();
    openExam(session(), null, c);
    flagCurrentQuestion();
    expect(c.saved).toEqual([]);
    goToQuestion(2);
    flagCurrentQuestion();
    expect(sectionWorkStore.get().flags).toEqual([2]);
  });
});

describe('handing in', () => {
  test('a second hand-in while one runs does nothing', async () => {
    let finish = (): void => undefined;
    const submit = vi.fn(
      () =>
        new Promise<void>((resolve) => {
          finish = resolve;
        }),
    );
    openExam(session(), null, { persist: () => undefined, submit });
    const first = handInSection('student');
    expect(examViewStore.get().handingIn).toBe(true);
    void handInSection('time_up');
    void handInSection('student');
    expect(submit).toHaveBeenCalledTimes(1);
    expect(submit).toHaveBeenCalledWith('student');
    finish();
    await first;
    expect(examViewStore.get().handingIn).toBe(false);
  });

  test('a failed hand-in can be tried again', async () => {
    const submit = vi
      .fn<(reason: string) => Promise<void>>()
      .mockRejectedValueOnce(new Error('offline'))
      .mockResolvedValueOnce(undefined);
    openExam(session(), null, { persist: () => undefined, submit });
    await expect(handInSection('time_up')).rejects.toThrow('offline');
    await handInSection('time_up');
    expect(submit).toHaveBeenCalledTimes(2);
  });

  test('without an open exam nothing is submitted', async () => {
    await expect(handInSection('student')).resolves.toBeUndefined();
  });

  test('leave calls the controller when it offers one', () => {
    const c = controller();
    openExam(session(), null, c);
    leaveSection();
    expect(c.leave).toHaveBeenCalledTimes(1);
    openExam(session(), null, { persist: () => undefined, submit: () => Promise.resolve() });
    expect(() => leaveSection()).not.toThrow();
  });
});

describe('time up', () => {
  const START = 1_000_000;
  let clock = manualScheduler(START);
  afterEach(() => setExamScheduler(realScheduler));

  function openTimed(deadline: number | null) {
    clock = manualScheduler(START);
    setExamScheduler(clock);
    const c = controller();
    openExam(session({ deadline }), null, c, START);
    return c;
  }

  test('the notice shows at the deadline and the section is handed in 1.6 s later, once', () => {
    const c = openTimed(START + 2000);
    clock.advance(1999);
    expect(examViewStore.get().timeUp).toBe(false);
    clock.advance(1);
    expect(examViewStore.get().timeUp).toBe(true);
    clock.advance(1599);
    expect(c.submit).not.toHaveBeenCalled();
    clock.advance(1);
    expect(c.submit).toHaveBeenCalledTimes(1);
    expect(c.submit).toHaveBeenCalledWith('time_up');
    clock.advance(60_000);
    expect(c.submit).toHaveBeenCalledTimes(1);
  });

  test('the notice closes the review and the hand-in dialog', () => {
    openTimed(START + 400);
    updateView({ review: true, handIn: true });
    clock.advance(500);
    expect(examViewStore.get()).toMatchObject({ timeUp: true, review: false, handIn: false });
  });

  test('a section reopened after its deadline is handed in at once', () => {
    const c = openTimed(START - 5000);
    expect(examViewStore.get().timeUp).toBe(true);
    clock.advance(1600);
    expect(c.submit).toHaveBeenCalledWith('time_up');
  });

  test.each<[string, () => void]>([
    ['closing the exam', () => closeExam()],
    ['opening an untimed section', () => openExam(session({ deadline: null }), null, controller())],
  ])('%s stops the watch', (_name, change) => {
    const c = openTimed(START + 1000);
    change();
    clock.advance(10_000);
    expect(c.submit).not.toHaveBeenCalled();
    expect(examViewStore.get().timeUp).toBe(false);
  });

  test('an untimed section is never handed in by the clock', () => {
    const c = openTimed(null);
    clock.advance(24 * 3600_000);
    expect(c.submit).not.toHaveBeenCalled();
  });
});
