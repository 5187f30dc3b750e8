// The candidate-facing endpoints under "public/apps/". Each endpoint answers in one fixed
// envelope, chosen so that every form the protocol allows is in use somewhere:
//
// | Endpoint                                   | Success               | Failure                           |
// |--------------------------------------------|-----------------------|-----------------------------------|
// | GET  ielts/rooms/{code}/                   | {success, data}       | {code, message}                   |
// | POST ielts/rooms/{code}/join/              | {success, data}       | {success:false, error:{code,...}} |
// | GET  ielts/attempts/                       | bare {results}        | {code, message}                   |
// | GET  ielts/attempts/{id}/                  | bare attempt          | {error: code, message}            |
// | GET  ielts/attempts/{id}/package/          | {success, data}       | {success:false, error:{code,...}} |
// | POST ielts/attempts/{id}/sections/{s}/start/  | {success, data}    | {success:false, error:{code,...}} |
// | PUT  ielts/attempts/{id}/answers/          | {success, data}       | refusals: status 200 with {success:false, error}; others {code, detail} |
// | POST ielts/attempts/{id}/sections/{s}/submit/ | bare {attempt}     | {code, message}                   |
// | POST ielts/attempts/{id}/submit/           | bare {attempt}        | {code, detail}                    |
// | POST quill/assessments/                    | {success, data}       | {success:false, error:{code,...}} |
// | GET  quill/assessments/?limit=             | {success, data:{results}} | {code, message}               |
// | GET  quill/assessments/{id}/               | bare document status  | {error: code, message}            |
//
// Per-field problems add an `errors` object to whichever form the endpoint uses.
//
// The calls acting on an attempt (join, start, answers, the two hand-ins) may carry `device_id`
// in their body, and the package read in its query (`?device_id=`); a call from another computer
// than the one the attempt is bound to is refused with 409 `other_device` in the endpoint's
// failure form (for answers: status 200 with success false).
import type { CandidateRow } from './storage';
import type { Centre } from './rules';
import {
  CentreFailure,
  type ErrorForm,
  fail,
  failureBody,
  successBody,
  type SuccessForm,
} from './replies';

export interface ApiRequest {
  method: string;
  /** The base address the request came in on; media links point back to it. */
  base: string;
  /** Decoded path segments after "public/apps/". */
  segments: string[];
  query: URLSearchParams;
  body: () => Promise<Record<string, unknown>>;
  candidate: () => CandidateRow;
  idempotencyKey: string | null;
}

export interface ApiAnswer {
  status: number;
  data: unknown;
}

interface Route {
  method: string;
  pattern: string[];
  success: SuccessForm;
  failure: ErrorForm;
  /** Refusals (409) travel as status 200 with `success: false`, a form clients must read. */
  refusalsAsOk?: boolean;
  run: (
    centre: Centre,
    req: ApiRequest,
    params: Record<string, string>,
  ) => Promise<ApiAnswer> | ApiAnswer;
}

const ok = (data: unknown, status = 200): ApiAnswer => ({ status, data });

/** A query's `device_id` as a body would carry it: absent, one text, or several (refused). */
function deviceQuery(query: URLSearchParams): Record<string, unknown> {
  const given = query.getAll('device_id');
  if (given.length === 0) return {};
  return { device_id: given.length === 1 ? given[0] : given };
}

const ROUTES: Route[] = [
  {
    method: 'GET',
    pattern: ['ielts', 'rooms', ':code'],
    success: 'wrapped',
    failure: 'code',
    run: (c, r, p) => ok(c.lookup(p.code!, r.candidate())),
  },
  {
    method: 'POST',
    pattern: ['ielts', 'rooms', ':code', 'join'],
    success: 'wrapped',
    failure: 'error_object',
    run: async (c, r, p) => {
      const candidate = r.candidate();
      return ok({ attempt: c.join(p.code!, candidate, await r.body()) });
    },
  },
  {
    method: 'GET',
    pattern: ['ielts', 'attempts'],
    success: 'bare',
    failure: 'code',
    run: (c, r) => ok({ results: c.attemptsOf(r.candidate()) }),
  },
  {
    method: 'GET',
    pattern: ['ielts', 'attempts', ':id'],
    success: 'bare',
    failure: 'error_text',
    run: (c, r, p) => {
      c.requireAttempt(p.id!, r.candidate());
      return ok(c.attemptView(p.id!));
    },
  },
  {
    method: 'GET',
    pattern: ['ielts', 'attempts', ':id', 'package'],
    success: 'wrapped',
    failure: 'error_object',
    run: (c, r, p) => {
      const candidate = r.candidate();
      return ok(c.packageOf(p.id!, candidate, r.base, deviceQuery(r.query)));
    },
  },
  {
    method: 'POST',
    pattern: ['ielts', 'attempts', ':id', 'sections', ':section', 'start'],
    success: 'wrapped',
    failure: 'error_object',
    run: async (c, r, p) => {
      const candidate = r.candidate();
      return ok(c.startSection(p.id!, candidate, p.section!, r.base, await r.body()));
    },
  },
  {
    method: 'PUT',
    pattern: ['ielts', 'attempts', ':id', 'answers'],
    success: 'wrapped',
    failure: 'code_detail',
    refusalsAsOk: true,
    run: async (c, r, p) => {
      const candidate = r.candidate();
      return ok(c.saveAnswers(p.id!, candidate, await r.body()));
    },
  },
  {
    method: 'POST',
    pattern: ['ielts', 'attempts', ':id', 'sections', ':section', 'submit'],
    success: 'bare',
    failure: 'code',
    run: async (c, r, p) => {
      const candidate = r.candidate();
      return ok(c.submitSection(p.id!, candidate, p.section!, await r.body()));
    },
  },
  {
    method: 'POST',
    pattern: ['ielts', 'attempts', ':id', 'submit'],
    success: 'bare',
    failure: 'code_detail',
    run: async (c, r, p) => {
      const candidate = r.candidate();
      return ok(c.submitAttempt(p.id!, candidate, await r.body()));
    },
  },
  {
    method: 'POST',
    pattern: ['quill', 'assessments'],
    success: 'wrapped',
    failure: 'error_object',
    run: async (c, r) => {
      const candidate = r.candidate();
      return ok(c.assessments.submit(candidate, await r.body(), r.idempotencyKey), 201);
    },
  },
  {
    method: 'GET',
    pattern: ['quill', 'assessments'],
    success: 'wrapped',
    failure: 'code',
    run: (c, r) => {
      const text = r.query.get('limit') ?? '50';
      const limit = /^\d{1,4}$/.test(text) ? Number(text) : NaN;
      if (!(limit >= 1 && limit <= 500))
        fail(400, 'validation_error', { limit: ['A whole number from 1 to 500.'] });
      return ok({ results: c.assessments.history(r.candidate(), limit) });
    },
  },
  {
    method: 'GET',
    pattern: ['quill', 'assessments', ':id'],
    success: 'bare',
    failure: 'error_text',
    run: (c, r, p) => ok(c.assessments.get(p.id!, r.candidate())),
  },
];

export interface RouteMatch {
  route: Route;
  params: Record<string, string>;
}

/** The route for a method and path, or null; `pathKnown` tells a wrong method from an unknown path. */
export function matchRoute(
  method: string,
  segments: string[],
): { match: RouteMatch | null; pathKnown: boolean } {
  let pathKnown = false;
  for (const route of ROUTES) {
    if (route.pattern.length !== segments.length) continue;
    const params: Record<string, string> = {};
    const fits = route.pattern.every((part, i) => {
      if (part.startsWith(':')) {
        params[part.slice(1)] = segments[i]!;
        return segments[i] !== '';
      }
      return part === segments[i];
    });
    if (!fits) continue;
    pathKnown = true;
    if (route.method === method) return { match: { route, params }, pathKnown };
  }
  return { match: null, pathKnown };
}

export async function runRoute(
  centre: Centre,
  req: ApiRequest,
  match: RouteMatch,
): Promise<{ status: number; body: unknown }> {
  const { route, params } = match;
  try {
    const answer = await route.run(centre, req, params);
    return { status: answer.status, body: successBody(route.success, answer.data) };
  } catch (error) {
    if (!(error instanceof CentreFailure)) throw error;
    if (route.refusalsAsOk && error.status === 409)
      return { status: 200, body: failureBody('error_object', error) };
    return { status: error.status, body: failureBody(route.failure, error) };
  }
}
