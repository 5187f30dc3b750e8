// Every exchange with the centre goes through `centreRequest`: it sends one JSON request through
// the host's relay (or, in the browser preview, directly) and turns whatever happens into either
// the answer's data or one normalised error code. Callers never see a transport exception.
import type { CentreAnswer, CentreCallOptions } from '../bridge/bridge';
import type { SectionKey } from '../../domain/package/types';
import {
  checkAssessmentCreated,
  checkAssessmentList,
  checkAssessmentStatus,
  checkAttempt,
  checkAttemptHolder,
  checkAttemptList,
  checkPackage,
  checkRefusedList,
  checkRoomLookup,
  checkSaveAnswers,
  checkSectionStart,
  type CheckClock,
} from '../../domain/protocol/answers';
import type { Checked } from '../../domain/protocol/check';
import type { SaveAnswersResult } from '../../domain/protocol/answers';
import type { RoomAttempt } from '../../domain/protocol/attempt';

export interface CentreError {
  readonly code: string;
  readonly message: string;
  /** The HTTP status; 0 when no answer arrived. */
  readonly status: number;
  readonly details?: Record<string, unknown>;
}

export type CentreResult<T = unknown> =
  { readonly ok: true; readonly data: T } | { readonly ok: false; readonly error: CentreError };

/** Passing failures that hand-in and assessment try again; the client itself never retries. */
export const TRANSIENT_CODES: ReadonlySet<string> = new Set([
  'network',
  'timeout',
  'server_error',
  'rate_limited',
]);

export function isTransient(error: CentreError | string): boolean {
  return TRANSIENT_CODES.has(typeof error === 'string' ? error : error.code);
}

/** Operations that need a centre answer this when the computer is not connected to one. */
export const NOT_CONNECTED = 'not_connected';
/** A room attempt's operation answers this when the library holds no record of the room. */
export const NO_ROOM_RECORD = 'no_room_record';

/**
 * The centre answered, but with something the application cannot use (a wrong type, a missing
 * field, a size or time beyond what a test can have). Not a passing fault: the same centre gives
 * the same answer again. Nothing of such an answer is used or stored.
 */
export const BAD_ANSWER = 'bad_answer';

/** Failure texts that a failed call may carry and that keep their own code. */
const CALL_FAILURE_CODES = new Set(['timeout', 'insecure_url', 'bad_url']);

/** The one transport: the host bridge's `centre`, or a stand-in in tests. */
export type CentreTransport = (
  method: string,
  url: string,
  options: CentreCallOptions,
) => Promise<CentreAnswer>;

function objectOrNull(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

// eslint-disable-next-line no-control-regex
const PLAIN_CODE = /^[^\u0000-\u001f\u007f\p{Cs}]{1,64}$/u;

function codeForStatus(status: number): string {
  if (status === 404) return 'not_a_centre';
  if (status === 429) return 'rate_limited';
  if (status >= 500) return 'server_error';
  return 'unknown';
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null;
}

/** The result of a call that failed before any answer arrived. */
export function failedCallResult(reason: unknown): CentreResult<never> {
  const text = typeof reason === 'string' ? reason : reason instanceof Error ? reason.message : '';
  return {
    ok: false,
    error: { code: CALL_FAILURE_CODES.has(text) ? text : 'network', message: '', status: 0 },
  };
}

/** Reads the centre's answer envelope (wrapped or bare data; the four ways of naming an error). */
export function answerResult(answer: CentreAnswer): CentreResult {
  const body = answer.body;
  const envelope = objectOrNull(body);
  const status = answer.status;
  if (status >= 200 && status <= 299 && present(body) && envelope?.success !== false) {
    return { ok: true, data: envelope && present(envelope.data) ? envelope.data : body };
  }
  const errorObject = objectOrNull(envelope?.error);
  const code = present(envelope?.code)
    ? envelope?.code
    : errorObject && present(errorObject.code)
      ? errorObject.code
      : typeof envelope?.error === 'string'
        ? envelope.error
        : codeForStatus(status);
  const message = present(envelope?.message)
    ? envelope?.message
    : errorObject && present(errorObject.message)
      ? errorObject.message
      : present(envelope?.detail)
        ? envelope?.detail
        : '';
  const details = objectOrNull(envelope?.errors);
  const text = String(code);
  return {
    ok: false,
    error: {
      // A code is a short word; anything else from the centre is an answer the app cannot use.
      code: PLAIN_CODE.test(text) ? text : BAD_ANSWER,
      message: String(message),
      status,
      ...(details ? { details } : {}),
    },
  };
}

export interface CentreRequest<T = unknown> {
  /** The centre's API base address, ending in "/". */
  readonly base: string;
  readonly method: 'GET' | 'POST' | 'PUT';
  readonly path: string;
  readonly token?: string | null;
  readonly body?: unknown;
  readonly idempotencyKey?: string | null;
  /** The check a successful answer's data passes; a failed check gives `bad_answer`. */
  readonly check?: (data: unknown) => Checked<T>;
}

/** The failure for an answer whose check named a field. */
export function badAnswer(failed: { field: string; problem: string }, status: number): CentreError {
  const where = failed.field === '' ? 'answer' : failed.field;
  return { code: BAD_ANSWER, message: `${where}: ${failed.problem}`, status };
}

export async function centreRequest<T = unknown>(
  transport: CentreTransport,
  { base, method, path, token = null, body = null, idempotencyKey = null, check }: CentreRequest<T>,
): Promise<CentreResult<T>> {
  const url = `${base}public/apps/${path}`;
  const idempotency = method === 'GET' ? null : (idempotencyKey ?? crypto.randomUUID());
  let answer: CentreAnswer;
  try {
    answer = await transport(method, url, { token, body, idempotency });
  } catch (reason) {
    return failedCallResult(reason);
  }
  const result = answerResult(answer);
  if (!result.ok || !check) return result as CentreResult<T>;
  const checkedData = check(result.data);
  return checkedData.ok
    ? { ok: true, data: checkedData.value }
    : { ok: false, error: badAnswer(checkedData, answer.status) };
}

/** A refused upload whose list of refused questions is unusable is itself an unusable answer. */
function withCheckedRefusal<T>(result: CentreResult<T>): CentreResult<T> {
  if (result.ok || result.error.details === undefined) return result;
  const listed = checkRefusedList(result.error.details);
  return listed.ok ? result : { ok: false, error: badAnswer(listed, result.error.status) };
}

/** The part of a `CentreSession` (or a room record) that a call needs. */
export interface CentreEndpoint {
  readonly base: string;
  readonly token: string;
  /**
   * This computer's device id. Calls that act on a room attempt carry it as `device_id`, so the
   * centre keeps one attempt on one computer; a centre that does not know the field ignores it.
   */
  readonly device?: string;
}

/** A path part, percent-encoded; a lone surrogate (which encoding refuses) goes as U+FFFD. */
const part = (text: string) => encodeURIComponent(text.replace(/\p{Cs}/gu, '\ufffd'));

/**
 * The named operations of the centre protocol, over one transport. Every answer is checked by
 * its endpoint's check before the caller sees it, so callers get typed records; `now` is this
 * computer's clock, against which a running section's clock is judged.
 */
export function centreApi(transport: CentreTransport, now: () => number = () => Date.now()) {
  const clock = (): CheckClock => ({ now: now() });
  const get = <T>({ base, token }: CentreEndpoint, path: string, check: Check<T>) =>
    centreRequest<T>(transport, { base, method: 'GET', path, token, check });
  const send = <T>(
    { base, token }: CentreEndpoint,
    method: 'POST' | 'PUT',
    path: string,
    body: unknown,
    check: Check<T>,
    idempotencyKey?: string,
  ) => centreRequest<T>(transport, { base, method, path, token, body, idempotencyKey, check });
  /** A call on a room attempt: the body carries the device id when the endpoint has one. */
  const act = <T>(
    at: CentreEndpoint,
    method: 'POST' | 'PUT',
    path: string,
    body: Record<string, unknown>,
    check: Check<T>,
  ) => send<T>(at, method, path, at.device ? { ...body, device_id: at.device } : body, check);
  const holder: Check<{ attempt: RoomAttempt }> = (data) => {
    const attempt = checkAttemptHolder(data, clock());
    return attempt.ok ? { ok: true, value: { attempt: attempt.value } } : attempt;
  };

  return {
    room: (at: CentreEndpoint, code: string) =>
      get(at, `ielts/rooms/${part(code)}/`, (data) => checkRoomLookup(data, clock())),
    join: (at: CentreEndpoint, code: string, body: { feedback_language: string; name?: string }) =>
      act(at, 'POST', `ielts/rooms/${part(code)}/join/`, body, holder),
    attempts: (at: CentreEndpoint) => get(at, 'ielts/attempts/', checkAttemptList),
    attempt: (at: CentreEndpoint, id: string) =>
      get(at, `ielts/attempts/${part(id)}/`, (data) => checkAttempt(data, clock())),
    /** With the device id, so that a centre refuses another computer before it shows anything. */
    package: (at: CentreEndpoint, id: string) =>
      get(
        at,
        `ielts/attempts/${part(id)}/package/${at.device ? `?device_id=${part(at.device)}` : ''}`,
        (data) => checkPackage(data, clock()),
      ),
    startSection: (at: CentreEndpoint, id: string, section: SectionKey) =>
      act(at, 'POST', `ielts/attempts/${part(id)}/sections/${section}/start/`, {}, (data) =>
        checkSectionStart(data, section, clock()),
      ),
    /**
     * `changedAt` (question number → ISO time on the centre's clock of its last change) lets a
     * centre judge answers that arrive after the section closed; it is left out when empty.
     */
    saveAnswers: async (
      at: CentreEndpoint,
      id: string,
      section: SectionKey,
      answers: unknown,
      seq: number,
      changedAt?: Record<string, string>,
    ): Promise<CentreResult<SaveAnswersResult>> =>
      withCheckedRefusal(
        await act(
          at,
          'PUT',
          `ielts/attempts/${part(id)}/answers/`,
          {
            section,
            answers,
            seq,
            ...(changedAt && Object.keys(changedAt).length > 0 ? { changed_at: changedAt } : {}),
          },
          checkSaveAnswers,
        ),
      ),
    submitSection: (at: CentreEndpoint, id: string, section: SectionKey) =>
      act(at, 'POST', `ielts/attempts/${part(id)}/sections/${section}/submit/`, {}, holder),
    submitAttempt: (at: CentreEndpoint, id: string) =>
      act(at, 'POST', `ielts/attempts/${part(id)}/submit/`, {}, holder),
    /** The request's `client_ref` is its idempotency key, so a repeat finds the same assessment. */
    submitAssessment: (at: CentreEndpoint, request: { client_ref: string }) =>
      send(at, 'POST', 'quill/assessments/', request, checkAssessmentCreated, request.client_ref),
    assessment: (at: CentreEndpoint, id: string) =>
      get(at, `quill/assessments/${part(id)}/`, (data) => checkAssessmentStatus(data, now())),
    assessmentHistory: (at: CentreEndpoint, limit = 50) =>
      get(at, `quill/assessments/?limit=${limit}`, checkAssessmentList),
  };
}

type Check<T> = (data: unknown) => Checked<T>;

export type CentreApi = ReturnType<typeof centreApi>;
