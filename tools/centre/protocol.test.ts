// The protocol's edges over real HTTP: envelopes, tokens, CORS, the admin door, media links,
// Writing assessments, the self-test's read, and a restart on the same database.
import http from 'node:http';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import {
  codeOf,
  dataOf,
  request,
  startTestCentre,
  type Json,
  type TestCentre,
} from './test-support';

let centre: TestCentre;
let token: string;
const CODE = 'KL-2001';

beforeAll(async () => {
  centre = await startTestCentre();
  await centre.room({ code: CODE, ...(await centre.openWindow()) });
  token = (await centre.candidate('Envelope Tester')).token;
});
afterAll(async () => {
  await centre.stop();
});

async function newAttempt(code = CODE) {
  const who = await centre.candidate();
  const attempt = dataOf(
    await centre.api('POST', `ielts/rooms/${code}/join/`, { token: who.token, body: {} }),
  ).attempt;
  return { id: attempt.id as string, token: who.token };
}

describe('envelopes', () => {
  test.each([
    ['room lookup', 'GET', `ielts/rooms/${CODE}/`, 'wrapped'],
    ['attempts list', 'GET', 'ielts/attempts/', 'bare'],
    ['assessment history', 'GET', 'quill/assessments/?limit=5', 'wrapped'],
  ])('%s succeeds %s', async (_label, method, path, form) => {
    const answer = await centre.api(method, path, { token });
    expect(answer.status).toBe(200);
    expect(answer.headers['content-type']).toMatch(/^application\/json/);
    if (form === 'wrapped') expect(answer.body.success).toBe(true);
    else expect(answer.body).not.toHaveProperty('success');
  });

  test.each([
    [
      'top-level code and message',
      'GET',
      'ielts/rooms/KL-9999/',
      404,
      { code: 'room_not_found', message: expect.any(String) },
    ],
    [
      'an error object',
      'POST',
      'ielts/rooms/KL-9999/join/',
      404,
      { success: false, error: { code: 'room_not_found', message: expect.any(String) } },
    ],
    [
      'an error text',
      'GET',
      'ielts/attempts/no-such-id/',
      404,
      { error: 'not_found', message: expect.any(String) },
    ],
    [
      'top-level code and detail',
      'POST',
      'ielts/attempts/no-such-id/submit/',
      404,
      { code: 'not_found', detail: expect.any(String) },
    ],
  ])('failures come as %s', async (_label, method, path, status, body) => {
    const answer = await centre.api(method, path, {
      token,
      body: method === 'GET' ? undefined : {},
    });
    expect(answer.status).toBe(status);
    expect(answer.body).toEqual(body);
  });

  test('per-field problems come in errors', async () => {
    const { id, token: t } = await newAttempt();
    const answer = await centre.api('PUT', `ielts/attempts/${id}/answers/`, {
      token: t,
      body: { section: 'maths', answers: [], seq: -1 },
    });
    expect(answer.status).toBe(400);
    expect(answer.body.code).toBe('validation_error');
    expect(Object.keys(answer.body.errors).sort()).toEqual(['answers', 'section', 'seq']);
  });

  test.each([
    ['an unknown path', 'GET', 'nothing/here/', 404],
    ['a path without its final slash', 'GET', 'ielts/attempts', 404],
    ['a known path with another method', 'DELETE', 'ielts/attempts/', 405],
  ])('%s has no code, so it reads as no centre', async (_label, method, path, status) => {
    const answer = await centre.api(method, path, { token });
    expect(answer.status).toBe(status);
    expect(codeOf(answer)).toBeUndefined();
  });

  test('malformed JSON is a validation error', async () => {
    const answer = await new Promise<{ status: number; body: Json }>((resolve, reject) => {
      const req = http.request(
        {
          host: '127.0.0.1',
          port: centre.running.port,
          method: 'POST',
          path: `/public/apps/ielts/rooms/${CODE}/join/`,
          headers: { Authorization: `Bearer ${token}`, 'Content-Type': 'application/json' },
        },
        (res) => {
          let text = '';
          res.on('data', (c) => (text += c));
          res.on('end', () => resolve({ status: res.statusCode!, body: JSON.parse(text) }));
        },
      );
      req.on('error', reject);
      req.end('{"name": ');
    });
    expect([answer.status, answer.body.error.code]).toEqual([400, 'validation_error']);
  });
});

describe('tokens', () => {
  test.each([
    ['no header', {}],
    ['an unknown token', { Authorization: 'Bearer not-a-token' }],
    ['another scheme', { Authorization: `Basic ${'x'.repeat(10)}` }],
  ])('%s is refused with 401 unauthorized', async (_label, headers) => {
    const answer = await centre.api('GET', 'ielts/attempts/', { headers });
    expect([answer.status, codeOf(answer)]).toEqual([401, 'unauthorized']);
  });

  test("the self-test's read: GET ielts/attempts/ with the token lists the candidate's attempts", async () => {
    const { id, token: t } = await newAttempt();
    const answer = await centre.api('GET', 'ielts/attempts/', { token: t });
    expect(answer.status).toBe(200);
    expect(answer.body.results.map((a: { id: string }) => a.id)).toEqual([id]);
  });
});

describe('CORS', () => {
  test.each([
    ['http://127.0.0.1:5173', true],
    ['http://localhost:4173', true],
    ['http://localhost', true],
    ['https://evil.example', false],
    ['http://localhost.evil.example:80', false],
    ['null', false],
  ])('a preflight from %s', async (origin, allowed) => {
    const answer = await centre.api('OPTIONS', 'ielts/attempts/', {
      headers: {
        Origin: origin,
        'Access-Control-Request-Method': 'PUT',
        'Access-Control-Request-Headers': 'authorization,idempotency-key',
      },
    });
    if (allowed) {
      expect(answer.status).toBe(204);
      expect(answer.headers['access-control-allow-origin']).toBe(origin);
      expect(answer.headers['access-control-allow-headers']).toMatch(
        /Authorization.*Content-Type.*Idempotency-Key/,
      );
      expect(answer.headers['access-control-allow-methods']).toBe('GET, POST, PUT');
    } else {
      expect(answer.status).toBe(403);
      expect(answer.headers['access-control-allow-origin']).toBeUndefined();
    }
    const get = await centre.api('GET', 'ielts/attempts/', { token, headers: { Origin: origin } });
    expect(get.headers['access-control-allow-origin']).toBe(allowed ? origin : undefined);
  });
});

describe('admin', () => {
  test.each([
    ['no secret', undefined],
    ['a wrong secret', 'wrong-secret'],
    ['a candidate token', 'candidate'],
  ])('is refused with %s', async (_label, secret) => {
    const answer = await request(centre.running.port, 'POST', '/admin/candidates', {
      token: secret === 'candidate' ? token : secret,
      body: { name: 'Intruder' },
    });
    expect([answer.status, codeOf(answer)]).toEqual([403, 'forbidden']);
  });
});

describe('media links', () => {
  async function listeningLinks() {
    const { id, token: t } = await newAttempt();
    const pkg = dataOf(
      await centre.api('POST', `ielts/attempts/${id}/sections/listening/start/`, {
        token: t,
        body: {},
      }),
    ).package;
    return pkg.media as Record<string, { url: string; content_type: string }>;
  }
  const fetchLink = (url: string) => {
    const u = new URL(url);
    return request(Number(u.port), 'GET', u.pathname + u.search);
  };

  test('a link downloads the recording without a token', async () => {
    const link = (await listeningLinks())['part1.ogg']!;
    expect(link.url.startsWith(centre.running.base)).toBe(true);
    expect(link.content_type).toBe('audio/ogg');
    const answer = await fetchLink(link.url);
    expect(answer.status).toBe(200);
    expect(answer.headers['content-type']).toBe('audio/ogg');
    expect(answer.text.startsWith('OggS')).toBe(true);
  });

  test.each([
    [
      'a changed name',
      (u: URL) => (u.pathname = u.pathname.replace('part1.ogg', 'part2.ogg')),
      403,
      'forbidden',
    ],
    [
      'a changed expiry',
      (u: URL) =>
        u.searchParams.set('expires', String(Number(u.searchParams.get('expires')) + 3600)),
      403,
      'forbidden',
    ],
    [
      'a path outside the folder',
      (u: URL) => (u.pathname = u.pathname.replace('part1.ogg', '..%2F..%2Fpackage.json')),
      403,
      'forbidden',
    ],
    ['no signature', (u: URL) => u.searchParams.delete('sig'), 403, 'forbidden'],
  ])('%s is refused', async (_label, change, status, code) => {
    const u = new URL((await listeningLinks())['part1.ogg']!.url);
    change(u);
    const answer = await fetchLink(u.toString());
    expect([answer.status, codeOf(answer)]).toEqual([status, code]);
  });

  test('a link expires with the centre clock', async () => {
    const links = await listeningLinks();
    await centre.advance(3601);
    const answer = await fetchLink(links['part1.ogg']!.url);
    expect([answer.status, codeOf(answer)]).toEqual([410, 'link_expired']);
  });
});

describe('Writing assessments', () => {
  const essay =
    'Working from home saves time that people once spent travelling to the office every day. '.repeat(
      6,
    );
  const request = (clientRef: string, text = essay) => ({
    client_ref: clientRef,
    mode: 'full',
    exam: 'ielts_academic',
    task: 'task2',
    prompt: 'Discuss.',
    text,
    word_count: 90,
    time_limit_minutes: 60,
    feedback_language: 'en',
  });

  test('queued, then done after the delay; a repeat of the client_ref is the same assessment', async () => {
    await centre.admin('POST', 'assessment-delay', { ms: 2000 });
    const first = await centre.api('POST', 'quill/assessments/', {
      token,
      body: request('ref-1'),
      headers: { 'Idempotency-Key': 'ref-1' },
    });
    expect(first.status).toBe(201);
    const { id } = dataOf(first);
    const repeat = await centre.api('POST', 'quill/assessments/', {
      token,
      body: request('ref-1'),
    });
    expect(dataOf(repeat).id).toBe(id);
    const running = await centre.api('GET', `quill/assessments/${id}/`, { token });
    expect(['queued', 'running']).toContain(running.body.status);
    await centre.advance(3);
    const done = await centre.api('GET', `quill/assessments/${id}/`, { token });
    expect(done.body.status).toBe('done');
    expect(done.body.result).toMatchObject({
      task: 'task2',
      overall: { scale: 'ielts_band' },
      word_count: { count: 90, minimum: 250, ok: false },
    });
    expect(done.body.result.criteria.map((c: { key: string }) => c.key)).toContain('task_response');
    const history = dataOf(await centre.api('GET', 'quill/assessments/?limit=50', { token }));
    expect(history.results.map((a: { id: string }) => a.id)).toContain(id);
  });

  test('the same text gives the same marking', async () => {
    await centre.admin('POST', 'assessment-delay', { ms: 0 });
    const docs = [];
    for (const ref of ['same-a', 'same-b']) {
      const { id } = dataOf(
        await centre.api('POST', 'quill/assessments/', {
          token,
          body: request(ref, `${essay} i think alot of people don't agree.`),
        }),
      );
      const { created_at: _created, ...doc } = (
        await centre.api('GET', `quill/assessments/${id}/`, { token })
      ).body.result;
      docs.push(doc);
    }
    expect(docs[0]).toEqual(docs[1]);
    expect(docs[0].issues.map((i: { type: string }) => i.type)).toEqual(
      expect.arrayContaining(['spelling', 'grammar', 'style']),
    );
    for (const issue of docs[0].issues)
      expect(`${essay} i think alot of people don't agree.`).toContain(issue.quote);
  });

  test.each([
    ['a short text', request('short', 'Too short to assess.'), 422, 'text_too_short'],
    ['an unknown task', { ...request('bad-task'), task: 'task3' }, 400, 'validation_error'],
  ])('%s is refused', async (_label, body, status, code) => {
    const answer = await centre.api('POST', 'quill/assessments/', { token, body });
    expect([answer.status, codeOf(answer)]).toEqual([status, code]);
  });

  test('a daily limit refuses new assessments but not a repeat of one already made', async () => {
    const own = await centre.candidate();
    const first = dataOf(
      await centre.api('POST', 'quill/assessments/', {
        token: own.token,
        body: request('limit-1'),
      }),
    );
    await centre.admin('POST', 'assessment-limit', { per_day: 1 });
    try {
      const refused = await centre.api('POST', 'quill/assessments/', {
        token: own.token,
        body: request('limit-2'),
      });
      expect([refused.status, codeOf(refused)]).toEqual([403, 'assessment_limit_reached']);
      const repeat = await centre.api('POST', 'quill/assessments/', {
        token: own.token,
        body: request('limit-1'),
      });
      expect(dataOf(repeat).id).toBe(first.id);
      await centre.admin('POST', 'assessment-limit', { per_day: 2 });
      const raised = await centre.api('POST', 'quill/assessments/', {
        token: own.token,
        body: request('limit-3'),
      });
      expect(raised.status).toBe(201);
    } finally {
      await centre.admin('POST', 'assessment-limit', { per_day: null });
    }
  });

  test("another candidate's assessment is not found", async () => {
    const { id } = dataOf(
      await centre.api('POST', 'quill/assessments/', { token, body: request('private') }),
    );
    const stranger = await centre.candidate();
    const answer = await centre.api('GET', `quill/assessments/${id}/`, { token: stranger.token });
    expect([answer.status, codeOf(answer)]).toEqual([404, 'not_found']);
  });
});

describe('restart', () => {
  test('stopping and starting on the same database keeps the attempt, its answers and the token', async () => {
    const { id, token: t } = await newAttempt();
    await centre.api('POST', `ielts/attempts/${id}/sections/listening/start/`, {
      token: t,
      body: {},
    });
    await centre.api('PUT', `ielts/attempts/${id}/answers/`, {
      token: t,
      body: { section: 'listening', answers: { '3': 'river' }, seq: 4 },
    });
    const before = dataOf(await centre.api('GET', `ielts/attempts/${id}/`, { token: t }));
    await centre.restart();
    const pkg = dataOf(await centre.api('GET', `ielts/attempts/${id}/package/`, { token: t }));
    expect(pkg.answers.listening).toEqual({ '3': 'river' });
    expect(pkg.attempt.sections[0]).toMatchObject({
      state: 'in_progress',
      seq: 4,
      deadline: before.sections[0].deadline,
    });
    expect(pkg.sections.map((s: { section: string }) => s.section)).toEqual(['listening']);
  });
});
