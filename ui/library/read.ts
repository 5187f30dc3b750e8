// Reading the stored document. The file may be old, hand-edited or damaged, so reading never
// throws: it keeps what is usable, drops what is not, and reports a text that is not JSON at all.

import { isObject } from '../../domain/protocol/assessment';
import { checkAttempt, readContent } from '../../domain/protocol/answers';
import { checked } from '../../domain/protocol/check';
import type { RoomAttempt } from '../../domain/protocol/attempt';
import { SECTION_KEYS } from '../../domain/package/types';
import { EMPTY_LIBRARY, sortPractice, sortRooms } from './document';
import type { Library, PracticeAttempt, RoomRecord } from './types';

export type ReadResult =
  { ok: true; library: Library } | { ok: false; library: Library; error: unknown };

function keptPractice(value: unknown): PracticeAttempt[] {
  if (!Array.isArray(value)) return [];
  return value.filter((p): p is PracticeAttempt => isObject(p) && typeof p.id === 'string');
}

function keptRooms(value: unknown): RoomRecord[] {
  if (!Array.isArray(value)) return [];
  // A record without its attempt cannot be shown or synchronised; null counts as missing.
  return value
    .filter(
      (r): r is RoomRecord =>
        isObject(r) &&
        typeof r.attemptId === 'string' &&
        r.attempt !== undefined &&
        r.attempt !== null,
    )
    .map(checkedRoom);
}

/**
 * The centre's parts of a record pass the same checks as when they arrived (a file written by an
 * older version, or by hand, may hold anything). What fails is set aside, never the candidate's
 * work: an unusable attempt gives way to an empty one of the same id, which the next refresh from
 * the centre replaces, and unusable section content is dropped (the centre sends it again).
 */
function checkedRoom(record: RoomRecord): RoomRecord {
  const attempt = checkAttempt(record.attempt, {});
  let content = record.content;
  if (content !== undefined) {
    const kept = isObject(content)
      ? SECTION_KEYS.filter(
          (key) =>
            content![key] !== undefined &&
            checked(() => readContent(content![key], key, `content.${key}`)).ok,
        )
      : [];
    content = Object.fromEntries(kept.map((key) => [key, content![key]]));
  }
  return {
    ...record,
    attempt: attempt.ok ? attempt.value : emptyAttempt(record),
    ...(content !== undefined ? { content } : {}),
  };
}

function emptyAttempt(record: RoomRecord): RoomAttempt {
  // Readers of a stored attempt take every field as possibly missing.
  return { id: record.attemptId, status: 'in_progress', sections: [] } as unknown as RoomAttempt;
}

/** `text` is the host's answer: null when there is no file yet. */
export function readLibrary(text: string | null | undefined): ReadResult {
  if (text === null || text === undefined || text === '')
    return { ok: true, library: EMPTY_LIBRARY };
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch (error) {
    return { ok: false, library: EMPTY_LIBRARY, error };
  }
  // The header members are neither checked nor kept: only the two lists matter.
  const doc = isObject(value) ? value : {};
  return {
    ok: true,
    library: {
      practice: sortPractice(keptPractice(doc.practice)),
      rooms: sortRooms(keptRooms(doc.rooms)),
    },
  };
}
