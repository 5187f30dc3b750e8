// The centre's records of a room and of the candidate's attempt in it. They arrive as JSON and
// are stored exactly as received, so every field a reader needs may in practice be missing:
// readers use optional access rather than trusting these shapes.

import type { SectionKey, TestVariant } from '../package/types';
import type { MarkedQuestion } from '../scoring/marking';

export type RoomState = 'upcoming' | 'open' | 'closed' | 'cancelled';
export type ReleasePolicy = 'on_submit' | 'after_close' | 'manual';

export interface RoomSectionInfo {
  section: SectionKey;
  minutes: number;
  review_minutes: number;
  questions: number;
}

export interface RoomListeningPolicy {
  pause_allowed: boolean;
  replay_allowed: boolean;
}

export interface RoomInfo {
  code: string;
  title: string;
  test: { title: string; variant: TestVariant };
  state: RoomState;
  opens_at: string;
  closes_at: string;
  sections: RoomSectionInfo[];
  listening_policy: RoomListeningPolicy;
  release: ReleasePolicy;
}

export interface AttemptSection {
  section: SectionKey;
  state: 'not_started' | 'in_progress' | 'submitted';
  minutes: number;
  review_minutes: number;
  answered: number;
  started_at?: string;
  deadline?: string;
  seconds_left?: number;
  seq?: number;
}

export interface ResultSection {
  band: number | null;
  raw: number | null;
  total: number | null;
  questions: MarkedQuestion[] | null;
}

/** Room task statuses: the practice ones plus `not_sent` and `absent`. */
export interface ResultWritingTask {
  status: string;
  band: number | null;
  /** The assessment document as the centre sent it, not yet normalised. */
  result?: unknown;
  error_code?: string | null;
}

export interface ResultWriting {
  band: number | null;
  pending: boolean;
  task1?: ResultWritingTask;
  task2?: ResultWritingTask;
}

export interface AttemptResults {
  overall?: { band: number | null };
  listening?: ResultSection;
  reading?: ResultSection;
  writing?: ResultWriting;
}

export interface RoomAttempt {
  id: string;
  /** `in_progress`, `submitted`, or the centre's final status. */
  status: string;
  started_at: string;
  candidate_name: string;
  room: RoomInfo;
  sections: AttemptSection[];
  results?: AttemptResults;
}

/** The data of a successful room lookup. */
export interface RoomLookup {
  room: RoomInfo;
  attempt?: RoomAttempt | null;
  can_join: boolean;
  reason?: string | null;
}
