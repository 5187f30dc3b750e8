import { afterEach, describe, expect, test, vi } from 'vitest';
import { createBrowserBridge, type CentreAnswer, type CentreCallOptions } from '../bridge/bridge';
import { en } from '../i18n/catalogues/en';
import { ru } from '../i18n/catalogues/ru';
import {
  answerResult,
  centreApi,
  centreRequest,
  failedCallResult,
  isTransient,
  type CentreTransport,
} from './client';
import { errorMessage } from './errors';

describe('building the result from an answer', () => {
  test.each([
    [
      '404 with a code of its own',
      { status: 404, body: { code: 'room_not_found' } },
      { ok: false, error: { code: 'room_not_found', message: '', status: 404 } },
    ],
    [
      '404 with an empty body',
      { status: 404, body: null },
      { ok: false, error: { code: 'not_a_centre', message: '', status: 404 } },
    ],
    [
      '200 with success false and an error object',
      {
        status: 200,
        body: { success: false, error: { code: 'section_closed', message: 'Closed at 10:30' } },
      },
      { ok: false, error: { code: 'section_closed', message: 'Closed at 10:30', status: 200 } },
    ],
    [
      'wrapped data',
      { status: 200, body: { success: true, data: { attempt: { id: 'a1' } } } },
      { ok: true, data: { attempt: { id: 'a1' } } },
    ],
    [
      'bare data',
      { status: 200, body: { attempt: { id: 'a1' } } },
      { ok: true, data: { attempt: { id: 'a1' } } },
    ],
    [
      'data null falls back to the whole body',
      { status: 201, body: { success: true, data: null } },
      { ok: true, data: { success: true, data: null } },
    ],
    ['a list as the body', { status: 200, body: [1, 2] }, { ok: true, data: [1, 2] }],
    [
      '503 without a body',
      { status: 503, body: null },
      { ok: false, error: { code: 'server_error', message: '', status: 503 } },
    ],
    [
      '429 without a code',
      { status: 429, body: {} },
      { ok: false, error: { code: 'rate_limited', message: '', status: 429 } },
    ],
    [
      '2xx without a JSON body',
      { status: 204, body: null },
      { ok: false, error: { code: 'unknown', message: '', status: 204 } },
    ],
    [
      'error as a text, message from detail',
      {
        status: 400,
        body: {
          error: 'validation_error',
          detail: 'seq must be a number',
          errors: { seq: ['required'] },
        },
      },
      {
        ok: false,
        error: {
          code: 'validation_error',
          message: 'seq must be a number',
          status: 400,
          details: { seq: ['required'] },
        },
      },
    ],
    [
      'a top-level code wins over the error object, values turned into text',
      { status: 409, body: { code: 7, message: 12, error: { code: 'other', message: 'no' } } },
      { ok: false, error: { code: '7', message: '12', status: 409 } },
    ],
    [
      'errors that are not an object are left out',
      { status: 422, body: { code: 'name_required', errors: ['name'] } },
      { ok: false, error: { code: 'name_required', message: '', status: 422 } },
    ],
    [
      'a text body on a 500',
      { status: 500, body: 'Internal Server Error' },
      { ok: false, error: { code: 'server_error', message: '', status: 500 } },
    ],
  ])('%s', (_name, answer, expected) => {
    expect(answerResult(answer as CentreAnswer)).toEqual(expected);
  });

  test.each([
    ['timeout', 'timeout'],
    ['insecure_url', 'insecure_url'],
    ['bad_url', 'bad_url'],
    ['network', 'network'],
    ['host_failure_500', 'network'],
    [new TypeError('Failed to fetch'), 'network'],
    [undefined, 'network'],
  ])('a call failing with %s gives %s and status 0', (reason, code) => {
    expect(failedCallResult(reason)).toEqual({
      ok: false,
      error: { code, message: '', status: 0 },
    });
  });

  test('the transient codes are the passing failures', () => {
    expect(
      ['network', 'timeout', 'server_error', 'rate_limited'].every((c) => isTransient(c)),
    ).toBe(true);
    expect(isTransient({ code: 'section_closed', message: '', status: 409 })).toBe(false);
  });
});

describe('requests', () => {
  function recorder(
    answer: CentreAnswer | Error = { status: 200, body: { success: true, data: {} } },
  ) {
    const calls: { method: string; url: string; options: CentreCallOptions }[] = [];
    const transport: CentreTransport = async (method, url, options) => {
      calls.push({ method, url, options });
      if (answer instanceof Error) throw answer;
      return answer;
    };
    return { calls, api: centreApi(transport), transport };
  }
  const at = { base: 'https://centre.example/api/', token: 'T0KEN' };

  test('every operation reaches its address with its method and body', async () => {
    const { calls, api } = recorder();
    await api.room(at, 'KL-4827');
    await api.join(at, 'KL-4827', { feedback_language: 'uz', name: 'Aziza' });
    await api.attempts(at);
    await api.attempt(at, 'a/1');
    await api.package(at, 'a1');
    await api.startSection(at, 'a1', 'listening');
    await api.saveAnswers(at, 'a1', 'reading', { q1: 'B' }, 7);
    await api.submitSection(at, 'a1', 'writing');
    await api.submitAttempt(at, 'a1');
    await api.submitAssessment(at, { client_ref: 'ref-1' });
    await api.assessment(at, 'as 9');
    await api.assessmentHistory(at);
    const base = 'https://centre.example/api/public/apps/';
    expect(calls.map((c) => [c.method, c.url.slice(base.length), c.options.body])).toEqual([
      ['GET', 'ielts/rooms/KL-4827/', null],
      ['POST', 'ielts/rooms/KL-4827/join/', { feedback_language: 'uz', name: 'Aziza' }],
      ['GET', 'ielts/attempts/', null],
      ['GET', 'ielts/attempts/a%2F1/', null],
      ['GET', 'ielts/attempts/a1/package/', null],
      ['POST', 'ielts/attempts/a1/sections/listening/start/', {}],
      ['PUT', 'ielts/attempts/a1/answers/', { section: 'reading', answers: { q1: 'B' }, seq: 7 }],
      ['POST', 'ielts/attempts/a1/sections/writing/submit/', {}],
      ['POST', 'ielts/attempts/a1/submit/', {}],
      ['POST', 'quill/assessments/', { client_ref: 'ref-1' }],
      ['GET', 'quill/assessments/as%209/', null],
      ['GET', 'quill/assessments/?limit=50', null],
    ]);
    expect(calls.every((c) => c.options.token === 'T0KEN')).toBe(true);
  });

  test('GET carries no idempotency key; two POSTs carry two different ones; the assessment its client_ref', async () => {
    const { calls, api } = recorder();
    await api.attempt(at, 'a1');
    await api.submitAttempt(at, 'a1');
    await api.submitAttempt(at, 'a1');
    await api.submitAssessment(at, { client_ref: 'ref-1' });
    await api.submitAssessment(at, { client_ref: 'ref-1' });
    const keys = calls.map((c) => c.options.idempotency);
    expect(keys[0]).toBeNull();
    expect(keys[1]).toMatch(
      /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/,
    );
    expect(keys[2]).not.toBe(keys[1]);
    expect(keys.slice(3)).toEqual(['ref-1', 'ref-1']);
  });

  test('a thrown transport failure comes back as a result, never as an exception', async () => {
    const { transport } = recorder(new Error('boom'));
    await expect(
      centreRequest(transport, { base: at.base, method: 'POST', path: 'x/' }),
    ).resolves.toEqual({
      ok: false,
      error: { code: 'network', message: '', status: 0 },
    });
  });

  test.each([
    [[{ id: 1 }], [{ id: 1 }]],
    [{ results: [{ id: 2 }] }, [{ id: 2 }]],
    [{ items: [{ id: 3 }] }, [{ id: 3 }]],
    [{ results: 'no', items: null }, []],
  ])('the assessment history of %j is %j', async (data, list) => {
    const { api } = recorder({ status: 200, body: { success: true, data } });
    await expect(api.assessmentHistory(at, 5)).resolves.toEqual({ ok: true, data: list });
  });
});

describe('direct requests without a host', () => {
  afterEach(() => {
    vi.useRealTimers();
    vi.unstubAllGlobals();
  });

  test('an answer that has not come after 40 seconds is abandoned as timeout', async () => {
    vi.useFakeTimers();
    const seen: RequestInit[] = [];
    vi.stubGlobal('fetch', (_url: string, init: RequestInit) => {
      seen.push(init);
      return new Promise((_resolve, reject) => {
        init.signal?.addEventListener('abort', () =>
          reject(new DOMException('aborted', 'AbortError')),
        );
      });
    });
    const api = centreApi(createBrowserBridge().centre);
    let settled: unknown = 'pending';
    void api
      .attempts({ base: 'http://centre.localhost:8765/', token: 'abc' })
      .then((r) => (settled = r));
    await vi.advanceTimersByTimeAsync(39_900);
    expect(settled).toBe('pending');
    await vi.advanceTimersByTimeAsync(200);
    expect(settled).toEqual({ ok: false, error: { code: 'timeout', message: '', status: 0 } });
    expect(seen[0]?.headers).toEqual({ Accept: 'application/json', Authorization: 'Bearer abc' });
  });

  test('a refused connection is network; the headers of a body-carrying call', async () => {
    const seen: RequestInit[] = [];
    vi.stubGlobal('fetch', async (_url: string, init: RequestInit) => {
      seen.push(init);
      throw new TypeError('Failed to fetch');
    });
    const api = centreApi(createBrowserBridge().centre);
    const result = await api.submitAttempt(
      { base: 'http://centre.localhost:1/', token: 'abc' },
      'a1',
    );
    expect(result).toEqual({ ok: false, error: { code: 'network', message: '', status: 0 } });
    expect(seen[0]?.headers).toMatchObject({
      'Content-Type': 'application/json',
      'Idempotency-Key': expect.any(String),
    });
    expect(seen[0]?.body).toBe('{}');
  });
});

describe('error messages', () => {
  test.each([
    ['room_not_found', en.errors.room_not_found],
    [{ code: 'timeout', message: 'ignored', status: 0 }, en.errors.timeout],
    ['no_such_code', en.errors.unknown],
    ['', en.errors.unknown],
    [null, en.errors.unknown],
    ['toString', en.errors.unknown],
  ])('%j reads %s', (error, text) => {
    expect(errorMessage(en, error)).toBe(text);
  });

  test('every catalogue has a text for every code', () => {
    expect(Object.keys(ru.errors).sort()).toEqual(Object.keys(en.errors).sort());
    expect(errorMessage(ru, 'not_a_centre')).toBe(ru.errors.not_a_centre);
  });
});

describe('every answer is checked before a caller sees it', () => {
  const at = { base: 'https://c/', token: 't' };
  const answering =
    (body: unknown, status = 200): CentreTransport =>
    async () => ({ status, body });

  test.each([
    ['room', (api: Api) => api.room(at, 'KL-4827'), { room: null, can_join: true }],
    ['join', (api: Api) => api.join(at, 'KL-4827', { feedback_language: 'en' }), { attempt: 1 }],
    ['attempts', (api: Api) => api.attempts(at), { results: 'all' }],
    ['attempt', (api: Api) => api.attempt(at, 'a1'), { id: 'a1' }],
    ['package', (api: Api) => api.package(at, 'a1'), { attempt: null, sections: [] }],
    ['start', (api: Api) => api.startSection(at, 'a1', 'reading'), { attempt: null }],
    ['answers', (api: Api) => api.saveAnswers(at, 'a1', 'reading', {}, 1), { seq: 'one' }],
    ['section hand-in', (api: Api) => api.submitSection(at, 'a1', 'reading'), {}],
    ['whole hand-in', (api: Api) => api.submitAttempt(at, 'a1'), { attempt: [] }],
    ['assessment', (api: Api) => api.submitAssessment(at, { client_ref: 'r' }), { id: null }],
    [
      'assessment status',
      (api: Api) => api.assessment(at, 'x'),
      { status: 'done', result: { overall: { band: 12 } } },
    ],
    ['assessment list', (api: Api) => api.assessmentHistory(at), { results: [1, 2] }],
  ])('%s: a malformed answer is bad_answer with the field named', async (_name, call, data) => {
    const result = await call(centreApi(answering({ success: true, data })));
    expect(result.ok).toBe(false);
    if (!result.ok) {
      expect([result.error.code, result.error.status]).toEqual(['bad_answer', 200]);
      expect(result.error.message).not.toBe('');
    }
  });

  test('a refused upload with an unusable list of refused questions is bad_answer', async () => {
    const body = { success: false, error: { code: 'section_closed' }, errors: { refused: 'all' } };
    const result = await centreApi(answering(body)).saveAnswers(at, 'a1', 'reading', {}, 1);
    expect(!result.ok && result.error.code).toBe('bad_answer');
    const listed = { ...body, errors: { refused: ['2'] } };
    const kept = await centreApi(answering(listed)).saveAnswers(at, 'a1', 'reading', {}, 1);
    expect(!kept.ok && kept.error).toMatchObject({
      code: 'section_closed',
      details: { refused: ['2'] },
    });
  });

  test('a failure code that is no short plain word is bad_answer', async () => {
    for (const code of ['x'.repeat(65), 'a\ud800', 'two\nlines']) {
      expect(answerResult({ status: 409, body: { code } })).toMatchObject({
        ok: false,
        error: { code: 'bad_answer', status: 409 },
      });
    }
  });

  test('a lone surrogate in an id is sent replaced, never thrown', async () => {
    const urls: string[] = [];
    const api = centreApi(async (_m, url) => {
      urls.push(url);
      return { status: 404, body: { error: 'not_found' } };
    });
    await expect(api.attempt(at, 'a\ud800')).resolves.toMatchObject({ ok: false });
    expect(urls).toEqual(['https://c/public/apps/ielts/attempts/a%EF%BF%BD/']);
  });
});

type Api = ReturnType<typeof centreApi>;
