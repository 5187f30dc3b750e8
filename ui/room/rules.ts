// The rules of a room attempt as pure functions over the centre's records and the stored work:
// the clock offset, which section comes next, how stored and server work merge when a section
// opens, the upload counters and back-off, when a hand-in is tried again, and how long a set of
// media links is trusted. The operations in sync.ts, uploader.ts and media.ts apply them.
//
// Attempts are the centre's JSON as received, so every field is read as possibly missing.
import type { AttemptSection, RoomAttempt } from '../../domain/protocol/attempt';
import type { CentreError } from '../centre/client';
import { BAD_ANSWER, isTransient } from '../centre/client';
import { SECTION_KEYS, type SectionKey } from '../../domain/package/types';
import type { Millis, RoomRecord, SectionWork } from '../library/types';
import { emptyWork } from '../library/types';
import type { SittingRow } from '../exam/sitting';
import type { SubmitReason } from '../exam/examState';

export type { SubmitReason };

/** An offset estimate closer than this to the current one leaves it alone. */
export const CLOCK_TOLERANCE_MS = 1500;
/** Half a second for the answer's travel: the centre counted `seconds_left` before sending. */
const TRAVEL_MS = 500;

function sectionsOf(attempt: RoomAttempt | null | undefined): AttemptSection[] {
  const sections: unknown = attempt?.sections;
  return Array.isArray(sections)
    ? sections.filter((s): s is AttemptSection => typeof s === 'object' && s !== null)
    : [];
}

export function attemptSection(
  attempt: RoomAttempt | null | undefined,
  section: SectionKey,
): AttemptSection | undefined {
  return sectionsOf(attempt).find((s) => s.section === section);
}

/** The attempt's section keys in its order. */
export function sectionOrder(attempt: RoomAttempt | null | undefined): SectionKey[] {
  return sectionsOf(attempt)
    .map((s) => s.section)
    .filter((key): key is SectionKey => SECTION_KEYS.includes(key));
}

/**
 * Milliseconds to add to the local clock to reach the centre's, as the first running timed section
 * of the attempt tells it; null when no section tells (or its times are unusable).
 */
export function clockEstimate(attempt: RoomAttempt | null | undefined, now: Millis): number | null {
  const running = sectionsOf(attempt).find(
    (s) =>
      s.state === 'in_progress' &&
      typeof s.deadline === 'string' &&
      typeof s.seconds_left === 'number',
  );
  if (!running) return null;
  const estimate = Date.parse(running.deadline!) - running.seconds_left! * 1000 - TRAVEL_MS - now;
  return Number.isFinite(estimate) ? estimate : null;
}

/** The offset after processing the attempt: the estimate, when it is far enough from the current. */
export function correctedOffset(
  current: number,
  attempt: RoomAttempt | null | undefined,
  now: Millis,
): number {
  const estimate = clockEstimate(attempt, now);
  return estimate !== null && Math.abs(estimate - current) > CLOCK_TOLERANCE_MS
    ? estimate
    : current;
}

/** The section's deadline on the local clock; null for an untimed section. */
export function localDeadline(section: AttemptSection | undefined, offset: number): Millis | null {
  const at = typeof section?.deadline === 'string' ? Date.parse(section.deadline) : Number.NaN;
  return Number.isFinite(at) ? at - offset : null;
}

/** The key of the first section the centre has not recorded as handed in; null when all are. */
export function nextRoomSection(attempt: RoomAttempt | null | undefined): SectionKey | null {
  const next = sectionsOf(attempt).find((s) => s.state !== 'submitted');
  return next && SECTION_KEYS.includes(next.section) ? next.section : null;
}

/** A room attempt is finished once the centre no longer has it in progress. */
export function roomAttemptFinished(attempt: RoomAttempt | null | undefined): boolean {
  return typeof attempt?.status === 'string' && attempt.status !== 'in_progress';
}

function wholeOr(value: unknown, fallback: number): number {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

/**
 * The sitting screen's steps: the centre's states, minutes with review, and answered counts. A
 * section handed in here whose hand-in is still on its way shows as such, never as in progress.
 */
export function roomSittingRows(
  attempt: RoomAttempt | null | undefined,
  handIns: RoomRecord['handIns'] = {},
): SittingRow[] {
  return sectionsOf(attempt)
    .filter((s) => SECTION_KEYS.includes(s.section))
    .map((s) => {
      const pending = handIns?.[s.section];
      const state =
        s.state === 'submitted'
          ? s.state
          : pending && !pending.final
            ? ('handed_in_here' as const)
            : s.state === 'in_progress'
              ? s.state
              : ('not_started' as const);
      return {
        section: s.section,
        state,
        minutes: wholeOr(s.minutes, 0) + wholeOr(s.review_minutes, 0),
        answered: wholeOr(s.answered, 0),
      };
    });
}

// ---- Work and upload counters -------------------------------------------------------------

function answerMap(value: unknown): Record<string, string> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return {};
  return Object.fromEntries(
    Object.entries(value).filter(
      (entry): entry is [string, string] => typeof entry[1] === 'string',
    ),
  );
}

/**
 * The work a section opens with. Stored work newer than anything the centre holds is kept as it
 * is (it is then uploaded); otherwise the centre's saved answers are laid over it and the counters
 * say what the centre has confirmed.
 */
export function mergeWork(
  stored: SectionWork | undefined,
  serverAnswers: unknown,
  serverSeq: number | undefined,
): SectionWork {
  const server = typeof serverSeq === 'number' && Number.isFinite(serverSeq) ? serverSeq : -1;
  const storedSeq = typeof stored?.seq === 'number' ? stored.seq : -1;
  if (stored && storedSeq > server) return stored;
  const base = stored ?? emptyWork();
  return {
    ...base,
    answers: { ...base.answers, ...answerMap(serverAnswers) },
    seq: Math.max(server, storedSeq),
    savedSeq: server,
  };
}

/** Whether the work holds a change the centre has not confirmed. */
export function unsent(work: SectionWork | undefined): boolean {
  return (work?.seq ?? 0) > (work?.savedSeq ?? -1);
}

/** The number a new change gets: one more than the player's and the stored work's. */
export function nextSeq(work: SectionWork, stored: SectionWork | undefined): number {
  return Math.max(work.seq ?? 0, stored?.seq ?? 0) + 1;
}

/** The work after the centre confirmed the upload of `seq`. */
export function withConfirmed(work: SectionWork, seq: number, now: Millis): SectionWork {
  return { ...work, savedSeq: Math.max(work.savedSeq ?? -1, seq), savedAt: now };
}

/** Changes in a row within this wait travel as one upload. */
export function uploadDelay(section: SectionKey): number {
  return section === 'writing' ? 1500 : 700;
}

/** However long the candidate keeps typing, no change waits longer than this for an upload. */
export function uploadLongestWait(section: SectionKey): number {
  return section === 'writing' ? 5000 : 2000;
}

/** An upload without an answer for this long shows the computer as offline. */
export const NO_ANSWER_OFFLINE_MS = 10_000;

/**
 * The change stamps after a change: every answer whose text differs from the stored one (added,
 * changed or cleared) is stamped with the centre's time now; the others keep their stamps.
 */
export function stampChanges(
  stored: SectionWork | undefined,
  next: SectionWork,
  centreNow: number,
): Record<string, number> {
  const stamps: Record<string, number> = { ...(stored?.changedAt ?? next.changedAt ?? {}) };
  const before = stored?.answers ?? {};
  const keys = new Set([...Object.keys(before), ...Object.keys(next.answers)]);
  for (const key of keys) {
    if ((before[key] ?? '') !== (next.answers[key] ?? '')) stamps[key] = centreNow;
  }
  return stamps;
}

/** The stamps as the upload carries them: ISO texts for the answers the upload holds. */
export function changedAtOnWire(work: SectionWork): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, at] of Object.entries(work.changedAt ?? {})) {
    if (key in work.answers && Number.isFinite(at)) out[key] = new Date(at).toISOString();
  }
  return out;
}

/** What an accepted upload of `sentSeq` means, from the centre's `{seq, stored, late}`. */
export type UploadOutcome =
  | { kind: 'saved'; late: { accepted: string[]; refused: string[] } | null }
  /** The centre already holds a newer number: these answers were not stored. */
  | { kind: 'superseded'; held: number };

function textList(value: unknown): string[] {
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === 'string') : [];
}

export function uploadOutcome(sentSeq: number, data: unknown): UploadOutcome {
  const answer = typeof data === 'object' && data !== null ? (data as Record<string, unknown>) : {};
  const held = answer.seq;
  // "Not stored" for the number sent is a repeat of an upload the centre already has.
  if (answer.stored === false && typeof held === 'number' && held > sentSeq) {
    return { kind: 'superseded', held };
  }
  const late =
    typeof answer.late === 'object' && answer.late !== null
      ? (answer.late as Record<string, unknown>)
      : null;
  return {
    kind: 'saved',
    late: late ? { accepted: textList(late.accepted), refused: textList(late.refused) } : null,
  };
}

/**
 * The questions of the work the centre did not take when it refused an upload: the list the
 * centre gives when it gives one; otherwise every answer changed after the last upload the centre
 * confirmed (by the centre's clock), or every stamped answer when none was confirmed.
 */
export function refusedQuestions(
  work: SectionWork,
  centreList: readonly string[] | null,
  offset: number,
): string[] {
  const numeric = (a: string, b: string) => Number(a) - Number(b);
  if (centreList) return [...new Set(centreList)].sort(numeric);
  const confirmed = work.savedAt !== undefined ? work.savedAt + offset : -Infinity;
  return Object.entries(work.changedAt ?? {})
    .filter(([, at]) => at > confirmed)
    .map(([key]) => key)
    .sort(numeric);
}

/** The refused answers' texts as the candidate left them ("" for one they cleared). */
export function refusedAnswers(
  work: SectionWork,
  questions: readonly string[],
): Record<string, string> {
  return Object.fromEntries(questions.map((q) => [q, work.answers[q] ?? '']));
}

/** The centre's list of refused questions in a `section_closed` refusal, when it sent one. */
export function refusedListIn(error: CentreError): string[] | null {
  const listed = error.details?.refused;
  return Array.isArray(listed) ? textList(listed) : null;
}

/** The wait before trying again after `failures` failed uploads in a row: 3, 6, 12, 24, 24 … s. */
export function uploadRetryDelay(failures: number): number {
  return Math.min(30_000, 1500 * 2 ** Math.min(Math.max(failures, 0), 4));
}

/** Passes of a final flush and the wait after a failed one (pass counted from 1). */
export const FINAL_PASSES = 3;
export function finalPassWait(pass: number): number {
  return 900 * pass;
}

// ---- Handing in ------------------------------------------------------------------------------

/** The wait before the next try of a hand-in after `tries` failed ones: 2, 4, 8, 16, 30, 30 … s. */
export function handInBackoff(tries: number): number {
  return Math.min(30_000, 2000 * 2 ** Math.min(Math.max(tries - 1, 0), 5));
}

/**
 * After a failed try of a hand-in: `retry` while the fault is a passing one (the hand-in then
 * goes on, however long the outage), `refused` when the centre said no for good. An answer the
 * app cannot use is no refusal: the centre may or may not hold the hand-in, so it stays written
 * down here and is tried again, with the same growing waits, until a usable answer comes.
 */
export function handInFailure(error: CentreError): 'retry' | 'refused' {
  return isTransient(error) || error.code === BAD_ANSWER ? 'retry' : 'refused';
}

/** Whether the section's deadline, moved onto this computer's clock, has passed. */
export function deadlinePassed(
  attempt: RoomAttempt | null | undefined,
  section: SectionKey,
  offset: number,
  now: Millis,
): boolean {
  const deadline = localDeadline(attemptSection(attempt, section), offset);
  return deadline !== null && now >= deadline;
}

// ---- Media links -----------------------------------------------------------------------------

export interface MediaLink {
  url: string;
  content_type: string;
}

export interface MediaLinkSet {
  links: Record<string, MediaLink>;
  generation: number;
  validUntil: Millis;
}

export const DEFAULT_LINK_LIFETIME_S = 3600;

/** The links of a package entry, trusted until a safety margin before they expire. */
export function linkSet(
  entry: { media?: unknown; media_expires_in?: unknown } | null | undefined,
  requestedAt: Millis,
  generation: number,
): MediaLinkSet {
  const given = entry?.media_expires_in;
  const lifetime =
    typeof given === 'number' && Number.isFinite(given) && given > 0
      ? given
      : DEFAULT_LINK_LIFETIME_S;
  const margin = Math.min(60, lifetime / 10);
  return {
    links: mediaLinks(entry?.media),
    generation,
    validUntil: requestedAt + (lifetime - margin) * 1000,
  };
}

function mediaLinks(value: unknown): Record<string, MediaLink> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return {};
  const links: Record<string, MediaLink> = {};
  for (const [name, link] of Object.entries(value)) {
    if (typeof link !== 'object' || link === null) continue;
    const { url, content_type } = link as { url?: unknown; content_type?: unknown };
    if (typeof url !== 'string' || url === '') continue;
    links[name] = { url, content_type: typeof content_type === 'string' ? content_type : '' };
  }
  return links;
}

export function linkSetValid(set: MediaLinkSet | null | undefined, now: Millis): boolean {
  return set !== undefined && set !== null && now < set.validUntil;
}
