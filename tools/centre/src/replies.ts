// The answer envelopes. The protocol allows several forms for successes and failures, and the
// application must read them all, so the centre uses each of them somewhere; which endpoint uses
// which is listed in the table at the top of protocol.ts.
import type { Checked } from '../../../domain/protocol/check';
import type { ServerResponse } from 'node:http';

export type SuccessForm = 'wrapped' | 'bare';
/**
 * `code`: {code, message}; `code_detail`: {code, detail}; `error_object`: {success: false,
 * error: {code, message}}; `error_text`: {error: code, message}.
 */
export type ErrorForm = 'code' | 'code_detail' | 'error_object' | 'error_text';

export const MESSAGES: Record<string, string> = {
  unauthorized: 'A valid access token is needed.',
  forbidden: 'Not allowed.',
  room_not_found: 'No room has this code.',
  room_not_open: 'The room is not open for joining.',
  not_invited: 'You are not on this room’s list.',
  name_required: 'Your full name is needed to join this room.',
  section_order: 'Sections must be sat in order.',
  section_closed: 'This section no longer takes answers.',
  section_not_in_room: 'The room has no such section.',
  section_not_started: 'This section was never started.',
  attempt_submitted: 'This attempt is already handed in.',
  other_device: 'This attempt is being sat on another computer.',
  attempt_not_found: 'No attempt has this id.',
  not_found: 'Not found.',
  validation_error: 'The request was malformed.',
  text_too_short: 'The text is too short to assess.',
  link_expired: 'This download link has expired.',
  rate_limited: 'Too many requests.',
  server_error: 'The centre had a problem.',
  payload_too_large: 'The request is too large.',
};

export class CentreFailure extends Error {
  constructor(
    readonly status: number,
    readonly code: string,
    readonly details?: Record<string, string[]>,
  ) {
    super(code);
  }
}

export function fail(status: number, code: string, details?: Record<string, string[]>): never {
  throw new CentreFailure(status, code, details);
}

export function sendJson(
  res: ServerResponse,
  status: number,
  body: unknown,
  headers: Record<string, string> = {},
): void {
  const text = JSON.stringify(body);
  res.writeHead(status, {
    'Content-Type': 'application/json; charset=utf-8',
    'Cache-Control': 'no-store',
    ...headers,
  });
  res.end(text);
}

export function successBody(form: SuccessForm, data: unknown): unknown {
  return form === 'wrapped' ? { success: true, data } : data;
}

export function failureBody(form: ErrorForm, failure: CentreFailure): Record<string, unknown> {
  const message = MESSAGES[failure.code] ?? '';
  let body: Record<string, unknown>;
  switch (form) {
    case 'code':
      body = { code: failure.code, message };
      break;
    case 'code_detail':
      body = { code: failure.code, detail: message };
      break;
    case 'error_object':
      body = { success: false, error: { code: failure.code, message } };
      break;
    case 'error_text':
      body = { error: failure.code, message };
      break;
  }
  if (failure.details) body.errors = failure.details;
  return body;
}

/**
 * A request body as the protocol's checks read it; a malformed one is refused with every field's
 * problem in `errors`.
 */
export function valid<T>(result: Checked<T>): T {
  if (result.ok) return result.value;
  const problems = result.problems ?? { [result.field || 'body']: result.problem };
  return fail(
    400,
    'validation_error',
    Object.fromEntries(Object.entries(problems).map(([field, problem]) => [field, [problem]])),
  );
}
