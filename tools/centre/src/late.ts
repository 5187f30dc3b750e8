// Answers that arrive after their section closed. The application stamps each answer with the
// time (on the centre's clock) the candidate last changed it; a stamp is the application's own
// claim, so it is listened to only for a while after the close (the grace period), never once
// the results are out, and only where it is consistent with what the centre already holds.
// In a room releasing results on hand-in, an attempt handed in by time keeps its results back
// until its application confirms the hand-in or the grace period ends, so that late answers can
// still count.
import type { Store } from './storage';

export const LATE_GRACE_MINUTES = 10;
/**
 * How far before the last acknowledged upload a stamp may still fall. The application knows the
 * centre's clock only from the whole seconds left it is told and the travel it guesses, and keeps
 * its estimate until it is 1.5 s off: a change typed just after an acknowledged upload may carry
 * a stamp a few seconds before it. A change stamped earlier than this can only be a false claim.
 */
export const STAMP_SLACK_MS = 5000;
/** The grace periods the admin endpoint and the command line accept, in minutes. */
export const LATE_GRACE_RANGE = { min: 0, max: 1440 } as const;

/** The grace period after a section's close during which late answers are listened to. */
export class LateGrace {
  constructor(private readonly store: Store) {}

  get minutes(): number {
    const stored = Number(this.store.meta('late_grace_minutes') ?? NaN);
    return Number.isSafeInteger(stored) && stored >= 0 ? stored : LATE_GRACE_MINUTES;
  }

  set minutes(minutes: number) {
    this.store.setMeta('late_grace_minutes', String(minutes));
  }
}

// A full ISO 8601 date and time with its offset; Date.parse alone takes looser forms.
const ISO_TIME = /^(\d{4})-(\d{2})-(\d{2})T\d{2}:\d{2}(:\d{2}(\.\d{1,9})?)?(Z|[+-]\d{2}:\d{2})$/;

/** The milliseconds of an ISO 8601 time with an offset, or null for anything else. */
export function parseStamp(text: string | undefined): number | null {
  const parts = text === undefined ? null : ISO_TIME.exec(text);
  if (!parts) return null;
  // Date.parse rolls a day past the month's end into the next month; such a date is garbled.
  const [year, month, day] = [Number(parts[1]), Number(parts[2]), Number(parts[3])];
  if (new Date(Date.UTC(year, month - 1, day)).getUTCDate() !== day) return null;
  const ms = Date.parse(text!);
  return Number.isFinite(ms) ? ms : null;
}

export interface LateUpload {
  /** What the centre holds for the section. */
  held: Record<string, string>;
  /** What the upload carries. */
  uploaded: Record<string, string>;
  /** The upload's change stamps, as sent. */
  changedAt: Record<string, string>;
  /** When the centre stored the last upload it acknowledged (else the section's start). */
  ackedAt: number;
  /** When the section closed. */
  cutoff: number;
  /** When the upload arrived. */
  now: number;
  graceMs: number;
  /** Whether the attempt's results have been released. */
  released: boolean;
}

export interface LateJudgement {
  /** The accepted answers by question, with their stamps in ms. */
  accepted: Record<string, { answer: string; changed_at: number }>;
  /** The differing questions not accepted, in question order. */
  refused: string[];
}

const byNumber = (a: string, b: string) => Number(a) - Number(b);

/**
 * Judges a late upload answer by answer. Only questions the upload carries and whose text differs
 * from what is held are judged (an upload never clears an answer it leaves out). A change is
 * accepted when the upload arrived within the grace period after the close and before the
 * results were released, and its stamp parses, is after the last acknowledged upload (less the
 * clock's slack) and not after the close. The upload's seq plays no part: after the close only the answers matter.
 */
export function judgeLate(upload: LateUpload): LateJudgement {
  const differing = Object.keys(upload.uploaded)
    .filter((q) => upload.uploaded[q] !== (upload.held[q] ?? ''))
    .sort(byNumber);
  const open = !upload.released && upload.now <= upload.cutoff + upload.graceMs;
  const accepted: LateJudgement['accepted'] = {};
  const refused: string[] = [];
  for (const q of differing) {
    const stamp = parseStamp(upload.changedAt[q]);
    if (
      open &&
      stamp !== null &&
      stamp > upload.ackedAt - STAMP_SLACK_MS &&
      stamp <= upload.cutoff
    ) {
      accepted[q] = { answer: upload.uploaded[q]!, changed_at: stamp };
    } else {
      refused.push(q);
    }
  }
  return { accepted, refused };
}

/**
 * When the results of an attempt that time alone handed in, in a room releasing on hand-in, are
 * released by time: at the end of the grace period after the hand-in, once that has passed; null
 * while late answers may still arrive (an upload at the very end is still listened to).
 */
export function releaseByGrace(handedInAt: number, now: number, graceMs: number): number | null {
  const end = handedInAt + graceMs;
  return now > end ? end : null;
}
