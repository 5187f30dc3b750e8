import { describe, expect, test } from 'vitest';
import {
  EMPTY_LIBRARY,
  changePractice,
  changeRoomWork,
  dropPractice,
  putPractice,
  putRoomAttempt,
  putRoomContent,
} from './document';
import { practice, roomAttempt, roomRecord, work } from './fixtures';
import type { Library } from './types';

const NOW = 1_800_000_000_000;
const ids = (library: Library) => library.practice.map((p) => p.id);
const withPractice = (...created: [string, number][]): Library => ({
  practice: created.map(([id, createdAt]) => practice({ id, createdAt })),
  rooms: [],
});

describe('upsertPractice', () => {
  const base = withPractice(['c', 30], ['b', 20], ['a', 10]);

  test.each([
    ['newest', 40, ['new', 'c', 'b', 'a']],
    ['between', 25, ['c', 'new', 'b', 'a']],
    ['oldest', 5, ['c', 'b', 'a', 'new']],
    ['equal to an existing time goes before it', 20, ['c', 'new', 'b', 'a']],
  ])('places an attempt by createdAt (%s)', (_name, createdAt, order) => {
    const next = putPractice(base, practice({ id: 'new', createdAt }), NOW);
    expect(ids(next)).toEqual(order);
    expect(next.practice.find((p) => p.id === 'new')?.updatedAt).toBe(NOW);
  });

  test('replaces the attempt with the same id instead of adding one', () => {
    const next = putPractice(base, practice({ id: 'b', createdAt: 20, status: 'submitted' }), NOW);
    expect(ids(next)).toEqual(['c', 'b', 'a']);
    expect(next.practice[1]).toMatchObject({ status: 'submitted', updatedAt: NOW });
    expect(base.practice[1]?.status).toBe('in_progress');
  });
});

describe('updatePractice', () => {
  const base = withPractice(['b', 20], ['a', 10]);

  test('changes only the named attempt and stamps it', () => {
    const next = changePractice(base, 'a', (p) => ({ ...p, status: 'submitted' }), NOW);
    expect(next.practice[1]).toMatchObject({ id: 'a', status: 'submitted', updatedAt: NOW });
    expect(next.practice[0]).toBe(base.practice[0]);
  });

  test.each([['missing'], [''], ['A']])('an unknown id (%j) returns the same library', (id) => {
    let called = false;
    const next = changePractice(base, id, (p) => ((called = true), p), NOW);
    expect(next).toBe(base);
    expect(called).toBe(false);
  });
});

describe('removing a practice attempt', () => {
  test('removes every record with the id and nothing else', () => {
    const base = withPractice(['b', 20], ['a', 10]);
    expect(ids(dropPractice(base, 'b'))).toEqual(['a']);
    expect(dropPractice(base, 'zzz')).toBe(base);
  });
});

describe('upsertRoomAttempt', () => {
  test('makes a new record from the attempt', () => {
    const attempt = roomAttempt();
    const next = putRoomAttempt(EMPTY_LIBRARY, 'https://c.example/', attempt, NOW);
    expect(next.rooms).toEqual([
      {
        attemptId: attempt.id,
        base: 'https://c.example/',
        code: 'KL-4827',
        joinedAt: Date.parse('2026-03-02T09:00:00Z'),
        updatedAt: NOW,
        attempt,
        work: {},
      },
    ]);
  });

  test.each([
    ['unparsable', 'yesterday'],
    ['empty', ''],
    ['not a text', 1234 as unknown as string],
  ])('a %s started_at joins at the local time', (_name, started) => {
    const next = putRoomAttempt(EMPTY_LIBRARY, 'b/', roomAttempt({ started_at: started }), NOW);
    expect(next.rooms[0]?.joinedAt).toBe(NOW);
  });

  test('an attempt received again keeps work, content, code, base and joinedAt', () => {
    const stored = roomRecord({
      base: 'https://old-centre.example/',
      code: 'KL-0001',
      joinedAt: 111,
      work: { reading: work({ '1': 'B' }, { seq: 4, savedSeq: 3 }) },
      content: { reading: { passages: [] } as never },
    });
    const again = roomAttempt({
      status: 'submitted',
      started_at: '2030-01-01T00:00:00Z',
      room: { ...roomAttempt().room, code: 'KL-9999' },
    });
    const next = putRoomAttempt(
      { practice: [], rooms: [stored] },
      'https://new.example/',
      again,
      NOW,
    );
    expect(next.rooms).toEqual([{ ...stored, attempt: again, updatedAt: NOW }]);
    expect(next.rooms[0]?.work).toBe(stored.work);
    expect(next.rooms[0]?.content).toBe(stored.content);
  });

  test('sorts the records by joinedAt, newest first', () => {
    const rooms = [
      roomRecord({ attemptId: 'x', joinedAt: 300 }),
      roomRecord({ attemptId: 'y', joinedAt: 100 }),
    ];
    const attempt = roomAttempt({ id: 'z', started_at: new Date(200).toISOString() });
    const next = putRoomAttempt({ practice: [], rooms }, 'b/', attempt, NOW);
    expect(next.rooms.map((r) => r.attemptId)).toEqual(['x', 'z', 'y']);
    // A refreshed record keeps its place: its joinedAt does not change.
    const refreshed = putRoomAttempt(next, 'b/', roomAttempt({ id: 'y' }), NOW + 1);
    expect(refreshed.rooms.map((r) => r.attemptId)).toEqual(['x', 'z', 'y']);
  });

  test('an attempt without a text id is not stored', () => {
    const bad = roomAttempt({ id: undefined as unknown as string });
    expect(putRoomAttempt(EMPTY_LIBRARY, 'b/', bad, NOW)).toBe(EMPTY_LIBRARY);
  });
});

describe('room content and work', () => {
  const stored = roomRecord({ updatedAt: 5, work: { listening: work({ '1': 'A' }) } });
  const base: Library = { practice: [], rooms: [stored] };
  const content = { parts: [] } as never;

  test('setRoomContent adds the section without touching updatedAt', () => {
    const next = putRoomContent(base, stored.attemptId, 'reading', content);
    expect(next.rooms[0]?.content).toEqual({ reading: content });
    expect(next.rooms[0]?.updatedAt).toBe(5);
  });

  test('updateRoomWork starts from empty work and keeps the other sections', () => {
    const next = changeRoomWork(
      base,
      stored.attemptId,
      'reading',
      (w) => ({ ...w, answers: { ...w.answers, '14': 'TRUE' }, seq: 1 }),
      NOW,
    );
    expect(next.rooms[0]?.work).toEqual({
      listening: stored.work.listening,
      reading: { answers: { '14': 'TRUE' }, flags: [], highlights: {}, seq: 1 },
    });
    expect(next.rooms[0]?.updatedAt).toBe(NOW);
  });

  test('updateRoomWork hands the current work to the change', () => {
    const seen: unknown[] = [];
    changeRoomWork(base, stored.attemptId, 'listening', (w) => (seen.push(w), w), NOW);
    expect(seen).toEqual([stored.work.listening]);
  });

  test.each([
    ['setRoomContent', (l: Library) => putRoomContent(l, 'nobody', 'reading', content)],
    ['updateRoomWork', (l: Library) => changeRoomWork(l, 'nobody', 'reading', (w) => w, NOW)],
  ])('%s for an unknown attempt returns the same library', (_name, op) => {
    expect(op(base)).toBe(base);
  });
});
