import { describe, expect, test } from 'vitest';
import { en } from '../i18n/catalogues/en';
import { formatters } from '../i18n/format';
import { practice, results, roomAttempt, roomRecord, score } from '../library/fixtures';
import { practiceSummary, roomSummary } from '../library/summary';
import type { AttemptSummary } from '../library/types';
import {
  chartSummaries,
  filteredSummaries,
  historyRow,
  type HistoryFilter,
  type HistoryRow,
} from './historyRows';

const texts = {
  m: en,
  ...formatters('en'),
  link: { state: 'reachable' } as const,
  time: (at: number) => String(at),
};
const MARCH = new Date(2026, 2, 2, 9, 5).getTime();
const WHEN = '2 Mar 2026, 09:05';

const assessedTask = (band: number) => ({
  status: 'done',
  band,
  text: 'words',
  prompt: '',
  words: 260,
  result: null,
  error: null,
  attempts: 1,
});

const practiceDone = practiceSummary(
  practice({
    id: 'p-done',
    createdAt: MARCH,
    status: 'submitted',
    scores: { listening: score(30, 7), reading: score(27, 6.5) },
    writing: { task1: assessedTask(6), task2: assessedTask(6) },
  } as never),
);
const practiceRunning = practiceSummary(
  practice({ id: 'p-run', createdAt: MARCH, scores: { listening: score(35, 8) } }),
);
const practiceAssessing = practiceSummary(
  practice({
    id: 'p-wait',
    createdAt: MARCH,
    conditions: 'relaxed',
    status: 'submitted',
    scores: { listening: score(30, 7), reading: score(27, 6.5) },
    writing: { task2: { ...assessedTask(6), status: 'assessing', band: null } },
  } as never),
);
const practiceNotAssessed = practiceSummary(
  practice({
    id: 'p-none',
    createdAt: MARCH,
    status: 'submitted',
    scores: { listening: score(30, 7), reading: score(27, 6.5) },
    writing: {
      task1: { ...assessedTask(6), status: 'not_assessed', band: null },
      task2: { ...assessedTask(6), status: 'not_assessed', band: null },
    },
  } as never),
);
const startedAt = new Date(MARCH).toISOString();
const roomWaiting = roomSummary(
  roomRecord({
    attempt: roomAttempt({ id: 'r-wait', status: 'submitted', started_at: startedAt }),
  }),
);
const roomDone = roomSummary(
  roomRecord({
    attempt: roomAttempt({
      id: 'r-done',
      status: 'completed',
      started_at: startedAt,
      results: results(),
    } as never),
  }),
);
const roomRunning = roomSummary(
  roomRecord({ attempt: roomAttempt({ id: 'r-run', started_at: startedAt }) }),
);

type Expected = Pick<
  HistoryRow,
  'badge' | 'badgeQuiet' | 'kindLine' | 'when' | 'stateText' | 'stateTone' | 'target' | 'deletable'
> & { chips: string[] };

describe('historyRow', () => {
  test.each<[string, AttemptSummary, Expected]>([
    [
      'a finished practice test',
      practiceDone,
      {
        badge: '6.5',
        badgeQuiet: false,
        kindLine: 'Practice · Exam conditions',
        when: WHEN,
        chips: ['7.0', '6.5', '6.0'],
        stateText: 'Assessed',
        stateTone: 'success',
        target: { screen: 'results', kind: 'practice', id: 'p-done' },
        deletable: true,
      },
    ],
    [
      'a practice test still being sat',
      practiceRunning,
      {
        badge: '—',
        badgeQuiet: true,
        kindLine: 'Practice · Exam conditions',
        when: WHEN,
        chips: ['8.0', '·', '·'],
        stateText: 'In progress',
        stateTone: 'accent',
        target: { screen: 'sitting', kind: 'practice', id: 'p-run' },
        deletable: true,
      },
    ],
    [
      'a relaxed practice test whose Writing is being assessed',
      practiceAssessing,
      {
        badge: '—',
        badgeQuiet: true,
        kindLine: 'Practice · Relaxed practice',
        when: WHEN,
        chips: ['7.0', '6.5', '…'],
        stateText: 'Writing is being assessed by your centre’s examiner.',
        stateTone: 'warning',
        target: { screen: 'results', kind: 'practice', id: 'p-wait' },
        deletable: true,
      },
    ],
    [
      'Writing handed in without a centre: a dash and the reason, no dots',
      practiceNotAssessed,
      {
        badge: '—',
        badgeQuiet: true,
        kindLine: 'Practice · Exam conditions',
        when: WHEN,
        chips: ['7.0', '6.5', '—'],
        stateText: 'Writing not assessed',
        stateTone: 'warning',
        target: { screen: 'results', kind: 'practice', id: 'p-none' },
        deletable: true,
      },
    ],
    [
      'a room attempt whose results are not released',
      roomWaiting,
      {
        badge: '—',
        badgeQuiet: true,
        kindLine: 'Room KL-4827',
        when: WHEN,
        chips: ['·', '·', '·'],
        stateText: 'Awaiting results',
        stateTone: 'warning',
        target: { screen: 'results', kind: 'room', id: 'r-wait' },
        deletable: false,
      },
    ],
    [
      'a released room attempt',
      roomDone,
      {
        badge: '6.5',
        badgeQuiet: false,
        kindLine: 'Room KL-4827',
        when: WHEN,
        chips: ['7.0', '6.5', '6.0'],
        stateText: 'Assessed',
        stateTone: 'success',
        target: { screen: 'results', kind: 'room', id: 'r-done' },
        deletable: false,
      },
    ],
    [
      'a room attempt still being sat',
      roomRunning,
      {
        badge: '—',
        badgeQuiet: true,
        kindLine: 'Room KL-4827',
        when: WHEN,
        chips: ['·', '·', '·'],
        stateText: 'In progress',
        stateTone: 'accent',
        target: { screen: 'sitting', kind: 'room', id: 'r-run' },
        deletable: false,
      },
    ],
  ])('%s', (_, summary, expected) => {
    const row = historyRow(summary, texts);
    const { chips, ...rest } = expected;
    expect(row).toMatchObject(rest);
    expect(row.chips.map((c) => c.text)).toEqual(chips);
    expect(row.chips.map((c) => c.name)).toEqual(['Listening', 'Reading', 'Writing']);
  });

  test('a practice row and a room row with the same id keep apart', () => {
    const twin = { ...roomDone, id: practiceDone.id };
    expect(historyRow(twin, texts).key).not.toBe(historyRow(practiceDone, texts).key);
  });

  test('the date follows the language', () => {
    const row = historyRow(practiceDone, { ...texts, m: en, ...formatters('uz') });
    expect([row.kindLine, row.when]).toEqual(['Practice · Exam conditions', '2-mart 2026, 09:05']);
  });
});

const all = [roomWaiting, practiceDone, roomDone, practiceRunning, practiceAssessing, roomRunning];

describe('filteredSummaries', () => {
  test.each<[HistoryFilter, string[]]>([
    ['all', ['r-wait', 'p-done', 'r-done', 'p-run', 'p-wait', 'r-run']],
    ['practice', ['p-done', 'p-run', 'p-wait']],
    ['room', ['r-wait', 'r-done', 'r-run']],
  ])('%s keeps %j in order', (filter, ids) => {
    expect(filteredSummaries(all, filter).map((s) => s.id)).toEqual(ids);
  });

  test('rooms with no room attempts leave nothing', () => {
    expect(filteredSummaries([practiceDone, practiceRunning], 'room')).toEqual([]);
  });
});

describe('chartSummaries', () => {
  test('keeps finished and partly assessed tests of both kinds only', () => {
    expect(chartSummaries(all).map((s) => s.id)).toEqual(['p-done', 'r-done', 'p-wait']);
  });
});
