// Each injected fault, seen from a client over real sockets. Faults never touch the admin
// endpoints, so every test can clear what it set.
import http from 'node:http';
import { afterAll, afterEach, beforeAll, describe, expect, test } from 'vitest';
import { codeOf, request, startTestCentre, type TestCentre } from './test-support';

let centre: TestCentre;
let token: string;
const ATTEMPTS = '/public/apps/ielts/attempts/';

beforeAll(async () => {
  centre = await startTestCentre();
  token = (await centre.candidate()).token;
});
afterEach(async () => {
  await centre.admin('DELETE', 'faults');
});
afterAll(async () => {
  await centre.stop();
});

const list = () => request(centre.running.port, 'GET', ATTEMPTS, { token });
const outcome = (promise: Promise<{ status: number }>) =>
  promise.then(
    (a) => a.status,
    (error: NodeJS.ErrnoException) => error.code ?? 'error',
  );

/** A GET that gives up after `limitMs` without an answer. */
function getWithLimit(path: string, limitMs: number): Promise<string | number> {
  return new Promise((resolve) => {
    const req = http.request(
      {
        host: '127.0.0.1',
        port: centre.running.port,
        path,
        agent: false,
        headers: { Authorization: `Bearer ${token}` },
      },
      (res) => {
        res.resume();
        res.on('end', () => resolve(res.statusCode!));
      },
    );
    req.setTimeout(limitMs, () => {
      resolve('no_answer');
      req.destroy();
    });
    req.on('error', (e: NodeJS.ErrnoException) => resolve(e.code ?? 'error'));
    req.end();
  });
}

describe('faults', () => {
  test.each([
    [429, 'rate limited'],
    [503, 'unavailable'],
  ])('status %i for the next two calls, then normal answers', async (status) => {
    await centre.admin('POST', 'faults', { kind: 'status', status, count: 2 });
    const first = await list();
    expect([first.status, codeOf(first)]).toEqual([status, undefined]);
    expect((await list()).status).toBe(status);
    expect((await list()).status).toBe(200);
  });

  test('a browser preflight passes by; the fault meets the call that follows it', async () => {
    await centre.admin('POST', 'faults', { kind: 'status', status: 503 });
    const preflight = await request(centre.running.port, 'OPTIONS', ATTEMPTS, {
      headers: { Origin: 'http://127.0.0.1:5173', 'Access-Control-Request-Method': 'GET' },
    });
    expect(preflight.status).toBe(204);
    expect((await list()).status).toBe(503);
    expect((await list()).status).toBe(200);
  });

  test.each([
    ['drop', 'ECONNRESET'],
    ['refuse', 'ECONNRESET'],
  ])('%s cuts the connection once', async (kind, code) => {
    await centre.admin('POST', 'faults', { kind });
    expect(await outcome(list())).toBe(code);
    expect(await outcome(list())).toBe(200);
  });

  test('drop reads the request first: a PUT body is taken, then the connection is cut', async () => {
    await centre.admin('POST', 'faults', { kind: 'drop', path_prefix: ATTEMPTS });
    const put = request(centre.running.port, 'PUT', `${ATTEMPTS}x/answers/`, {
      token,
      body: { section: 'listening', answers: { '1': 'a'.repeat(50_000) }, seq: 1 },
    });
    expect(await outcome(put)).toBe('ECONNRESET');
  });

  test('hang accepts the request and never answers', async () => {
    await centre.admin('POST', 'faults', { kind: 'hang' });
    expect(await getWithLimit(ATTEMPTS, 700)).toBe('no_answer');
    expect(await getWithLimit(ATTEMPTS, 5000)).toBe(200);
  });

  test('delay holds an answer back while other paths answer at once', async () => {
    await centre.admin('POST', 'faults', {
      kind: 'delay',
      ms: 1500,
      path_prefix: '/public/apps/quill/',
    });
    const order: string[] = [];
    const slow = request(centre.running.port, 'GET', '/public/apps/quill/assessments/?limit=1', {
      token,
    }).then((a) => order.push(`quill ${a.status}`));
    const fast = list().then((a) => order.push(`attempts ${a.status}`));
    await Promise.all([slow, fast]);
    expect(order).toEqual(['attempts 200', 'quill 200']);
  });

  test('a fault scoped to a prefix leaves other paths alone', async () => {
    await centre.admin('POST', 'faults', {
      kind: 'status',
      status: 500,
      path_prefix: '/public/apps/quill/',
      count: -1,
    });
    expect((await list()).status).toBe(200);
    expect(
      (await request(centre.running.port, 'GET', '/public/apps/quill/assessments/', { token }))
        .status,
    ).toBe(500);
    expect(
      (await request(centre.running.port, 'GET', '/public/apps/quill/assessments/', { token }))
        .status,
    ).toBe(500);
  });

  test('offline refuses every connection for the period, then the centre is back', async () => {
    await centre.admin('POST', 'faults', { kind: 'offline', ms: 600 });
    expect(await outcome(list())).toBe('ECONNRESET');
    let back: string | number = 'not yet';
    for (let i = 0; i < 50 && back !== 200; i += 1) {
      await new Promise((resolve) => setTimeout(resolve, 100));
      back = await outcome(list());
    }
    expect(back).toBe(200);
  });

  test.each([
    [{ kind: 'flood' }],
    [{ kind: 'status', status: 404 }],
    [{ kind: 'delay' }],
    [{ kind: 'offline', ms: 0 }],
    [{ kind: 'drop', count: 0 }],
  ])('a malformed fault %j is refused', async (body) => {
    const answer = await request(centre.running.port, 'POST', '/admin/faults', {
      token: centre.running.adminSecret,
      body,
    });
    expect([answer.status, codeOf(answer)]).toEqual([400, 'validation_error']);
  });
});
