import { describe, expect, test } from 'vitest';
import type { AttemptSection } from '../../domain/protocol/attempt';
import { practice, roomAttempt, roomRecord, results, score } from '../library/fixtures';
import type { Library, PracticeAttempt, RoomRecord } from '../library/types';
import { finishedSummaries, firstWord, greetingKey, unfinishedAttempts } from './home';

describe('greetingKey', () => {
  test.each([
    [0, 'morning'],
    [11.99, 'morning'],
    [11, 'morning'],
    [12, 'afternoon'],
    [17, 'afternoon'],
    [18, 'evening'],
    [23, 'evening'],
  ])('at hour %d it is %s', (hour, key) => {
    expect(greetingKey(hour)).toBe(key);
  });

  test.each([
    ['11:59', new Date(2026, 11, 13, 11, 59), 'morning'],
    ['12:00', new Date(2026, 11, 13, 12, 0), 'afternoon'],
    ['18:00', new Date(2026, 11, 13, 18, 0), 'evening'],
  ])('at %s by the local clock it is %s', (_, when, key) => {
    expect(greetingKey(when.getHours())).toBe(key);
  });
});

describe('firstWord', () => {
  test.each([
    ['Dilnoza Karimova Rustamovna', 'Dilnoza'],
    ['  Timur\tRashidov ', 'Timur'],
    ['Aziza', 'Aziza'],
    ['Anna-Maria  O\u2019Neil', 'Anna-Maria'],
    ['Olim\u00a0Valiyev', 'Olim'],
    ['', ''],
    ['   ', ''],
  ])('%j is greeted as %j', (name, word) => {
    expect(firstWord(name)).toBe(word);
  });
});

const section = (
  key: AttemptSection['section'],
  state: AttemptSection['state'],
): AttemptSection => ({
  section: key,
  state,
  minutes: 30,
  review_minutes: 0,
  answered: 0,
});

function room(
  id: string,
  joinedAt: number,
  state: 'open' | 'closed',
  sections: AttemptSection[],
  status = 'in_progress',
): RoomRecord {
  const base = roomAttempt();
  return roomRecord({
    joinedAt,
    attempt: roomAttempt({ id, status, sections, room: { ...base.room, state } }),
  });
}

const clocked = (sections: PracticeAttempt['sections'], handedIn: PracticeAttempt['sections']) =>
  Object.fromEntries(
    sections.map((s) => [
      s,
      { startedAt: 1, deadline: null, ...(handedIn.includes(s) ? { submittedAt: 2 } : {}) },
    ]),
  );

const lib = (practiceAttempts: PracticeAttempt[], rooms: RoomRecord[] = []): Library => ({
  practice: practiceAttempts,
  rooms,
});

describe('unfinishedAttempts', () => {
  test('of two practice attempts in progress, the newer is offered with its next section', () => {
    const older = practice({ id: 'older', createdAt: 100 });
    const newer = practice({
      id: 'newer',
      createdAt: 200,
      clocks: clocked(['listening'], ['listening']),
    });
    const { practice: offered, room: none } = unfinishedAttempts(lib([older, newer]));
    expect(offered?.attempt.id).toBe('newer');
    expect(offered?.section).toBe('reading');
    expect(none).toBeNull();
  });

  test('finished practice attempts are not offered', () => {
    const done = practice({ id: 'done', createdAt: 300, status: 'submitted' });
    const running = practice({ id: 'running', createdAt: 100 });
    expect(unfinishedAttempts(lib([done, running])).practice?.attempt.id).toBe('running');
    expect(unfinishedAttempts(lib([done])).practice).toBeNull();
  });

  test('an attempt in progress with every section handed in is skipped for an older one', () => {
    const stuck = practice({
      id: 'stuck',
      createdAt: 300,
      sections: ['reading'],
      clocks: clocked(['reading'], ['reading']),
    });
    const older = practice({ id: 'older', createdAt: 100, sections: ['writing'] });
    expect(unfinishedAttempts(lib([stuck, older])).practice).toMatchObject({
      attempt: { id: 'older' },
      section: 'writing',
    });
  });

  test.each<[string, RoomRecord[], string | null, string | null]>([
    [
      'an open room offers its first section not handed in',
      [
        room('r1', 10, 'open', [
          section('listening', 'submitted'),
          section('reading', 'in_progress'),
        ]),
      ],
      'r1',
      'reading',
    ],
    [
      'a room that has closed is not offered',
      [room('r1', 10, 'closed', [section('listening', 'in_progress')])],
      null,
      null,
    ],
    [
      'a submitted attempt is not offered',
      [room('r1', 10, 'open', [section('listening', 'submitted')], 'submitted')],
      null,
      null,
    ],
    [
      'the newest open room is taken',
      [
        room('old', 10, 'open', [section('listening', 'not_started')]),
        room('new', 20, 'open', [section('writing', 'not_started')]),
      ],
      'new',
      'writing',
    ],
    [
      'a running attempt with every section handed in offers nothing',
      [room('r1', 10, 'open', [section('listening', 'submitted')])],
      null,
      null,
    ],
    [
      'sections are taken in the room\u2019s sitting order, as the centre lists them',
      [
        room('r1', 10, 'open', [
          section('reading', 'submitted'),
          section('writing', 'not_started'),
          section('listening', 'not_started'),
        ]),
      ],
      'r1',
      'writing',
    ],
  ])('%s', (_, rooms, id, next) => {
    const { room: offered } = unfinishedAttempts(lib([], rooms));
    expect(offered?.record.attempt.id ?? null).toBe(id);
    expect(offered?.section ?? null).toBe(next);
  });

  test('a room record without sections or room from an edited file is not offered', () => {
    const broken = {
      ...room('r1', 10, 'open', []),
      attempt: { status: 'in_progress' },
    } as unknown as RoomRecord;
    expect(unfinishedAttempts(lib([], [broken])).room).toBeNull();
  });
});

describe('finishedSummaries', () => {
  test('keeps finished and partial tests, newest first, without running or unreleased ones', () => {
    const finished = practice({
      id: 'finished',
      // Room summaries are dated by the centre's start, 2 March 2026 in the fixtures.
      createdAt: Date.parse('2026-04-01T09:00:00Z'),
      status: 'submitted',
      sections: ['listening'],
      scores: { listening: score(30, 7) },
    });
    const running = practice({ id: 'running', createdAt: Date.parse('2026-05-01T09:00:00Z') });
    const released = room('released', 200, 'closed', [], 'completed');
    released.attempt.results = results();
    const waiting = room('waiting', 500, 'closed', [], 'completed');
    expect(
      finishedSummaries(lib([finished, running], [released, waiting])).map((s) => s.id),
    ).toEqual(['finished', 'released']);
  });
});
