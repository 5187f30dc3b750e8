// The checks every centre answer passes before the application uses or stores it: one per
// endpoint, each giving the typed record or a failure naming the field. Every size is bounded by
// what a test can hold, every time must be a real one (and a running section's clock within a day
// of this computer's), every id plain text. Records keep the fields the protocol names and drop
// the rest, so what is stored is exactly what was checked; only the section content and the
// Writing assessment documents, whose format is the package's and the examiner's, are kept whole
// once measured.

import { isBareMediaName } from '../package/media';
import { SECTION_KEYS, type SectionContent, type SectionKey } from '../package/types';
import type { MarkedQuestion } from '../scoring/marking';
import { judgeAddress } from './address';
import { normaliseAssessment } from './assessment';
import type {
  AttemptResults,
  AttemptSection,
  ResultSection,
  ResultWriting,
  ResultWritingTask,
  RoomAttempt,
  RoomInfo,
  RoomLookup,
  RoomSectionInfo,
} from './attempt';
import {
  band,
  bool,
  type Bounds,
  checked,
  code,
  DAY_MS,
  entries,
  id,
  int,
  isBand,
  type Checked,
  type Json,
  list,
  num,
  obj,
  oneOf,
  optional,
  path,
  plain,
  refuse,
  text,
  time,
  within,
} from './check';

// ---- Bounds: what one test can hold -----------------------------------------------------------

/** Questions (or Writing tasks) one section can have. */
export const MAX_QUESTIONS = 200;
/** A section's time or review time, in minutes. */
export const MAX_MINUTES = 600;
/** The longest answer text. */
export const MAX_ANSWER = 20_000;
/** Media files of one section. */
export const MAX_MEDIA = 64;
/** Attempts and assessments a list answer may carry. */
export const MAX_LISTED = 500;
const TITLE = 300;
const NAME = 300;

/** How far a whole answer may reach before anything else is looked at. */
const ANSWER_BOUNDS = { depth: 24, nodes: 100_000, text: 400_000 } as const;
/** A list of the candidate's attempts, each with its results. */
const LIST_BOUNDS = { depth: 24, nodes: 1_000_000, text: 400_000 } as const;
/** A section's content, as the package format nests it. */
const CONTENT_BOUNDS = { depth: 12, nodes: 60_000, text: 400_000 } as const;
/** An examiner's document. */
const DOCUMENT_BOUNDS = { depth: 8, nodes: 10_000, text: 40_000 } as const;

export const ATTEMPT_STATUSES = ['in_progress', 'submitted', 'completed'] as const;
export const SECTION_STATES = ['not_started', 'in_progress', 'submitted'] as const;
export const ROOM_STATES = ['upcoming', 'open', 'closed', 'cancelled'] as const;
export const RELEASE_POLICIES = ['on_submit', 'after_close', 'manual'] as const;
export const ROOM_TASK_STATUSES = [
  'empty',
  'too_short',
  'not_assessed',
  'pending',
  'assessing',
  'done',
  'failed',
  'not_sent',
  'absent',
] as const;
const VARIANTS = ['academic', 'general'] as const;
const ROOM_CODE = /^KL-\d{4}$/;
const QUESTION_KEY = /^\d{1,4}$/;

/** What the checks compare times with. */
export interface CheckClock {
  /**
   * This computer's time now. A running section's clock (its deadline and `seconds_left`) must
   * put the centre's now within a day of it. Absent for records read back from the library,
   * whose sections may have run long ago.
   */
  readonly now?: number;
}

// ---- Records ----------------------------------------------------------------------------------

function sectionKey(value: unknown, field: string): SectionKey {
  return oneOf(value, field, SECTION_KEYS);
}

function uniqueSections<T extends { section: SectionKey }>(items: T[], field: string): T[] {
  const seen = new Set<SectionKey>();
  items.forEach((item, i) => {
    if (seen.has(item.section)) refuse(path(path(field, i), 'section'), 'repeated');
    seen.add(item.section);
  });
  return items;
}

function policy(
  value: unknown,
  field: string,
): { pause_allowed: boolean; replay_allowed: boolean } {
  const p = obj(value, field);
  return {
    pause_allowed: bool(p.pause_allowed, path(field, 'pause_allowed')),
    replay_allowed: bool(p.replay_allowed, path(field, 'replay_allowed')),
  };
}

export function readRoomInfo(value: unknown, field: string): RoomInfo {
  const r = obj(value, field);
  const f = (key: string) => path(field, key);
  const room = r.code;
  if (typeof room !== 'string' || !ROOM_CODE.test(room)) refuse(f('code'), 'not a room code');
  const test = obj(r.test, f('test'));
  const opens = time(r.opens_at, f('opens_at'));
  const closes = time(r.closes_at, f('closes_at'));
  if (closes < opens) refuse(f('closes_at'), 'before opens_at');
  const sections = uniqueSections(
    list(r.sections, f('sections'), SECTION_KEYS.length, 1).map((s, i): RoomSectionInfo => {
      const at = path(f('sections'), i);
      const o = obj(s, at);
      return {
        section: sectionKey(o.section, path(at, 'section')),
        minutes: int(o.minutes, path(at, 'minutes'), 0, MAX_MINUTES),
        review_minutes: int(o.review_minutes, path(at, 'review_minutes'), 0, MAX_MINUTES),
        questions: int(o.questions, path(at, 'questions'), 0, MAX_QUESTIONS),
      };
    }),
    f('sections'),
  );
  return {
    code: room,
    title: plain(r.title ?? '', f('title'), TITLE),
    test: {
      title: plain(test.title, path(f('test'), 'title'), TITLE),
      variant: oneOf(test.variant, path(f('test'), 'variant'), VARIANTS),
    },
    state: oneOf(r.state, f('state'), ROOM_STATES),
    opens_at: r.opens_at as string,
    closes_at: r.closes_at as string,
    sections,
    listening_policy: policy(r.listening_policy, f('listening_policy')),
    release: oneOf(r.release, f('release'), RELEASE_POLICIES),
  };
}

function readAttemptSection(value: unknown, field: string, clock: CheckClock): AttemptSection {
  const s = obj(value, field);
  const f = (key: string) => path(field, key);
  const out: AttemptSection = {
    section: sectionKey(s.section, f('section')),
    state: oneOf(s.state, f('state'), SECTION_STATES),
    minutes: int(s.minutes, f('minutes'), 0, MAX_MINUTES),
    review_minutes: int(s.review_minutes, f('review_minutes'), 0, MAX_MINUTES),
    answered: int(s.answered ?? 0, f('answered'), 0, MAX_QUESTIONS),
  };
  const started = optional(s, 'started_at');
  if (started !== undefined) {
    time(started, f('started_at'));
    out.started_at = started as string;
  }
  const deadline = optional(s, 'deadline');
  const deadlineAt = deadline === undefined ? null : time(deadline, f('deadline'));
  if (deadline !== undefined) out.deadline = deadline as string;
  const left = optional(s, 'seconds_left');
  if (left !== undefined) out.seconds_left = num(left, f('seconds_left'), 0, DAY_MS / 1000);
  const seq = optional(s, 'seq');
  if (seq !== undefined) out.seq = int(seq, f('seq'), -1, Number.MAX_SAFE_INTEGER);
  // A running section's clock: the centre's now (its deadline less the time left) lies within a
  // day of this computer's, so the time shown and the hand-in by time follow a real clock.
  if (clock.now !== undefined && out.state === 'in_progress' && deadlineAt !== null) {
    const centreNow =
      out.seconds_left !== undefined ? deadlineAt - out.seconds_left * 1000 : deadlineAt;
    if (Math.abs(centreNow - clock.now) > DAY_MS) refuse(f('deadline'), 'not within a day of now');
  }
  return out;
}

function countOrNull(value: unknown, field: string): number | null {
  return value === null || value === undefined ? null : int(value, field, 0, MAX_QUESTIONS);
}

function readMarked(value: unknown, field: string): MarkedQuestion {
  const q = obj(value, field);
  const answer = q.answer === null || q.answer === undefined ? null : q.answer;
  return {
    number: int(q.number, path(field, 'number'), 0, 9999),
    answer: answer === null ? null : text(answer, path(field, 'answer'), MAX_ANSWER),
    correct: bool(q.correct, path(field, 'correct')),
    accepted: list(q.accepted ?? [], path(field, 'accepted'), 50).map((a, i) =>
      text(a, path(path(field, 'accepted'), i), 1000),
    ),
  };
}

function readResultSection(value: unknown, field: string): ResultSection {
  const r = obj(value, field);
  const questions = optional(r, 'questions');
  return {
    band: band(r.band ?? null, path(field, 'band')),
    raw: countOrNull(r.raw, path(field, 'raw')),
    total: countOrNull(r.total, path(field, 'total')),
    questions:
      questions === undefined
        ? null
        : list(questions, path(field, 'questions'), MAX_QUESTIONS).map((q, i) =>
            readMarked(q, path(path(field, 'questions'), i)),
          ),
  };
}

/** An examiner's document as the centre sent it: kept whole once measured. */
function document(value: unknown, field: string): Json {
  within(value, DOCUMENT_BOUNDS, field);
  return obj(value, field);
}

function readResultTask(value: unknown, field: string): ResultWritingTask {
  const t = obj(value, field);
  const out: ResultWritingTask = {
    status: oneOf(t.status, path(field, 'status'), ROOM_TASK_STATUSES),
    band: band(t.band ?? null, path(field, 'band')),
  };
  // A task without a document keeps its null as sent.
  if (t.result === null) out.result = null;
  else if (t.result !== undefined) out.result = document(t.result, path(field, 'result'));
  const error = optional(t, 'error_code');
  out.error_code = error === undefined ? null : code(error, path(field, 'error_code'));
  return out;
}

function readResultWriting(value: unknown, field: string): ResultWriting {
  const w = obj(value, field);
  const out: ResultWriting = {
    band: band(w.band ?? null, path(field, 'band')),
    pending: bool(w.pending ?? false, path(field, 'pending')),
  };
  for (const kind of ['task1', 'task2'] as const) {
    const task = optional(w, kind);
    if (task !== undefined) out[kind] = readResultTask(task, path(field, kind));
  }
  return out;
}

function readResults(value: unknown, field: string): AttemptResults {
  const r = obj(value, field);
  const out: AttemptResults = {};
  const overall = optional(r, 'overall');
  if (overall !== undefined) {
    out.overall = {
      band: band(obj(overall, path(field, 'overall')).band ?? null, path(field, 'overall.band')),
    };
  }
  for (const key of ['listening', 'reading'] as const) {
    const section = optional(r, key);
    if (section !== undefined) out[key] = readResultSection(section, path(field, key));
  }
  const writing = optional(r, 'writing');
  if (writing !== undefined) out.writing = readResultWriting(writing, path(field, 'writing'));
  return out;
}

export function readAttempt(value: unknown, field: string, clock: CheckClock): RoomAttempt {
  const a = obj(value, field);
  const f = (key: string) => path(field, key);
  const attemptId = id(a.id, f('id'));
  time(a.started_at, f('started_at'));
  const out: RoomAttempt = {
    id: attemptId,
    status: oneOf(a.status, f('status'), ATTEMPT_STATUSES),
    started_at: a.started_at as string,
    candidate_name: plain(a.candidate_name, f('candidate_name'), NAME),
    room: readRoomInfo(a.room, f('room')),
    sections: uniqueSections(
      list(a.sections, f('sections'), SECTION_KEYS.length).map((s, i) =>
        readAttemptSection(s, path(f('sections'), i), clock),
      ),
      f('sections'),
    ),
  };
  const results = optional(a, 'results');
  if (results !== undefined) out.results = readResults(results, f('results'));
  return out;
}

// ---- Section packages ---------------------------------------------------------------------------

/** The list that carries a section's material, by section. */
const CONTENT_LIST: Record<SectionKey, { key: string; max: number }> = {
  listening: { key: 'parts', max: 10 },
  reading: { key: 'passages', max: 10 },
  writing: { key: 'tasks', max: 2 },
};

function readQuestionGroups(value: unknown, field: string): void {
  list(value ?? [], field, 40).forEach((g, i) => {
    const at = path(field, i);
    const group = obj(g, at);
    plain(group.type, path(at, 'type'), 40, 1);
    list(group.questions, path(at, 'questions'), MAX_QUESTIONS).forEach((q, k) => {
      const question = obj(q, path(path(at, 'questions'), k));
      if (question.number !== undefined)
        int(question.number, path(path(path(at, 'questions'), k), 'number'), 0, 9999);
    });
  });
}

/**
 * A section's content: measured, then its material list and, in it, the numbered items and their
 * question groups; the package's own views read the rest, tolerating what is missing.
 */
export function readContent(value: unknown, section: SectionKey, field: string): SectionContent {
  within(value, CONTENT_BOUNDS, field);
  const content = obj(value, field);
  const { key, max } = CONTENT_LIST[section];
  const items = list(content[key], path(field, key), max, 1);
  items.forEach((item, i) => {
    const at = path(path(field, key), i);
    const o = obj(item, at);
    int(o.number, path(at, 'number'), 0, 99);
    if (section === 'writing') {
      oneOf(o.kind, path(at, 'kind'), ['task1', 'task2']);
      text(o.prompt, path(at, 'prompt'), 20_000);
    } else readQuestionGroups(o.groups, path(at, 'groups'));
  });
  if (content.minutes !== undefined) int(content.minutes, path(field, 'minutes'), 0, MAX_MINUTES);
  return content as unknown as SectionContent;
}

export interface MediaLink {
  url: string;
  content_type: string;
}

export interface SectionPackage {
  section: SectionKey;
  content: SectionContent;
  media: Record<string, MediaLink>;
  media_expires_in?: number;
  listening_policy?: { pause_allowed: boolean; replay_allowed: boolean };
}

function readMediaLink(value: unknown, field: string): MediaLink {
  const link = obj(value, field);
  const url = plain(link.url, path(field, 'url'), 4096, 1);
  const judged = judgeAddress(url);
  if (!judged.ok) refuse(path(field, 'url'), `refused address (${judged.code})`);
  return {
    url,
    content_type: plain(link.content_type ?? '', path(field, 'content_type'), 200),
  };
}

export function readSectionPackage(
  value: unknown,
  field: string,
  expected?: SectionKey,
): SectionPackage {
  const p = obj(value, field);
  const section = sectionKey(p.section, path(field, 'section'));
  if (expected !== undefined && section !== expected)
    refuse(path(field, 'section'), `not ${expected}`);
  const media: Record<string, MediaLink> = {};
  for (const [name, link] of entries(p.media ?? {}, path(field, 'media'), MAX_MEDIA)) {
    if (!isBareMediaName(name) || name.length > 200) refuse(path(field, 'media'), 'bad file name');
    media[name] = readMediaLink(link, path(path(field, 'media'), name));
  }
  const out: SectionPackage = {
    section,
    content: readContent(p.content, section, path(field, 'content')),
    media,
  };
  const expires = optional(p, 'media_expires_in');
  if (expires !== undefined)
    out.media_expires_in = num(expires, path(field, 'media_expires_in'), 0, DAY_MS / 1000);
  const listening = optional(p, 'listening_policy');
  if (listening !== undefined)
    out.listening_policy = policy(listening, path(field, 'listening_policy'));
  return out;
}

/** A section's answers on the wire: question number → answer text. */
export function readAnswerMap(value: unknown, field: string): Record<string, string> {
  const out: Record<string, string> = {};
  for (const [key, answer] of entries(value, field, MAX_QUESTIONS)) {
    if (!QUESTION_KEY.test(key))
      refuse(field, `${JSON.stringify(key.slice(0, 20))} is no question number`);
    out[key] = text(answer, path(field, key), MAX_ANSWER);
  }
  return out;
}

// ---- One check per endpoint ---------------------------------------------------------------------

function whole<T>(value: unknown, read: () => T, bounds: Bounds = ANSWER_BOUNDS): Checked<T> {
  return checked(() => {
    within(value, bounds, '');
    return read();
  });
}

/** GET ielts/rooms/{code}/ */
export function checkRoomLookup(value: unknown, clock: CheckClock): Checked<RoomLookup> {
  return whole(value, () => {
    const l = obj(value, '');
    const attempt = optional(l, 'attempt');
    const reason = optional(l, 'reason');
    return {
      room: readRoomInfo(l.room, 'room'),
      attempt: attempt === undefined ? null : readAttempt(attempt, 'attempt', clock),
      can_join: bool(l.can_join, 'can_join'),
      reason: reason === undefined ? null : code(reason, 'reason'),
    };
  });
}

/** The answers that carry `{attempt}`: join, the section hand-in and the whole hand-in. */
export function checkAttemptHolder(value: unknown, clock: CheckClock): Checked<RoomAttempt> {
  return whole(value, () => readAttempt(obj(value, '').attempt, 'attempt', clock));
}

/** POST ielts/rooms/{code}/join/ */
export const checkJoin = checkAttemptHolder;
/** POST ielts/attempts/{id}/sections/{section}/submit/ */
export const checkSectionSubmit = checkAttemptHolder;
/** POST ielts/attempts/{id}/submit/ */
export const checkAttemptSubmit = checkAttemptHolder;

/** GET ielts/attempts/{id}/: the attempt itself. */
export function checkAttempt(value: unknown, clock: CheckClock): Checked<RoomAttempt> {
  return whole(value, () => readAttempt(value, '', clock));
}

/** GET ielts/attempts/: a list, or a holder of `results`. */
export function checkAttemptList(value: unknown): Checked<RoomAttempt[]> {
  return whole(
    value,
    () => {
      const items = Array.isArray(value) ? value : obj(value, '').results;
      const field = Array.isArray(value) ? '' : 'results';
      return list(items, field, MAX_LISTED).map((a, i) => readAttempt(a, path(field, i), {}));
    },
    LIST_BOUNDS,
  );
}

export interface PackageAnswer {
  attempt: RoomAttempt;
  sections: SectionPackage[];
  answers: Partial<Record<SectionKey, Record<string, string>>>;
}

/** GET ielts/attempts/{id}/package/ */
export function checkPackage(value: unknown, clock: CheckClock): Checked<PackageAnswer> {
  return whole(value, () => {
    const p = obj(value, '');
    const answers: Partial<Record<SectionKey, Record<string, string>>> = {};
    for (const [key, map] of entries(p.answers ?? {}, 'answers', SECTION_KEYS.length)) {
      answers[sectionKey(key, 'answers')] = readAnswerMap(map, path('answers', key));
    }
    return {
      attempt: readAttempt(p.attempt, 'attempt', clock),
      sections: uniqueSections(
        list(p.sections, 'sections', SECTION_KEYS.length).map((s, i) =>
          readSectionPackage(s, path('sections', i)),
        ),
        'sections',
      ),
      answers,
    };
  });
}

export interface StartAnswer {
  attempt: RoomAttempt;
  package: SectionPackage;
}

/** POST ielts/attempts/{id}/sections/{section}/start/ */
export function checkSectionStart(
  value: unknown,
  section: SectionKey,
  clock: CheckClock,
): Checked<StartAnswer> {
  return whole(value, () => {
    const s = obj(value, '');
    return {
      attempt: readAttempt(s.attempt, 'attempt', clock),
      package: readSectionPackage(s.package, 'package', section),
    };
  });
}

export interface LateOutcome {
  accepted: string[];
  refused: string[];
}

export interface SaveAnswersResult {
  seq: number;
  stored: boolean;
  late?: LateOutcome;
}

function questionList(value: unknown, field: string): string[] {
  return list(value, field, MAX_QUESTIONS).map((q, i) => {
    if (typeof q !== 'string' || !QUESTION_KEY.test(q))
      refuse(path(field, i), 'not a question number');
    return q;
  });
}

/** PUT ielts/attempts/{id}/answers/: what became of the upload. */
export function checkSaveAnswers(value: unknown): Checked<SaveAnswersResult> {
  return whole(value, () => {
    const r = obj(value, '');
    const out: SaveAnswersResult = {
      seq: int(r.seq, 'seq', -1, Number.MAX_SAFE_INTEGER),
      stored: bool(r.stored, 'stored'),
    };
    const late = optional(r, 'late');
    if (late !== undefined) {
      const l = obj(late, 'late');
      out.late = {
        accepted: questionList(l.accepted, 'late.accepted'),
        refused: questionList(l.refused, 'late.refused'),
      };
    }
    return out;
  });
}

/**
 * The `details` of a refused upload (`section_closed` lists the questions it refused): the list,
 * null when the centre gave none.
 */
export function checkRefusedList(details: unknown): Checked<string[] | null> {
  return whole(details, () => {
    if (details === undefined || details === null) return null;
    const refused = optional(obj(details, 'errors'), 'refused');
    return refused === undefined ? null : questionList(refused, 'errors.refused');
  });
}

/** POST quill/assessments/: the new assessment's id. */
export function checkAssessmentCreated(value: unknown): Checked<{ id: string }> {
  return whole(value, () => ({ id: id(obj(value, '').id, 'id') }));
}

export interface AssessmentStatus {
  status: string;
  /** The examiner's document, present when `status` is "done". */
  result: Json | null;
  error_code: string | null;
}

/**
 * GET quill/assessments/{id}/. A finished assessment's document must give the task a usable
 * band: an IELTS band, or a CEFR score from 0 to 100 with its level.
 */
export function checkAssessmentStatus(value: unknown, now: number): Checked<AssessmentStatus> {
  return whole(value, () => {
    const a = obj(value, '');
    const status = code(a.status, 'status');
    const error = optional(a, 'error_code');
    const result = optional(a, 'result');
    const out: AssessmentStatus = {
      status,
      result: null,
      error_code: error === undefined ? null : code(error, 'error_code'),
    };
    if (status === 'done') {
      const doc = document(result, 'result');
      const normal = normaliseAssessment(doc, now);
      const overall = normal?.overall;
      const usable =
        overall !== undefined &&
        (overall.band !== null
          ? isBand(overall.band)
          : overall.scale === 'cefr' && overall.score >= 0 && overall.score <= 100);
      if (!usable) refuse('result.overall', 'no usable band');
      out.result = doc;
    } else if (result !== undefined) {
      out.result = document(result, 'result');
    }
    return out;
  });
}

/** GET quill/assessments/?limit=: the list, from the data or its `results` or `items` (else none). */
export function checkAssessmentList(value: unknown): Checked<Json[]> {
  return whole(value, () => {
    const holder = Array.isArray(value) ? null : obj(value, '');
    const field = holder === null ? '' : Array.isArray(holder.results) ? 'results' : 'items';
    const items = holder === null ? value : (holder[field] ?? []);
    // No screen reads the entries: each is an object, measured with the whole answer.
    return list(items, field, MAX_LISTED).map((item, i) => obj(item, path(field, i)));
  });
}
