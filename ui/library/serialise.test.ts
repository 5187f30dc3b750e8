import { describe, expect, test } from 'vitest';
import { changeRoomWork, putPractice } from './document';
import { practice, roomRecord, score, work } from './fixtures';
import { joinBytes } from '../bridge/saveBody';
import { libraryText, sameLibraryText, serialiseLibrary, type LibraryText } from './serialise';
import type { Library } from './types';

const plain = (library: Library) =>
  JSON.stringify({ format: 'ielts.library', version: 1, ...library });

describe('the save text', () => {
  const odd = {
    ...practice({ id: 'odd' }),
    missing: undefined,
    callback: () => 1,
    'quote"key\\': 'line\nbreak \u2028 </script> \u0000',
    '2': 'numeric keys first',
    nested: { deeper: [1, null, { x: undefined }], empty: {} },
    cyrillic: 'Дильноза, o‘zbekcha',
  };

  test.each([
    ['an empty library', { practice: [], rooms: [] }],
    [
      'realistic records',
      { practice: [practice({ scores: { listening: score(31, 7) } })], rooms: [roomRecord()] },
    ],
    ['records with odd members and texts', { practice: [odd as never], rooms: [] }],
  ])('equals the compact JSON of the document (%s)', (_name, library) => {
    expect(serialiseLibrary(library)).toBe(plain(library));
  });

  test('the byte pieces are the same document as UTF-8, before and after a change', () => {
    let library: Library = {
      practice: [practice({ id: 'p1' }), odd as never],
      rooms: [roomRecord(), roomRecord()],
    };
    const decode = (saved: LibraryText) => new TextDecoder().decode(joinBytes(saved.parts()));
    expect(decode(libraryText(library))).toBe(plain(library));
    library = putPractice(library, practice({ id: 'p1', candidate: 'Oʻzbek Дильноза' }), 5);
    expect(decode(libraryText(library))).toBe(plain(library));
    expect(decode(libraryText({ practice: [], rooms: [] }))).toBe(
      plain({ practice: [], rooms: [] }),
    );
  });

  test('is compact and starts with the header in its fixed order', () => {
    const text = serialiseLibrary({ practice: [practice()], rooms: [] });
    expect(text.startsWith('{"format":"ielts.library","version":1,"practice":[{"id":')).toBe(true);
    expect(text).not.toMatch(/\n|": /);
  });

  test('follows every change even though unchanged records are reused', () => {
    let library: Library = {
      practice: [practice({ id: 'p1' }), practice({ id: 'p2', createdAt: 1 })],
      rooms: [roomRecord({ content: { reading: { passages: [] } as never } })],
    };
    serialiseLibrary(library);
    const attemptId = library.rooms[0]!.attemptId;
    for (let i = 1; i <= 3; i += 1) {
      // Only the work member of the room record changes; its attempt and content are reused.
      library = changeRoomWork(
        library,
        attemptId,
        'reading',
        () => work({ '1': 'x'.repeat(i) }),
        i,
      );
      expect(serialiseLibrary(library)).toBe(plain(library));
    }
    library = putPractice(library, practice({ id: 'p2', createdAt: 1, status: 'submitted' }), 9);
    expect(serialiseLibrary(library)).toBe(plain(library));
  });

  test('one record shared by two libraries is written the same in both', () => {
    const shared = practice({ id: 'shared' });
    const a = { practice: [shared], rooms: [] };
    const b = { practice: [practice({ id: 'other', createdAt: 2 }), shared], rooms: [] };
    expect(serialiseLibrary(a)).toBe(plain(a));
    expect(serialiseLibrary(b)).toBe(plain(b));
  });

  test.each([
    ['nothing written yet', null, false],
    ['the same records', { practice: [practice()], rooms: [roomRecord()] }, true],
    [
      'equal copies of the records',
      { practice: [{ ...practice() }], rooms: [{ ...roomRecord() }] },
      true,
    ],
    [
      'one answer changed',
      { practice: [practice({ work: { reading: work({ '1': 'A' }) } })], rooms: [roomRecord()] },
      false,
    ],
    [
      'a record moved to the other list',
      { practice: [], rooms: [practice() as never, roomRecord()] },
      false,
    ],
    ['a record removed', { practice: [practice()], rooms: [] }, false],
  ])('compares saves by their records: %s', (_name, other, same) => {
    const written = libraryText({ practice: [practice()], rooms: [roomRecord()] });
    const next = other && libraryText(other);
    expect(sameLibraryText(written, next)).toBe(same);
    if (next) expect(written.text === next.text).toBe(same);
  });
});
