// The notebook's marks as stored: written through the library operation, kept inside the
// attempt records, carried through the library's own writer and reader, and found again.
import { describe, expect, test } from 'vitest';
import { markUnderstood } from '../library/document';
import {
  manualScheduler,
  practice,
  questions,
  results,
  roomAttempt,
  roomRecord,
} from '../library/fixtures';
import { createLibrary, type NotebookMark } from '../library/library';
import { readLibrary } from '../library/read';
import { libraryText } from '../library/serialise';
import type { Library } from '../library/types';
import { notebookItems } from './notebookItems';

const attempt = practice({
  id: 'p-1',
  sections: ['reading'],
  status: 'submitted',
  createdAt: 1_772_000_000_000,
  updatedAt: 1_772_000_500_000,
  scores: { reading: { raw: 37, total: 40, band: 8.5, questions: questions(40, 37) } },
});
const room = roomRecord({
  attempt: roomAttempt({
    status: 'completed',
    results: results({ reading: { band: 5, raw: 38, total: 40, questions: questions(40, 38) } }),
  }),
});
const start: Library = { practice: [attempt], rooms: [room] };

const practiceMark = (key: string): NotebookMark => ({ kind: 'practice', id: 'p-1', key });
const roomMark = (key: string): NotebookMark => ({ kind: 'room', id: room.attemptId, key });

function service(library: Library = start) {
  const scheduler = manualScheduler(1_800_000_000_000);
  const lib = createLibrary({ scheduler });
  lib.library.set(library);
  return lib;
}

const understoodIds = (library: Library) =>
  notebookItems(library, () => null)
    .filter((item) => item.understood)
    .map((item) => item.id);

describe('markUnderstood', () => {
  test.each([
    ['a first mark', undefined, ['reading:38'], true, ['reading:38']],
    [
      'another mark is added after the others',
      ['reading:40'],
      ['reading:38'],
      true,
      ['reading:40', 'reading:38'],
    ],
    [
      'a mark given twice is stored once',
      undefined,
      ['reading:38', 'reading:38'],
      true,
      ['reading:38'],
    ],
    [
      'taking a mark away keeps the rest',
      ['reading:38', 'reading:39'],
      ['reading:38'],
      false,
      ['reading:39'],
    ],
    ['taking the last mark away leaves an empty list', ['reading:38'], ['reading:38'], false, []],
  ])('%s', (_, before, keys, understood, after) => {
    const record = before === undefined ? attempt : { ...attempt, understood: before };
    const next = markUnderstood(
      { practice: [record], rooms: [] },
      { kind: 'practice', id: 'p-1' },
      keys,
      understood,
    );
    expect(next.practice[0]?.understood).toEqual(after);
    // The attempt itself has not changed.
    expect(next.practice[0]?.updatedAt).toBe(attempt.updatedAt);
    expect(next.practice[0]?.scores).toBe(attempt.scores);
  });

  test.each([
    ['an unknown practice id', { kind: 'practice', id: 'nobody' }, ['reading:38'], true],
    ['an unknown room', { kind: 'room', id: 'nobody' }, ['reading:38'], true],
    ['a mark that is already there', { kind: 'practice', id: 'p-1' }, [], true],
    ['taking away a mark that is not there', { kind: 'practice', id: 'p-1' }, ['reading:1'], false],
  ] as const)('%s leaves the library as it is', (_, target, keys, understood) => {
    expect(markUnderstood(start, target, keys, understood)).toBe(start);
  });
});

describe('setUnderstood', () => {
  test('marks a practice attempt and a room record, and the undo takes back only its own marks', () => {
    const lib = service({
      ...start,
      practice: [{ ...attempt, understood: ['reading:39'] }],
    });
    const undo = lib.setUnderstood(
      [practiceMark('reading:38'), practiceMark('reading:39'), roomMark('reading:40')],
      true,
    );
    expect(lib.findPractice('p-1')?.understood).toEqual(['reading:39', 'reading:38']);
    expect(lib.findRoom(room.attemptId)?.understood).toEqual(['reading:40']);
    undo();
    // reading:39 was there before the call, so the undo leaves it.
    expect(lib.findPractice('p-1')?.understood).toEqual(['reading:39']);
    expect(lib.findRoom(room.attemptId)?.understood).toEqual([]);
  });

  test('taking a mark away is undone by putting it back', () => {
    const lib = service({ ...start, practice: [{ ...attempt, understood: ['reading:38'] }] });
    const undo = lib.setUnderstood([practiceMark('reading:38')], false);
    expect(lib.findPractice('p-1')?.understood).toEqual([]);
    undo();
    expect(lib.findPractice('p-1')?.understood).toEqual(['reading:38']);
  });

  test('a call that changes nothing changes no value', () => {
    const lib = service();
    const before = lib.library.get();
    const undo = lib.setUnderstood([practiceMark('reading:1'), roomMark('reading:1')], false);
    expect(lib.library.get()).toBe(before);
    undo();
    expect(lib.library.get()).toBe(before);
  });
});

describe('the marks through the stored document', () => {
  test('written, saved, read and saved again, the marks are still found', () => {
    const lib = service();
    lib.setUnderstood([practiceMark('reading:40'), roomMark('reading:39')], true);
    const marked = lib.library.get();
    expect(understoodIds(marked)).toEqual([
      `room:${room.attemptId}:reading:39`,
      'practice:p-1:reading:40',
    ]);

    const text = libraryText(marked).text;
    const read = readLibrary(text);
    expect(read.ok).toBe(true);
    // The reader keeps both records whole, the marks included.
    expect(read.library.practice.map((p) => p.id)).toEqual(['p-1']);
    expect(read.library.rooms.map((r) => r.attemptId)).toEqual([room.attemptId]);
    expect(read.library.practice[0]?.understood).toEqual(['reading:40']);
    expect(read.library.rooms[0]?.understood).toEqual(['reading:39']);
    expect(understoodIds(read.library)).toEqual(understoodIds(marked));
    // Writing what was read gives the same text: nothing is lost or added on the way.
    expect(libraryText(read.library).text).toBe(text);
  });

  test('a document written before the marks existed reads with nothing understood', () => {
    const read = readLibrary(libraryText(start).text);
    expect(understoodIds(read.library)).toEqual([]);
    // Practice Reading 3 wrong; the room's released Listening 10 wrong and Reading 2.
    expect(notebookItems(read.library, () => null).length).toBe(3 + 10 + 2);
  });

  test('a refreshed room attempt keeps the record’s marks', () => {
    const lib = service();
    lib.setUnderstood([roomMark('reading:39')], true);
    lib.upsertRoomAttempt(room.base, { ...room.attempt, status: 'completed' });
    expect(lib.findRoom(room.attemptId)?.understood).toEqual(['reading:39']);
  });
});
