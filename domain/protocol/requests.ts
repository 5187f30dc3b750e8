// The checks of the requests the application sends, as the centre applies them: the join, an
// answers upload with its sequence number and change stamps, the bodies of the calls that act on
// an attempt (start, hand-ins: only the device id), and a Writing assessment request. Fields the
// protocol does not name are ignored.

import { SECTION_KEYS, type SectionKey } from '../package/types';
import { readAnswerMap } from './answers';
import {
  checked,
  type Checked,
  eachField,
  entries,
  int,
  obj,
  oneOf,
  optional,
  path,
  plain,
  refuse,
  text,
  within,
} from './check';

const REQUEST_BOUNDS = { depth: 6, nodes: 5_000, text: 60_000 } as const;
export const FEEDBACK_LANGUAGES = ['uz', 'ru', 'en'] as const;
export type FeedbackLanguage = (typeof FEEDBACK_LANGUAGES)[number];
/** The longest name a candidate may join with. */
export const MAX_NAME = 150;
const DEVICE_ID = /^[^\p{C}]{1,128}$/u;
const QUESTION_KEY = /^\d{1,4}$/;

function whole<T>(value: unknown, read: (body: Record<string, unknown>) => T): Checked<T> {
  return checked(() => {
    within(value, REQUEST_BOUNDS, '');
    return read(obj(value ?? {}, ''));
  });
}

/** `device_id`: absent (older applications send none) or 1 to 128 printable characters. */
function deviceId(body: Record<string, unknown>): string | null {
  const value = optional(body, 'device_id');
  if (value === undefined) return null;
  if (typeof value !== 'string' || !DEVICE_ID.test(value)) refuse('device_id', 'not a device id');
  return value;
}

export interface DeviceBody {
  device_id: string | null;
}

/** The bodies of start, the section hand-in and the whole hand-in; also the package's query. */
export function checkDeviceBody(value: unknown): Checked<DeviceBody> {
  return whole(value, (body) => ({ device_id: deviceId(body) }));
}

export interface JoinRequest extends DeviceBody {
  feedback_language: FeedbackLanguage;
  /** The typed name, trimmed; empty when none was given. */
  name: string;
}

export function checkJoinRequest(value: unknown): Checked<JoinRequest> {
  return whole(value, (body) => {
    const name = optional(body, 'name');
    const typed = name === undefined ? '' : text(name, 'name', 10 * MAX_NAME).trim();
    if (typed.length > MAX_NAME) refuse('name', `longer than ${MAX_NAME} characters`);
    return {
      feedback_language: oneOf(
        body.feedback_language ?? 'en',
        'feedback_language',
        FEEDBACK_LANGUAGES,
      ),
      name: plain(typed, 'name', MAX_NAME),
      device_id: deviceId(body),
    };
  });
}

export interface AnswersRequest extends DeviceBody {
  section: SectionKey;
  answers: Record<string, string>;
  seq: number;
  /** Question number → the ISO time (centre's clock) of its last change. */
  changed_at: Record<string, string>;
}

/** Each field is checked on its own: a refusal lists every field that is wrong. */
export function checkAnswersRequest(value: unknown): Checked<AnswersRequest> {
  const measured = whole(value, (body) => body);
  if (!measured.ok) return measured;
  const body = measured.value;
  return eachField<AnswersRequest>({
    section: () => oneOf(body.section, 'section', SECTION_KEYS),
    answers: () => readAnswerMap(body.answers, 'answers'),
    seq: () => int(body.seq, 'seq', 0, Number.MAX_SAFE_INTEGER),
    changed_at: () => {
      const changedAt: Record<string, string> = {};
      for (const [key, at] of entries(optional(body, 'changed_at') ?? {}, 'changed_at', 200)) {
        if (!QUESTION_KEY.test(key)) refuse('changed_at', 'keys are question numbers');
        // A stamp that is no time is the centre's to judge (it counts as too late), not malformed.
        changedAt[key] = plain(at, path('changed_at', key), 64);
      }
      return changedAt;
    },
    device_id: () => deviceId(body),
  });
}

export interface AssessmentRequest {
  /** Absent when the request relies on its idempotency key. */
  client_ref: string | null;
  mode: 'full' | 'quick';
  exam: 'ielts_academic' | 'ielts_general';
  task: 'task1' | 'task2';
  prompt: string;
  text: string;
  word_count: number | null;
  time_limit_minutes: number | null;
  feedback_language: FeedbackLanguage;
}

export function checkAssessmentRequest(value: unknown): Checked<AssessmentRequest> {
  return whole(value, (body) => {
    const ref = optional(body, 'client_ref');
    const words = optional(body, 'word_count');
    const minutes = optional(body, 'time_limit_minutes');
    return {
      client_ref: ref === undefined || ref === '' ? null : plain(ref, 'client_ref', 100, 1),
      mode: oneOf(body.mode ?? 'full', 'mode', ['full', 'quick']),
      exam: oneOf(body.exam ?? 'ielts_academic', 'exam', ['ielts_academic', 'ielts_general']),
      task: oneOf(body.task, 'task', ['task1', 'task2']),
      prompt: text(body.prompt ?? '', 'prompt', 20_000),
      text: text(body.text, 'text', 50_000),
      word_count: words === undefined ? null : int(words, 'word_count', 0, 50_000),
      time_limit_minutes: minutes === undefined ? null : int(minutes, 'time_limit_minutes', 1, 600),
      feedback_language: oneOf(
        body.feedback_language ?? 'en',
        'feedback_language',
        FEEDBACK_LANGUAGES,
      ),
    };
  });
}
