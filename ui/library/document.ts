// Pure changes of the library value. Each returns a new value, or the same value when nothing
// changes, so that identity stays the change test of the library store (and an unchanged library
// schedules no save).

import type { RoomAttempt } from '../../domain/protocol/attempt';
import type { SectionContent, SectionKey } from '../../domain/package/types';
import {
  emptyWork,
  type Library,
  type Millis,
  type PracticeAttempt,
  type RoomRecord,
  type SectionWork,
} from './types';

export const EMPTY_LIBRARY: Library = { practice: [], rooms: [] };

// Records from an old or edited file may carry no usable time; they sort as the oldest.
function timeKey(value: unknown): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : -Infinity;
}

function newestFirst<T>(items: readonly T[], time: (item: T) => unknown): T[] {
  // Array sort is stable, so records with equal times keep their order.
  return [...items].sort((a, b) => {
    const ta = timeKey(time(a));
    const tb = timeKey(time(b));
    return ta === tb ? 0 : ta < tb ? 1 : -1;
  });
}

export function sortPractice(practice: readonly PracticeAttempt[]): PracticeAttempt[] {
  return newestFirst(practice, (p) => p.createdAt);
}

export function sortRooms(rooms: readonly RoomRecord[]): RoomRecord[] {
  return newestFirst(rooms, (r) => r.joinedAt);
}

export function findPractice(library: Library, id: string): PracticeAttempt | undefined {
  return library.practice.find((p) => p.id === id);
}

export function findRoom(library: Library, attemptId: string): RoomRecord | undefined {
  return library.rooms.find((r) => r.attemptId === attemptId);
}

export function putPractice(library: Library, attempt: PracticeAttempt, now: Millis): Library {
  const others = library.practice.filter((p) => p.id !== attempt.id);
  return {
    ...library,
    practice: sortPractice([{ ...attempt, updatedAt: now }, ...others]),
  };
}

export function changePractice(
  library: Library,
  id: string,
  change: (attempt: PracticeAttempt) => PracticeAttempt,
  now: Millis,
): Library {
  if (!findPractice(library, id)) return library;
  return {
    ...library,
    practice: library.practice.map((p) => (p.id === id ? { ...change(p), updatedAt: now } : p)),
  };
}

export function dropPractice(library: Library, id: string): Library {
  if (!findPractice(library, id)) return library;
  return { ...library, practice: library.practice.filter((p) => p.id !== id) };
}

/** Local time of the attempt's start, falling back to `now` when the centre's text is unusable. */
function joinedAtOf(attempt: RoomAttempt, now: Millis): Millis {
  const started = typeof attempt.started_at === 'string' ? Date.parse(attempt.started_at) : NaN;
  return Number.isFinite(started) ? started : now;
}

export function putRoomAttempt(
  library: Library,
  base: string,
  attempt: RoomAttempt,
  now: Millis,
): Library {
  // Without a text id the record could never be found again and would be dropped on the next
  // read, so such an answer is not stored at all.
  if (typeof attempt?.id !== 'string') return library;
  const existing = findRoom(library, attempt.id);
  const record: RoomRecord = existing
    ? { ...existing, attempt, updatedAt: now }
    : {
        attemptId: attempt.id,
        base,
        code: attempt.room?.code ?? '',
        joinedAt: joinedAtOf(attempt, now),
        updatedAt: now,
        attempt,
        work: {},
      };
  const others = library.rooms.filter((r) => r.attemptId !== attempt.id);
  return { ...library, rooms: sortRooms([record, ...others]) };
}

function replaceRoom(
  library: Library,
  attemptId: string,
  change: (record: RoomRecord) => RoomRecord,
): Library {
  if (!findRoom(library, attemptId)) return library;
  return {
    ...library,
    rooms: library.rooms.map((r) => (r.attemptId === attemptId ? change(r) : r)),
  };
}

export function putRoomContent(
  library: Library,
  attemptId: string,
  section: SectionKey,
  content: SectionContent,
): Library {
  return replaceRoom(library, attemptId, (r) => ({
    ...r,
    content: { ...r.content, [section]: content },
  }));
}

export function changeRoomWork(
  library: Library,
  attemptId: string,
  section: SectionKey,
  change: (work: SectionWork) => SectionWork,
  now: Millis,
): Library {
  return replaceRoom(library, attemptId, (r) => ({
    ...r,
    updatedAt: now,
    work: { ...r.work, [section]: change(r.work?.[section] ?? emptyWork()) },
  }));
}

/** Changes a room record's own fields (hand-ins, refusals, the clock offset). */
export function changeRoom(
  library: Library,
  attemptId: string,
  change: (record: RoomRecord) => RoomRecord,
  now: Millis,
): Library {
  const record = findRoom(library, attemptId);
  if (!record) return library;
  const next = change(record);
  return next === record
    ? library
    : replaceRoom(library, attemptId, () => ({ ...next, updatedAt: now }));
}

/** Which record a notebook mark belongs to: a practice attempt's `id` or a room's `attemptId`. */
export interface MarkedRecord {
  readonly kind: 'practice' | 'room';
  readonly id: string;
}

/** The marks a record carries; anything that is not a list of texts counts as none. */
export function understoodOf(record: { understood?: unknown }): string[] {
  const marks = record.understood;
  return Array.isArray(marks) ? marks.filter((m): m is string => typeof m === 'string') : [];
}

function withMarks<T extends { understood?: string[] }>(
  record: T,
  keys: readonly string[],
  understood: boolean,
): T {
  const current = understoodOf(record);
  const next = understood
    ? [...current, ...keys.filter((k, i) => !current.includes(k) && keys.indexOf(k) === i)]
    : current.filter((k) => !keys.includes(k));
  if (next.length === current.length && next.every((k, i) => k === current[i])) return record;
  return { ...record, understood: next };
}

/**
 * Marks questions of one record ("reading:12") as understood, or takes the marks away. The
 * record's `updatedAt` stays: a mark is the candidate's note, not a change of the attempt.
 */
export function markUnderstood(
  library: Library,
  target: MarkedRecord,
  keys: readonly string[],
  understood: boolean,
): Library {
  if (target.kind === 'practice') {
    const found = findPractice(library, target.id);
    if (!found) return library;
    const changed = withMarks(found, keys, understood);
    if (changed === found) return library;
    return { ...library, practice: library.practice.map((p) => (p === found ? changed : p)) };
  }
  const found = findRoom(library, target.id);
  if (!found) return library;
  const changed = withMarks(found, keys, understood);
  if (changed === found) return library;
  return { ...library, rooms: library.rooms.map((r) => (r === found ? changed : r)) };
}
