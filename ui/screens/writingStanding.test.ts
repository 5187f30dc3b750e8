import { describe, expect, test } from 'vitest';
import { en } from '../i18n/catalogues/en';
import { fmt } from '../i18n/format';
import { practice, results, roomAttempt, roomRecord, score } from '../library/fixtures';
import { practiceSummary, roomSummary } from '../library/summary';
import type { WritingTaskRecord, WritingTaskStatus } from '../library/types';
import { historyRow } from './history';
import { writingTexts } from '../results/standing';

function task(status: WritingTaskStatus, band: number | null): WritingTaskRecord {
  return { words: 200, prompt: 'p', text: 't', status, band };
}

const handedIn = (task1: WritingTaskRecord, task2: WritingTaskRecord) =>
  practiceSummary(
    practice({
      status: 'submitted',
      scores: { listening: score(30, 7), reading: score(27, 6.5) },
      writing: { task1, task2 },
    }),
  );

const pendingRoom = roomSummary(
  roomRecord({
    attempt: roomAttempt({
      status: 'submitted',
      results: results({ overall: { band: null }, writing: { band: null, pending: true } }),
    }),
  }),
);

const r = en.results;
const rowChip = (summary: ReturnType<typeof practiceSummary>) =>
  historyRow(summary, { m: en, fmt, date: () => '' }).stateText;

describe('what a finished attempt says about its Writing', () => {
  test.each([
    [
      'both tasks handed in without a centre',
      handedIn(task('not_assessed', null), task('not_assessed', null)),
      {
        standing: 'not_assessed',
        busy: false,
        dialCaption: r.writingNotAssessedShort,
        noOverall: r.noOverallNotAssessed,
        line: r.writingNotAssessed,
        chip: r.writingNotAssessedShort,
      },
    ],
    [
      'one too short, one handed in without a centre',
      handedIn(task('too_short', 1), task('not_assessed', null)),
      {
        standing: 'not_assessed',
        busy: false,
        dialCaption: r.writingNotAssessedShort,
        noOverall: r.noOverallNotAssessed,
        line: r.writingNotAssessed,
        chip: r.writingNotAssessedShort,
      },
    ],
    [
      'one assessment that failed',
      handedIn(task('done', 6), task('failed', null)),
      {
        standing: 'failed',
        busy: false,
        dialCaption: r.writingNotAssessedShort,
        noOverall: r.noOverallFailed,
        line: r.writingFailed,
        chip: r.writingFailedShort,
      },
    ],
    [
      'one task still with the examiner',
      handedIn(task('done', 6), task('pending', null)),
      {
        standing: 'assessing',
        busy: true,
        dialCaption: r.writingShort,
        noOverall: r.pendingOverall,
        line: r.writingPending,
        chip: r.writingPending,
      },
    ],
    [
      'a room whose results say Writing is pending',
      pendingRoom,
      {
        standing: 'assessing',
        busy: true,
        dialCaption: r.writingShort,
        noOverall: r.pendingOverall,
        line: r.writingPending,
        chip: r.writingPending,
      },
    ],
    [
      'both tasks assessed',
      handedIn(task('done', 6), task('done', 7)),
      {
        standing: 'assessed',
        busy: false,
        dialCaption: r.writingShort,
        noOverall: r.pendingOverall,
        line: '',
        chip: r.taskStatus.done,
      },
    ],
  ])('%s', (_name, summary, expected) => {
    const { chip, ...texts } = writingTexts(summary, en, false);
    expect({ ...texts, chip: chip[0] }).toEqual(expected);
    // The history row says the same.
    expect(rowChip(summary)).toBe(expected.chip);
  });

  test('only Writing really with the examiner is called busy; the overall band waits only then', () => {
    const waiting = handedIn(task('not_assessed', null), task('not_assessed', null));
    expect(waiting.overall).toBeNull();
    expect(waiting.state).toBe('done');
    expect(writingTexts(waiting, en, false).busy).toBe(false);
  });

  test('once connected, the remedy is the Assess now button', () => {
    const waiting = handedIn(task('not_assessed', null), task('done', 6));
    expect(writingTexts(waiting, en, true).line).toBe(r.writingNotAssessedConnected);
  });

  test('a room whose Writing failed points to the teacher, not to a button it does not have', () => {
    const failed = roomSummary(
      roomRecord({
        attempt: roomAttempt({
          status: 'completed',
          results: results({
            overall: { band: null },
            writing: {
              band: null,
              pending: false,
              task1: { status: 'done', band: 6, result: null, error_code: null },
              task2: { status: 'failed', band: null, result: null, error_code: 'server_error' },
            },
          }),
        }),
      }),
    );
    expect(writingTexts(failed, en, true).line).toBe(r.writingFailedRoom);
  });
});
