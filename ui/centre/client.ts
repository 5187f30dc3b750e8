// Every exchange with the centre goes through `centreRequest`: it sends one JSON request through
// the host's relay (or, in the browser preview, directly) and turns whatever happens into either
// the answer's data or one normalised error code. Callers never see a transport exception.
import type { CentreAnswer, CentreCallOptions } from '../bridge/bridge';
import type { SectionKey } from '../../domain/package/types';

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
  return {
    ok: false,
    error: {
      code: String(code),
      message: String(message),
      status,
      ...(details ? { details } : {}),
    },
  };
}

export interface CentreRequest {
  /** The centre's API base address, ending in "/". */
  readonly base: string;
  readonly method: 'GET' | 'POST' | 'PUT';
  readonly path: string;
  readonly token?: string | null;
  readonly body?: unknown;
  readonly idempotencyKey?: string | null;
}

export async function centreRequest<T = unknown>(
  transport: CentreTransport,
  { base, method, path, token = null, body = null, idempotencyKey = null }: CentreRequest,
): Promise<CentreResult<T>> {
  const url = `${base}public/apps/${path}`;
  const idempotency = method === 'GET' ? null : (idempotencyKey ?? crypto.randomUUID());
  let answer: CentreAnswer;
  try {
    answer = await transport(method, url, { token, body, idempotency });
  } catch (reason) {
    return failedCallResult(reason);
  }
  return answerResult(answer) as CentreResult<T>;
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

const part = encodeURIComponent;

/** The named operations of the centre protocol, over one transport. */
export function centreApi(transport: CentreTransport) {
  const get = <T>({ base, token }: CentreEndpoint, path: string) =>
    centreRequest<T>(transport, { base, method: 'GET', path, token });
  const send = <T>(
    { base, token }: CentreEndpoint,
    method: 'POST' | 'PUT',
    path: string,
    body: unknown,
    idempotencyKey?: string,
  ) => centreRequest<T>(transport, { base, method, path, token, body, idempotencyKey });
  /** A call on a room attempt: the body carries the device id when the endpoint has one. */
  const act = <T>(
    at: CentreEndpoint,
    method: 'POST' | 'PUT',
    path: string,
    body: Record<string, unknown>,
  ) => send<T>(at, method, path, at.device ? { ...body, device_id: at.device } : body);

  return {
    room: (at: CentreEndpoint, code: string) => get(at, `ielts/rooms/${part(code)}/`),
    join: (at: CentreEndpoint, code: string, body: { feedback_language: string; name?: string }) =>
      act(at, 'POST', `ielts/rooms/${part(code)}/join/`, body),
    attempts: (at: CentreEndpoint) => get(at, 'ielts/attempts/'),
    attempt: (at: CentreEndpoint, id: string) => get(at, `ielts/attempts/${part(id)}/`),
    /** With the device id, so that a centre refuses another computer before it shows anything. */
    package: (at: CentreEndpoint, id: string) =>
      get(
        at,
        `ielts/attempts/${part(id)}/package/${at.device ? `?device_id=${part(at.device)}` : ''}`,
      ),
    startSection: (at: CentreEndpoint, id: string, section: SectionKey) =>
      act(at, 'POST', `ielts/attempts/${part(id)}/sections/${section}/start/`, {}),
    /**
     * `changedAt` (question number → ISO time on the centre's clock of its last change) lets a
     * centre judge answers that arrive after the section closed; it is left out when empty.
     */
    saveAnswers: (
      at: CentreEndpoint,
      id: string,
      section: SectionKey,
      answers: unknown,
      seq: number,
      changedAt?: Record<string, string>,
    ) =>
      act(at, 'PUT', `ielts/attempts/${part(id)}/answers/`, {
        section,
        answers,
        seq,
        ...(changedAt && Object.keys(changedAt).length > 0 ? { changed_at: changedAt } : {}),
      }),
    submitSection: (at: CentreEndpoint, id: string, section: SectionKey) =>
      act(at, 'POST', `ielts/attempts/${part(id)}/sections/${section}/submit/`, {}),
    submitAttempt: (at: CentreEndpoint, id: string) =>
      act(at, 'POST', `ielts/attempts/${part(id)}/submit/`, {}),
    /** The request's `client_ref` is its idempotency key, so a repeat finds the same assessment. */
    submitAssessment: (at: CentreEndpoint, request: { client_ref: string }) =>
      send(at, 'POST', 'quill/assessments/', request, request.client_ref),
    assessment: (at: CentreEndpoint, id: string) => get(at, `quill/assessments/${part(id)}/`),
    assessmentHistory: async (at: CentreEndpoint, limit = 50): Promise<CentreResult<unknown[]>> => {
      const result = await get(at, `quill/assessments/?limit=${limit}`);
      return result.ok ? { ok: true, data: listOf(result.data) } : result;
    },
  };
}

export type CentreApi = ReturnType<typeof centreApi>;

function listOf(data: unknown): unknown[] {
  if (Array.isArray(data)) return data;
  const holder = objectOrNull(data);
  if (Array.isArray(holder?.results)) return holder.results;
  if (Array.isArray(holder?.items)) return holder.items;
  return [];
}
