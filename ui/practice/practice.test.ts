import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { practiceTest } from './builtin/catalogue';
import { answerKey } from '../../domain/package/answerKey';
import { type SectionKey } from '../../domain/package/types';
import { closeExam, examViewStore, handInSection, leaveSection, setAnswer } from '../exam/session';
import { examSessionStore } from '../exam/examState';
import { preferencesStore } from '../i18n/apply';
import { DEFAULT_PREFERENCES } from '../i18n/preferences';
import { EMPTY_LIBRARY } from '../library/document';
import { findPractice, libraryStore, updatePractice } from '../library/store';
import { routeStore } from '../state/route';
import { acceptedForms } from '../../domain/scoring/marking';
import {
  createPracticeAttempt,
  handInPracticeSection,
  PracticeUnavailable,
  handInPracticeTest,
  startPracticeSection,
} from './practice';

const entry = practiceTest('academic-1');
if (!entry) throw new Error('the built-in test is missing');

const fetched: string[] = [];
let failing = new Set<string>();

beforeEach(() => {
  libraryStore.set(EMPTY_LIBRARY);
  routeStore.set({ screen: 'home' });
  fetched.length = 0;
  failing = new Set();
  vi.stubGlobal(
    'fetch',
    vi.fn(async (address: string) => {
      fetched.push(address);
      if (failing.has(address)) return new Response(null, { status: 404 });
      return new Response(new Blob([address]));
    }),
  );
});

afterEach(() => {
  closeExam();
  vi.unstubAllGlobals();
  vi.useRealTimers();
});

function create(sections: SectionKey[], conditions: 'exam' | 'relaxed' = 'exam') {
  const attempt = createPracticeAttempt('academic-1', sections, conditions);
  if (!attempt) throw new Error('not created');
  return attempt;
}

describe('creating an attempt', () => {
  test('a known test is stored as a new empty attempt', () => {
    preferencesStore.set({ ...DEFAULT_PREFERENCES, lang: 'ru', feedbackLanguage: 'auto' });
    const attempt = create(['listening', 'reading', 'writing']);
    expect(attempt.id).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(attempt).toMatchObject({
      testId: 'academic-1',
      testTitle: 'Academic Practice Test 1',
      variant: 'academic',
      conditions: 'exam',
      candidate: '',
      status: 'in_progress',
      clocks: {},
      work: {},
      scores: {},
      writing: {},
      feedbackLanguage: 'ru',
    });
    expect(findPractice(attempt.id)).toEqual({ ...attempt, updatedAt: expect.any(Number) });
    expect(create(['reading']).id).not.toBe(attempt.id);
  });

  test.each(['academic-2', '', '../academic-1'])('unknown test %j makes nothing', (testId) => {
    expect(createPracticeAttempt(testId, ['reading'], 'exam')).toBeNull();
    expect(libraryStore.get().practice).toHaveLength(0);
  });
});

describe('starting a section', () => {
  // Recordings are kept in memory for the whole run, so this must be the first Listening start.
  test('a recording that cannot be loaded is given by its plain address; repair fetches again', async () => {
    failing = new Set([entry.media('part3.ogg')]);
    const attempt = create(['listening']);
    await startPracticeSection(attempt.id, 'listening');
    const session = examSessionStore.get();
    await expect(session?.arriving?.['part3.ogg']).resolves.toBe('./practice/academic-1/part3.ogg');
    failing = new Set();
    const before = fetched.length;
    await expect(session?.repair?.('part3.ogg', 'blob:broken')).resolves.toMatch(/^blob:/);
    expect(fetched.length).toBe(before + 1);
    await expect(session?.repair?.('task1-chart.svg', '')).resolves.toBe(
      './practice/academic-1/task1-chart.svg',
    );
  });

  test('Listening under exam conditions: deadline 24 minutes on, recordings in memory, no pause', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_750_000_000_000);
    const attempt = create(['listening', 'reading', 'writing']);
    await startPracticeSection(attempt.id, 'listening');
    const clock = findPractice(attempt.id)?.clocks.listening;
    expect(clock).toEqual({
      startedAt: 1_750_000_000_000,
      deadline: 1_750_000_000_000 + 24 * 60_000,
      pausedMs: 0,
      pausedAt: null,
    });
    const session = examSessionStore.get();
    expect(session).toMatchObject({
      kind: 'practice',
      id: attempt.id,
      section: 'listening',
      order: ['listening', 'reading', 'writing'],
      deadline: clock?.deadline,
      policy: { pause: false, replay: false },
      proctored: false,
    });
    // The section opens with Part 1 in memory; the other recordings arrive behind it.
    expect(Object.keys(session?.media ?? {})).toEqual(['part1.ogg']);
    expect(session?.media['part1.ogg']).toMatch(/^blob:/);
    expect(Object.keys(session?.arriving ?? {})).toEqual(['part2.ogg', 'part3.ogg', 'part4.ogg']);
    for (const address of await Promise.all(Object.values(session?.arriving ?? {})))
      expect(address).toMatch(/^blob:/);
    expect(routeStore.get()).toEqual({ screen: 'exam' });
    // The candidate never receives the key.
    expect(JSON.stringify(session?.content)).not.toContain('"answer"');
  });

  test('a reopened Listening section waits for every recording: their lengths place a strict reopening', async () => {
    const attempt = create(['listening']);
    updatePractice(attempt.id, (a) => ({
      ...a,
      work: { listening: { answers: {}, flags: [], highlights: {}, audioStartedAt: 1 } },
    }));
    await startPracticeSection(attempt.id, 'listening');
    const session = examSessionStore.get();
    expect(session?.arriving).toBeUndefined();
    expect(Object.values(session?.media ?? {})).toHaveLength(4);
    for (const address of Object.values(session?.media ?? {})) expect(address).toMatch(/^blob:/);
  });

  test('a reopened section keeps its first clock', async () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(1_750_000_000_000);
    const attempt = create(['reading']);
    await startPracticeSection(attempt.id, 'reading');
    closeExam();
    vi.setSystemTime(1_750_000_000_000 + 5 * 60_000);
    await startPracticeSection(attempt.id, 'reading');
    expect(findPractice(attempt.id)?.clocks.reading?.startedAt).toBe(1_750_000_000_000);
    expect(examSessionStore.get()?.deadline).toBe(1_750_000_000_000 + 60 * 60_000);
  });

  test('relaxed practice has no deadline and allows pause and replay; pictures keep their address', async () => {
    const attempt = create(['writing'], 'relaxed');
    await startPracticeSection(attempt.id, 'writing');
    const session = examSessionStore.get();
    expect(session?.deadline).toBeNull();
    expect(session?.policy).toEqual({ pause: true, replay: true });
    expect(session?.media).toEqual({ 'task1-chart.svg': './practice/academic-1/task1-chart.svg' });
    expect(fetched).toEqual([]);
  });

  test('answers are stored in the attempt as they are given, and leaving returns to sitting', async () => {
    const attempt = create(['reading'], 'relaxed');
    await startPracticeSection(attempt.id, 'reading');
    setAnswer(3, 'graphite');
    expect(findPractice(attempt.id)?.work.reading?.answers).toEqual({ '3': 'graphite' });
    leaveSection();
    expect(examSessionStore.get()).toBeNull();
    expect(routeStore.get()).toEqual({ screen: 'sitting', kind: 'practice', id: attempt.id });
    await startPracticeSection(attempt.id, 'reading');
    expect(findPractice(attempt.id)?.work.reading?.answers['3']).toBe('graphite');
  });

  test.each<[string, () => string, SectionKey]>([
    ['a missing attempt', () => 'no-such-id', 'reading'],
    [
      'an attempt of a test no longer in the catalogue',
      () => {
        const attempt = create(['reading']);
        updatePractice(attempt.id, (a) => ({ ...a, testId: 'gone' }));
        return attempt.id;
      },
      'reading',
    ],
  ])('%s is refused and changes nothing', async (_, id, section) => {
    const target = id();
    const before = libraryStore.get();
    await expect(startPracticeSection(target, section)).rejects.toThrow(PracticeUnavailable);
    expect(examSessionStore.get()).toBeNull();
    expect(libraryStore.get()).toBe(before);
    expect(routeStore.get()).toEqual({ screen: 'home' });
  });
});

describe('handing in', () => {
  test('a section handed in through the player is marked and leads back to sitting', async () => {
    const pack = await entry.load();
    const key = answerKey('reading', pack.reading);
    const attempt = create(['reading', 'writing']);
    await startPracticeSection(attempt.id, 'reading');
    const first = key.find((item) => item.kind === 'letter');
    if (!first) throw new Error('no letter question');
    setAnswer(first.number, first.accepted[0] ?? '');
    await handInSection('student');
    const after = findPractice(attempt.id);
    expect(after?.clocks.reading?.submittedAt).toBeTypeOf('number');
    expect(after?.scores.reading?.raw).toBe(1);
    expect(after?.status).toBe('in_progress');
    expect(examSessionStore.get()).toBeNull();
    expect(routeStore.get()).toEqual({ screen: 'sitting', kind: 'practice', id: attempt.id });
  });

  test('the last section opens the results', async () => {
    const attempt = create(['writing']);
    await startPracticeSection(attempt.id, 'writing');
    setAnswer(2, 'Working from home suits some people.');
    await handInSection('time_up');
    const after = findPractice(attempt.id);
    expect(after?.status).toBe('submitted');
    expect(after?.writing.task2).toMatchObject({ status: 'too_short', band: 1, words: 6 });
    expect(after?.writing.task1).toMatchObject({ status: 'empty', band: 0 });
    expect(routeStore.get()).toEqual({ screen: 'results', kind: 'practice', id: attempt.id });
  });

  test('the whole test after Listening alone: Reading counts as empty, Writing as empty', async () => {
    const attempt = create(['listening', 'reading', 'writing']);
    await startPracticeSection(attempt.id, 'listening');
    setAnswer(1, 'Thornbury');
    await handInSection('student');
    await handInPracticeTest(attempt.id);
    const after = findPractice(attempt.id);
    expect(after?.status).toBe('submitted');
    expect(after?.scores.listening?.raw).toBe(1);
    expect(after?.scores.reading).toMatchObject({ raw: 0, total: 40 });
    expect(after?.writing).toMatchObject({
      task1: { status: 'empty', band: 0 },
      task2: { status: 'empty', band: 0 },
    });
    for (const section of ['listening', 'reading', 'writing'] as const) {
      expect(after?.clocks[section]?.submittedAt).toBeTypeOf('number');
    }
    expect(routeStore.get()).toEqual({ screen: 'results', kind: 'practice', id: attempt.id });
  });

  test('handing in a missing attempt, or one whose test is gone, is refused and changes nothing', async () => {
    const attempt = create(['reading']);
    updatePractice(attempt.id, (a) => ({ ...a, testId: 'gone' }));
    const before = libraryStore.get();
    await expect(handInPracticeSection('no-such-id', 'reading')).rejects.toThrow(
      PracticeUnavailable,
    );
    await expect(handInPracticeSection(attempt.id, 'reading')).rejects.toThrow(PracticeUnavailable);
    await expect(handInPracticeTest(attempt.id)).rejects.toThrow(PracticeUnavailable);
    expect(libraryStore.get()).toBe(before);
    expect(routeStore.get()).toEqual({ screen: 'home' });
  });

  test('a hand-in that fails leaves the section open, says so, and can be tried again', async () => {
    const attempt = create(['reading']);
    await startPracticeSection(attempt.id, 'reading');
    const testId = attempt.testId;
    updatePractice(attempt.id, (a) => ({ ...a, testId: 'gone' }));
    await expect(handInSection('time_up')).rejects.toThrow(PracticeUnavailable);
    expect(examViewStore.get()).toMatchObject({ handingIn: false, handInFailed: true });
    expect(examSessionStore.get()?.id).toBe(attempt.id);
    updatePractice(attempt.id, (a) => ({ ...a, testId }));
    await handInSection('time_up');
    expect(findPractice(attempt.id)?.status).toBe('submitted');
    expect(examViewStore.get().handInFailed).toBe(false);
  });
});

describe('the General Training test', () => {
  // 30 and 27 right give 7 and 6.5 on the Academic table; General Training asks for more.
  test.each([
    [40, 9],
    [39, 8.5],
    [30, 6],
    [27, 5.5],
  ])(
    'Reading with %i of 40 right is banded %s on the General Training table',
    async (right, band) => {
      const general = practiceTest('general-1');
      const pack = await general?.load();
      const attempt = createPracticeAttempt('general-1', ['reading'], 'exam');
      if (!attempt || !pack) throw new Error('not created');
      expect(attempt).toMatchObject({ variant: 'general', testTitle: general?.title });
      await startPracticeSection(attempt.id, 'reading');
      for (const item of answerKey('reading', pack.reading).slice(0, right)) {
        const first = item.accepted[0] ?? '';
        setAnswer(
          item.number,
          item.kind === 'completion' ? ([...acceptedForms(first)][0] ?? '') : first,
        );
      }
      await handInSection('student');
      expect(findPractice(attempt.id)?.scores.reading).toMatchObject({
        raw: right,
        total: 40,
        band,
      });
      expect(routeStore.get()).toEqual({ screen: 'results', kind: 'practice', id: attempt.id });
    },
  );
});
