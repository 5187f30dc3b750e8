// The library document: every attempt made on this computer, kept in memory as immutable records
// and written back whole. Records read from disk keep unknown fields, so every field here may be
// missing in an old or hand-edited file; the summaries read defensively for that reason.

import type { RoomAttempt } from '../../domain/protocol/attempt';
import type {
  SectionContent,
  SectionKey,
  TestVariant,
  WritingTaskKind,
} from '../../domain/package/types';
import type { Band } from '../../domain/scoring/bands';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import type { AssessmentDocument } from '../../domain/protocol/assessment';

/** Milliseconds since 1970 by the local clock. */
export type Millis = number;

export type FeedbackLanguage = 'uz' | 'ru' | 'en';

export interface Highlight {
  id: string;
  start: number;
  end: number;
  note?: string;
}

/** What the candidate did in one section; room sections add the upload counters. */
export interface SectionWork {
  answers: Record<string, string>;
  flags: number[];
  highlights: Record<string, Highlight[]>;
  audioStartedAt?: Millis;
  seq?: number;
  savedSeq?: number;
  savedAt?: Millis;
  /** Rooms: when each answer was last changed, in milliseconds on the centre's clock. */
  changedAt?: Record<string, number>;
}

export function emptyWork(): SectionWork {
  return { answers: {}, flags: [], highlights: {} };
}

export type WorkMap = Partial<Record<SectionKey, SectionWork>>;

export interface SectionClock {
  startedAt: Millis;
  deadline: Millis | null;
  pausedMs?: number;
  pausedAt?: null;
  submittedAt?: Millis;
}

export interface SectionScore {
  raw: number;
  total: number;
  band: number;
  questions: MarkedQuestion[];
}

export type WritingTaskStatus =
  'empty' | 'too_short' | 'pending' | 'assessing' | 'done' | 'failed' | 'not_assessed';

export interface WritingTaskRecord {
  words: number;
  prompt: string;
  text: string;
  status: WritingTaskStatus;
  band: Band;
  clientRef?: string;
  startedAt?: Millis;
  id?: string;
  result?: AssessmentDocument;
  error?: string;
}

export interface PracticeAttempt {
  id: string;
  testId: string;
  testTitle: string;
  variant: TestVariant;
  sections: SectionKey[];
  conditions: 'exam' | 'relaxed';
  candidate: string;
  createdAt: Millis;
  updatedAt: Millis;
  status: 'in_progress' | 'submitted';
  clocks: Partial<Record<SectionKey, SectionClock>>;
  work: WorkMap;
  scores: Partial<Record<'listening' | 'reading', SectionScore>>;
  writing: Partial<Record<WritingTaskKind, WritingTaskRecord>>;
  feedbackLanguage: FeedbackLanguage;
  /** Questions the candidate has marked as understood in the mistakes notebook ("reading:12"). */
  understood?: string[];
}

export interface RoomRecord {
  attemptId: string;
  base: string;
  code: string;
  joinedAt: Millis;
  updatedAt: Millis;
  attempt: RoomAttempt;
  work: WorkMap;
  content?: Partial<Record<SectionKey, SectionContent>>;
  /** Questions the candidate has marked as understood in the mistakes notebook ("reading:12"). */
  understood?: string[];
  /** Milliseconds to add to this computer's clock to reach the centre's, as last learnt. */
  offset?: number;
  /** Sections handed in on this computer whose hand-in the centre has not confirmed yet. */
  handIns?: Partial<Record<SectionKey, PendingHandIn>>;
  /** Answers the centre did not take, kept here with the reason. */
  refused?: Partial<Record<SectionKey, RefusedWork>>;
  /** The section files kept in the data folder (name → content type), to reopen without the centre. */
  media?: Partial<Record<SectionKey, Record<string, string>>>;
}

/** A hand-in made here and still being delivered to the centre. */
export interface PendingHandIn {
  at: Millis;
  reason: 'student' | 'time_up';
  tries: number;
  lastTry?: Millis;
  /** The code of the last failure, passing or final. */
  error?: string;
  /** Set when the centre refused the hand-in for good: nothing is tried any more. */
  final?: boolean;
}

/** Answers of a section that did not reach the centre: their question numbers and texts. */
export interface RefusedWork {
  questions: string[];
  answers: Record<string, string>;
  at: Millis;
  /** Why: `section_closed`, `other_device`, or `superseded` (the centre holds newer answers). */
  code: string;
}

/** The library store's value: the document without its fixed header. */
export interface Library {
  readonly practice: readonly PracticeAttempt[];
  readonly rooms: readonly RoomRecord[];
}

export interface LibraryDocument extends Library {
  format: 'ielts.library';
  version: 1;
}

export interface SaveState {
  state: 'idle' | 'saving' | 'saved' | 'error';
  at: Millis;
  /**
   * Writes that have failed in a row since the last one that landed; kept while a retry runs, so
   * that the newest work counts as unsaved until a write succeeds. A failed read is not counted.
   */
  failedWrites?: number;
}

export interface SectionSummary {
  section: SectionKey;
  band: Band;
  /** Listening and Reading only; null while unknown. */
  raw?: number | null;
  total?: number | null;
  questions?: MarkedQuestion[] | null;
}

export interface WritingSummary {
  number: 1 | 2;
  status: string;
  band: Band;
  result: AssessmentDocument | null;
  text: string;
  prompt: string;
  words: number;
  error: string | null;
}

export type SummaryState = 'in_progress' | 'waiting' | 'partial' | 'done';

export interface AttemptSummary {
  kind: 'practice' | 'room';
  id: string;
  title: string;
  conditions?: 'exam' | 'relaxed';
  code?: string;
  variant: TestVariant;
  candidate: string;
  date: Millis;
  state: SummaryState;
  sections: SectionSummary[];
  overall: Band;
  writing: WritingSummary[];
  release?: string;
  closesAt?: string;
}
