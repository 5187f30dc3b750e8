// The home screen's choices as pure functions of the library and the local hour: the greeting,
// the unfinished attempts it offers, and the finished tests its latest result and chart show.
import type { SectionKey } from '../../domain/package/types';
import { allSummaries } from '../library/summary';
import type { AttemptSummary, Library, PracticeAttempt, RoomRecord } from '../library/types';
import { nextPracticeSection } from '../practice/rules';
import { nextRoomSection } from '../room/rules';

export type GreetingKey = 'morning' | 'afternoon' | 'evening';

export function greetingKey(hour: number): GreetingKey {
  if (hour < 12) return 'morning';
  return hour < 18 ? 'afternoon' : 'evening';
}

/** The first white-space-separated word of a name; empty for a blank name. */
export function firstWord(name: string): string {
  return name.trim().split(/\s+/u)[0] ?? '';
}

export interface UnfinishedRoom {
  readonly record: RoomRecord;
  readonly section: SectionKey;
}

export interface UnfinishedPractice {
  readonly attempt: PracticeAttempt;
  readonly section: SectionKey;
}

export interface Unfinished {
  readonly room: UnfinishedRoom | null;
  readonly practice: UnfinishedPractice | null;
}

function newestFirst<T>(items: readonly T[], time: (item: T) => number): T[] {
  return [...items].sort((a, b) => time(b) - time(a));
}

/**
 * The newest room attempt still running in an open room with a section left, and the newest
 * practice attempt in progress with a section left.
 */
export function unfinishedAttempts(library: Library): Unfinished {
  let room: UnfinishedRoom | null = null;
  for (const record of newestFirst(library.rooms, (r) => r.joinedAt)) {
    if (record.attempt?.status !== 'in_progress' || record.attempt.room?.state !== 'open') continue;
    const section = nextRoomSection(record.attempt);
    if (section) room = { record, section };
    break;
  }
  let practice: UnfinishedPractice | null = null;
  for (const attempt of newestFirst(library.practice, (a) => a.createdAt)) {
    if (attempt.status !== 'in_progress') continue;
    const section = nextPracticeSection(attempt);
    if (!section) continue;
    practice = { attempt, section };
    break;
  }
  return { room, practice };
}

/** Tests with results to show, newest first: neither still being sat nor waiting for release. */
export function finishedSummaries(library: Library): AttemptSummary[] {
  return allSummaries(library).filter((s) => s.state !== 'in_progress' && s.state !== 'waiting');
}
