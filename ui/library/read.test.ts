import { describe, expect, test } from 'vitest';
import { practice, roomRecord } from './fixtures';
import { readLibrary } from './read';
import { serialiseLibrary } from './serialise';

const doc = (practiceList: unknown, rooms: unknown = []) =>
  JSON.stringify({ format: 'ielts.library', version: 1, practice: practiceList, rooms });

describe('reading the stored document', () => {
  test.each([
    ['no file', null],
    ['nothing at all', undefined],
    ['an empty text', ''],
  ])('%s gives an empty library', (_name, text) => {
    expect(readLibrary(text)).toEqual({ ok: true, library: { practice: [], rooms: [] } });
  });

  test.each([
    ['a cut-off document', doc([practice()]).slice(0, 40)],
    ['plain words', 'not a library'],
    ['white space only', '   \n'],
    ['a trailing comma', '{"practice":[],}'],
    ['a byte-order mark', `\uFEFF${doc([])}`],
  ])('%s is unreadable and gives an empty library', (_name, text) => {
    const read = readLibrary(text);
    expect(read.ok).toBe(false);
    expect(read.library).toEqual({ practice: [], rooms: [] });
    expect(read.ok ? null : read.error).toBeInstanceOf(SyntaxError);
  });

  test.each([
    ['null', 'null'],
    ['a list', '[{"id":"x"}]'],
    ['a number', '42'],
    ['a text', '"practice"'],
    ['lists of the wrong type', '{"practice":{"id":"x"},"rooms":"none"}'],
    ['no lists', '{"format":"ielts.library","version":1}'],
  ])('JSON without usable lists (%s) reads as empty, not as a failure', (_name, text) => {
    expect(readLibrary(text)).toEqual({ ok: true, library: { practice: [], rooms: [] } });
  });

  test('keeps practice attempts with a text id, whole and with unknown fields', () => {
    const kept = { ...practice({ id: 'keep' }), futureField: { nested: [1, 2] } };
    const bare = { id: 'bare' };
    const read = readLibrary(
      doc([kept, { id: 7 }, { testId: 'academic-1' }, null, 'id', [kept], bare]),
    );
    expect(read.library.practice).toEqual([kept, bare]);
  });

  test('drops room records without an attempt or a text attemptId', () => {
    const good = roomRecord();
    const rooms = [
      { ...good, attempt: undefined },
      { ...good, attemptId: 'null-attempt', attempt: null },
      { ...good, attemptId: 12 },
      good,
      'room',
    ];
    const read = readLibrary(doc([], rooms));
    expect(read.library.rooms).toEqual([good]);
    // The dropped records are gone from the next save as well.
    expect(JSON.parse(serialiseLibrary(read.library)).rooms).toEqual([good]);
  });

  test('sorts both lists newest first, keeping the file order of equal times', () => {
    const at = (id: string, createdAt: unknown) => ({ ...practice({ id }), createdAt });
    const read = readLibrary(
      doc([
        at('old', 1),
        at('no-time', undefined),
        at('new', 30),
        at('tie-a', 20),
        at('tie-b', 20),
      ]),
    );
    expect(read.library.practice.map((p) => p.id)).toEqual([
      'new',
      'tie-a',
      'tie-b',
      'old',
      'no-time',
    ]);
    const room = (attemptId: string, joinedAt: number) => roomRecord({ attemptId, joinedAt });
    const rooms = readLibrary(doc([], [room('a', 5), room('b', 9), room('c', 7)])).library.rooms;
    expect(rooms.map((r) => r.attemptId)).toEqual(['b', 'c', 'a']);
  });

  test('writes back its own header, not the one it read', () => {
    const text = JSON.stringify({
      format: 'other',
      version: 9,
      extra: true,
      practice: [],
      rooms: [],
    });
    expect(serialiseLibrary(readLibrary(text).library)).toBe(
      '{"format":"ielts.library","version":1,"practice":[],"rooms":[]}',
    );
  });
});
