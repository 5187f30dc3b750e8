// The admin endpoints the application's tests use to arrange the centre and look into it:
// candidates, rooms, releases, the clock, what is stored for an attempt, section deadlines,
// moving an attempt to another computer, the media links' lifetime, the late answers' grace
// period, the examiner's delay and faults. The server lets only a loopback caller
// with the admin secret reach these.
import { newToken, tokenDigest } from './auth';
import { findTest, isSectionKey, defaultTiming } from './content';
import { FAULT_KINDS, type Faults } from './faults';
import { LATE_GRACE_RANGE } from './late';
import { MEDIA_LIFETIME_RANGE } from './media';
import { fail } from './replies';
import { type Centre, parseLate, ROOM_CODE, type RoomSection } from './rules';

export interface AdminContext {
  centre: Centre;
  faults: Faults;
}

function time(value: unknown, field: string, fallback: number): number {
  if (value === undefined || value === null) return fallback;
  const ms = typeof value === 'string' ? Date.parse(value) : NaN;
  return Number.isFinite(ms)
    ? ms
    : fail(400, 'validation_error', { [field]: ['An ISO 8601 time.'] });
}

function wholeNumber(value: unknown, field: string, min: number, max: number): number {
  if (typeof value !== 'number' || !Number.isSafeInteger(value) || value < min || value > max) {
    fail(400, 'validation_error', { [field]: [`A whole number from ${min} to ${max}.`] });
  }
  return value;
}

/** How many requests a fault affects: at least one, or -1 for every request until cleared. */
function count(value: unknown): number {
  const n = wholeNumber(value, 'count', -1, 1_000_000);
  return n === 0
    ? fail(400, 'validation_error', { count: ['At least 1, or -1 for every request.'] })
    : n;
}

export function createCandidate(
  centre: Centre,
  name: string,
): { id: number; name: string; token: string } {
  const id = centre.store.addCandidate(name, centre.clock.now());
  return { id, name, token: issueToken(centre, id) };
}

export function issueToken(centre: Centre, candidateId: number): string {
  const token = newToken();
  centre.store.addToken(tokenDigest(token), candidateId);
  return token;
}

export interface RoomSpec {
  code: string;
  title?: string;
  test?: string;
  sections?: unknown;
  opens_at?: string;
  closes_at?: string;
  release?: string;
  listening_policy?: { pause_allowed?: boolean; replay_allowed?: boolean };
  invite?: unknown;
  cancelled?: boolean;
}

export function createRoom(centre: Centre, spec: RoomSpec) {
  const code = typeof spec.code === 'string' ? spec.code : '';
  if (!ROOM_CODE.test(code)) fail(400, 'validation_error', { code: ['KL- and four digits.'] });
  const test =
    findTest(spec.test ?? 'academic-1') ??
    fail(400, 'validation_error', { test: ['An unknown test.'] });
  const wanted = spec.sections ?? ['listening', 'reading', 'writing'];
  if (!Array.isArray(wanted) || wanted.length === 0)
    fail(400, 'validation_error', { sections: ['A list of sections.'] });
  const sections: RoomSection[] = wanted.map((item: unknown) => {
    const entry = (typeof item === 'string' ? { section: item } : item) as Partial<RoomSection>;
    if (!isSectionKey(entry?.section) || !test.package[entry.section])
      fail(400, 'validation_error', { sections: ['Sections of the test.'] });
    const timing = defaultTiming(test, entry.section);
    return {
      section: entry.section,
      minutes:
        entry.minutes === undefined
          ? timing.minutes
          : wholeNumber(entry.minutes, 'sections', 1, 600),
      review_minutes:
        entry.review_minutes === undefined
          ? timing.review_minutes
          : wholeNumber(entry.review_minutes, 'sections', 0, 60),
    };
  });
  // Sections are always sat in the fixed order, whatever order they were listed in.
  const order = ['listening', 'reading', 'writing'];
  sections.sort((a, b) => order.indexOf(a.section) - order.indexOf(b.section));
  if (new Set(sections.map((s) => s.section)).size !== sections.length)
    fail(400, 'validation_error', { sections: ['Each section once.'] });
  const now = centre.clock.now();
  const opens = time(spec.opens_at, 'opens_at', now);
  const closes = time(spec.closes_at, 'closes_at', opens + 4 * 3600_000);
  if (closes <= opens) fail(400, 'validation_error', { closes_at: ['After opens_at.'] });
  const release = spec.release ?? 'on_submit';
  if (!['on_submit', 'after_close', 'manual'].includes(release))
    fail(400, 'validation_error', { release: ['on_submit, after_close or manual.'] });
  let invite: string | null = null;
  if (spec.invite !== undefined && spec.invite !== null) {
    if (!Array.isArray(spec.invite) || !spec.invite.every((id) => Number.isSafeInteger(id))) {
      fail(400, 'validation_error', { invite: ['A list of candidate ids.'] });
    }
    invite = JSON.stringify(spec.invite);
  }
  centre.store.putRoom({
    code,
    title: typeof spec.title === 'string' ? spec.title : '',
    test_id: test.id,
    sections: JSON.stringify(sections),
    opens_at: opens,
    closes_at: closes,
    cancelled: spec.cancelled ? 1 : 0,
    release,
    pause_allowed: spec.listening_policy?.pause_allowed ? 1 : 0,
    replay_allowed: spec.listening_policy?.replay_allowed ? 1 : 0,
    invite,
    released_at: null,
  });
  return centre.roomInfo(centre.store.room(code)!);
}

export interface StoredSection {
  section: string;
  state: 'not_started' | 'in_progress' | 'submitted';
  /** The seq of the stored answers; null before any were stored. */
  seq: number | null;
  answers: Record<string, string>;
  started_at: string | null;
  deadline: string | null;
  submitted_at: string | null;
  /** When the last upload of answers was stored. */
  acked_at: string | null;
  /** The late answers accepted after the section closed, by question number. */
  late: Record<string, { answer: string; changed_at: string; arrived_at: string }>;
}

export interface StoredAttempt {
  id: string;
  room_code: string;
  candidate_name: string;
  status: string;
  submitted_at: string | null;
  /** The device the attempt is bound to, or null. */
  device_id: string | null;
  /** The devices the attempt was moved away from, which may not sit it. */
  barred_devices: string[];
  sections: StoredSection[];
}

function isoOrNull(ms: number | null): string | null {
  return ms === null ? null : new Date(ms).toISOString();
}

/**
 * What the database holds for an attempt, as stored rather than as a candidate is shown it.
 * What time alone has decided (a deadline passed) is written down first, as any read does.
 */
export function storedAttempt(centre: Centre, id: string): StoredAttempt {
  if (!centre.store.attempt(id)) fail(404, 'attempt_not_found');
  centre.settle(id);
  const attempt = centre.store.attempt(id)!;
  return {
    id: attempt.id,
    room_code: attempt.room_code,
    candidate_name: attempt.candidate_name,
    status: centre.attemptView(id).status,
    submitted_at: isoOrNull(attempt.submitted_at),
    device_id: attempt.device_id,
    barred_devices: centre.store.barredDevices(id),
    sections: centre.store.sections(id).map((row) => ({
      section: row.section,
      state:
        row.submitted_at !== null
          ? 'submitted'
          : row.started_at !== null
            ? 'in_progress'
            : 'not_started',
      seq: row.seq >= 0 ? row.seq : null,
      answers: JSON.parse(row.answers) as Record<string, string>,
      started_at: isoOrNull(row.started_at),
      deadline: isoOrNull(row.deadline),
      submitted_at: isoOrNull(row.submitted_at),
      acked_at: isoOrNull(row.acked_at),
      late: Object.fromEntries(
        Object.entries(parseLate(row.late)).map(([q, e]) => [
          q,
          {
            answer: e.answer,
            changed_at: isoOrNull(e.changed_at)!,
            arrived_at: isoOrNull(e.arrived_at)!,
          },
        ]),
      ),
    })),
  };
}

/** Sets the deadline of a section in progress to the centre's now plus `seconds`. */
export function moveDeadline(
  centre: Centre,
  id: string,
  section: string,
  seconds: number,
): StoredAttempt {
  return centre.store.transaction(() => {
    if (!centre.store.attempt(id)) fail(404, 'attempt_not_found');
    centre.settle(id);
    const row =
      centre.store.sections(id).find((s) => s.section === section) ??
      fail(404, 'section_not_in_room');
    if (row.started_at === null) fail(409, 'section_not_started');
    if (row.submitted_at !== null) fail(409, 'section_closed');
    centre.store.setDeadline(id, section, centre.clock.now() + seconds * 1000);
    return storedAttempt(centre, id);
  });
}

/** The route's pattern: a room's code, an attempt's id and a section's name become placeholders. */
function routeOf(method: string, segments: string[]): string {
  const pattern = segments.map((s, i) => {
    if (i === 1 && segments[0] === 'rooms') return ':code';
    if (i === 1 && segments[0] === 'attempts') return ':id';
    if (i === 3 && segments[0] === 'attempts' && segments[2] === 'sections') return ':section';
    return s;
  });
  return `${method} ${pattern.join('/')}`;
}

/** Runs an admin operation; `segments` are the path's parts after "admin/". */
export function runAdmin(
  ctx: AdminContext,
  method: string,
  segments: string[],
  body: Record<string, unknown>,
): unknown {
  const { centre, faults } = ctx;
  switch (routeOf(method, segments)) {
    case 'POST candidates': {
      const name = body.name ?? '';
      if (typeof name !== 'string' || name.length > 150)
        fail(400, 'validation_error', { name: ['A text.'] });
      return createCandidate(centre, name.trim());
    }
    case 'POST rooms':
      return createRoom(centre, body as unknown as RoomSpec);
    case 'POST rooms/:code/release':
      if (!centre.store.releaseRoom(segments[1]!, centre.clock.now())) fail(404, 'room_not_found');
      return { released: true };
    case 'POST rooms/:code/cancel':
      if (!centre.store.cancelRoom(segments[1]!)) fail(404, 'room_not_found');
      return { cancelled: true };
    case 'POST clock': {
      const seconds = wholeNumber(
        body.advance_seconds ?? 0,
        'advance_seconds',
        0,
        10 * 365 * 86400,
      );
      return { now: new Date(centre.clock.advance(seconds * 1000)).toISOString() };
    }
    case 'GET clock':
      return { now: new Date(centre.clock.now()).toISOString() };
    case 'GET attempts':
      return centre.store.allAttempts().map((a) => {
        centre.settle(a.id);
        return {
          id: a.id,
          candidate_name: a.candidate_name,
          room_code: a.room_code,
          status: centre.attemptView(a.id).status,
        };
      });
    case 'GET attempts/:id':
      return storedAttempt(centre, segments[1]!);
    case 'POST attempts/:id/sections/:section/deadline': {
      const seconds = wholeNumber(body.seconds_from_now, 'seconds_from_now', 0, 86_400);
      return moveDeadline(centre, segments[1]!, segments[3]!, seconds);
    }
    case 'POST attempts/:id/move':
      centre.moveAttempt(segments[1]!);
      return storedAttempt(centre, segments[1]!);
    case 'GET late-grace':
      return { minutes: centre.lateGrace.minutes };
    case 'POST late-grace':
      centre.lateGrace.minutes = wholeNumber(
        body.minutes,
        'minutes',
        LATE_GRACE_RANGE.min,
        LATE_GRACE_RANGE.max,
      );
      return { minutes: centre.lateGrace.minutes };
    case 'GET media-lifetime':
      return { seconds: centre.media.lifetimeSeconds };
    case 'POST media-lifetime':
      centre.media.lifetimeSeconds = wholeNumber(
        body.seconds,
        'seconds',
        MEDIA_LIFETIME_RANGE.min,
        MEDIA_LIFETIME_RANGE.max,
      );
      return { seconds: centre.media.lifetimeSeconds };
    case 'POST assessment-delay':
      centre.assessments.delayMs = wholeNumber(body.ms, 'ms', 0, 3600_000);
      return { ms: centre.assessments.delayMs };
    case 'POST assessment-limit':
      centre.assessments.dailyLimit =
        body.per_day === null ? null : wholeNumber(body.per_day, 'per_day', 0, 1_000_000);
      return { per_day: centre.assessments.dailyLimit };
    case 'POST faults': {
      const kind = body.kind;
      if (typeof kind !== 'string' || !(FAULT_KINDS as readonly string[]).includes(kind)) {
        fail(400, 'validation_error', { kind: [FAULT_KINDS.join(', ')] });
      }
      if (kind === 'offline') {
        faults.goOffline(wholeNumber(body.ms, 'ms', 1, 600_000));
        return { kind };
      }
      const status = body.status === undefined ? 503 : wholeNumber(body.status, 'status', 429, 599);
      if (status !== 429 && status < 500)
        fail(400, 'validation_error', { status: ['429 or 500 to 599.'] });
      const prefix = body.path_prefix ?? '/';
      if (typeof prefix !== 'string' || !prefix.startsWith('/'))
        fail(400, 'validation_error', { path_prefix: ['A path from "/".'] });
      faults.add({
        kind: kind as 'delay',
        prefix,
        remaining: body.count === undefined ? 1 : count(body.count),
        ms: kind === 'delay' ? wholeNumber(body.ms, 'ms', 0, 600_000) : 0,
        status,
      });
      return { kind, path_prefix: prefix };
    }
    case 'DELETE faults':
      faults.clear();
      return { cleared: true };
    default:
      return fail(404, 'not_found');
  }
}
