import { describe, expect, test } from 'vitest';
import type { RoomSectionInfo } from '../../domain/protocol/attempt';
import { practice, results, roomAttempt, roomRecord, score } from './fixtures';
import { practiceSummary, roomSummary } from './summary';
import {
  bestCandidate,
  isFullTest,
  isSectionOnly,
  presentedBand,
  presentedOverall,
  soleSection,
} from './bandScope';
import type { AttemptSummary, WritingTaskRecord } from './types';

const task = (band: number): WritingTaskRecord => ({
  words: 260,
  prompt: '',
  text: 'An essay.',
  status: 'done',
  band,
});

const readingAlone = practiceSummary(
  practice({ status: 'submitted', sections: ['reading'], scores: { reading: score(2, 1) } }),
);
const writingAlone = practiceSummary(
  practice({
    status: 'submitted',
    sections: ['writing'],
    writing: { task1: task(7), task2: task(7) },
  }),
);
const writingAloneAssessing = practiceSummary(
  practice({
    status: 'submitted',
    sections: ['writing'],
    writing: { task1: task(7), task2: { ...task(7), status: 'assessing', band: null } },
  }),
);
const listeningAlone = practiceSummary(
  practice({ status: 'submitted', sections: ['listening'], scores: { listening: score(31, 7) } }),
);
const fullTest = practiceSummary(
  practice({
    status: 'submitted',
    scores: { listening: score(16, 5), reading: score(15, 5) },
    writing: { task1: task(4.5), task2: task(4.5) },
  }),
);
const roomSections = (...keys: RoomSectionInfo['section'][]) => {
  const attempt = roomAttempt();
  return roomAttempt({
    status: 'graded',
    room: {
      ...attempt.room,
      sections: attempt.room.sections.filter((s) => keys.includes(s.section)),
    },
    results: results({ overall: { band: 6.5 } }),
  });
};
const roomReadingAlone = roomSummary(roomRecord({ attempt: roomSections('reading') }));
const roomListeningReading = roomSummary(
  roomRecord({ attempt: roomSections('listening', 'reading') }),
);
const roomFull = roomSummary(
  roomRecord({ attempt: roomAttempt({ status: 'graded', results: results() }) }),
);

interface Expected {
  sole: string | null;
  full: boolean;
  presented: ReturnType<typeof presentedBand>;
  overall: number | null;
  best: number | null;
}

describe('what an attempt’s band stands for', () => {
  test.each<[string, AttemptSummary, Expected]>([
    [
      'Reading alone, 2 of 40: its band 1.0 is the Reading band',
      readingAlone,
      {
        sole: 'reading',
        full: false,
        presented: { scope: 'reading', band: 1 },
        overall: null,
        best: null,
      },
    ],
    [
      'Writing alone, 7.0',
      writingAlone,
      {
        sole: 'writing',
        full: false,
        presented: { scope: 'writing', band: 7 },
        overall: null,
        best: null,
      },
    ],
    [
      'Writing alone while a task is assessed: no band yet',
      writingAloneAssessing,
      {
        sole: 'writing',
        full: false,
        presented: { scope: 'writing', band: null },
        overall: null,
        best: null,
      },
    ],
    [
      'Listening alone',
      listeningAlone,
      {
        sole: 'listening',
        full: false,
        presented: { scope: 'listening', band: 7 },
        overall: null,
        best: null,
      },
    ],
    [
      'a full practice test of 5, 5 and 4.5',
      fullTest,
      { sole: null, full: true, presented: { scope: 'overall', band: 5 }, overall: 5, best: 5 },
    ],
    [
      'a room of Reading alone: the centre’s overall is the Reading band',
      roomReadingAlone,
      {
        sole: 'reading',
        full: false,
        presented: { scope: 'reading', band: 6.5 },
        overall: null,
        best: null,
      },
    ],
    [
      'a room of Listening and Reading: the centre’s overall band, but no full test',
      roomListeningReading,
      {
        sole: null,
        full: false,
        presented: { scope: 'overall', band: 6.5 },
        overall: 6.5,
        best: null,
      },
    ],
    [
      'a full room test',
      roomFull,
      {
        sole: null,
        full: true,
        presented: { scope: 'overall', band: 6.5 },
        overall: 6.5,
        best: 6.5,
      },
    ],
  ])('%s', (_name, summary, expected) => {
    expect({
      sole: soleSection(summary),
      full: isFullTest(summary),
      presented: presentedBand(summary),
      overall: presentedOverall(summary),
      best: bestCandidate(summary),
    }).toEqual(expected);
    expect(isSectionOnly(summary)).toBe(expected.sole !== null);
  });

  test('the computed overall band is kept as the rules give it', () => {
    // A section alone has the mean of one band as its overall band; only its presentation changes.
    expect([readingAlone.overall, writingAlone.overall, listeningAlone.overall]).toEqual([1, 7, 7]);
  });

  test('a summary without sections is neither a section alone nor a full test', () => {
    const empty = { sections: [], overall: null };
    expect([soleSection(empty), isFullTest(empty), presentedBand(empty).scope]).toEqual([
      null,
      false,
      'overall',
    ]);
  });
});
