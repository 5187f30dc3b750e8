// The tests' own fault proxy in front of the real reference centre: each fault does to a call
// what it says, what the centre stores follows (a refused, hung or failed upload stores nothing),
// the log keeps what was sent, and the media links the centre hands out lead back through the
// proxy. No window is needed; it runs with the real-window tests because the room scenarios
// there stand on it.
import http from 'node:http';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { startFaultProxy, type FaultProxy, type FaultRule } from '../faultProxy';
import { attemptIdIn, createRoom, newCandidate } from '../rooms';

let centre: RunningCentre;
let proxy: FaultProxy;
let token: string;
let attempt: string;

interface Reply {
  status: number | null;
  /** The socket error when the call got no answer (ECONNRESET, 'timeout', 'socket hang up' …). */
  error: string | null;
  body: unknown;
  bytes: number;
  ms: number;
}

/** One call through the proxy as the host's relay makes it: to 127.0.0.1, the name in Host. */
function call(
  method: string,
  path: string,
  body?: unknown,
  options: { timeoutMs?: number; agent?: http.Agent } = {},
): Promise<Reply> {
  const started = Date.now();
  const text = body === undefined ? undefined : JSON.stringify(body);
  return new Promise((done) => {
    const req = http.request(
      {
        host: '127.0.0.1',
        port: proxy.port,
        method,
        path,
        agent: options.agent ?? false,
        headers: {
          Host: `centre.localhost:${proxy.port}`,
          Authorization: `Bearer ${token}`,
          ...(text === undefined ? {} : { 'Content-Type': 'application/json' }),
        },
      },
      (res) => {
        const chunks: Buffer[] = [];
        res.on('data', (c: Buffer) => chunks.push(c));
        res.on('end', () => {
          const all = Buffer.concat(chunks);
          let parsed: unknown = null;
          if (String(res.headers['content-type']).includes('json'))
            parsed = JSON.parse(all.toString('utf8')) as unknown;
          done({
            status: res.statusCode ?? null,
            error: null,
            body: parsed,
            bytes: all.length,
            ms: Date.now() - started,
          });
        });
        res.on('error', (e) =>
          done({ status: null, error: e.message, body: null, bytes: 0, ms: Date.now() - started }),
        );
      },
    );
    if (options.timeoutMs)
      req.setTimeout(options.timeoutMs, () => req.destroy(new Error('timeout')));
    req.on('error', (e: NodeJS.ErrnoException) =>
      done({
        status: null,
        error: e.code ?? e.message,
        body: null,
        bytes: 0,
        ms: Date.now() - started,
      }),
    );
    req.end(text);
  });
}

const api = (rest: string) => `/public/apps/ielts/${rest}`;
let seq = 0;
const upload = (answer: string, extra: Partial<{ timeoutMs: number }> = {}) => {
  seq += 1;
  return call(
    'PUT',
    api(`attempts/${attempt}/answers/`),
    { section: 'listening', answers: { '1': answer }, seq },
    extra,
  );
};
const storedAnswer = async () =>
  (await centre.storedAttempt(attempt)).sections.find((s) => s.section === 'listening')?.answers[
    '1'
  ];

beforeAll(async () => {
  centre = await startCentre();
  proxy = await startFaultProxy(new URL(centre.base).port);
  await createRoom(centre, { code: 'KL-7301', sections: ['listening'] });
  token = (await newCandidate(centre, 'Proxy Check')).token;
  const joined = await call('POST', api('rooms/KL-7301/join/'), { feedback_language: 'en' });
  expect(joined.status).toBe(200);
  attempt = await attemptIdIn(centre, 'KL-7301');
  expect(
    (await call('POST', api(`attempts/${attempt}/sections/listening/start/`), {})).status,
  ).toBe(200);
});
afterAll(async () => {
  await proxy?.close();
  await centre?.stop();
});

describe('the fault proxy in front of the reference centre', () => {
  test('passes calls through, logs their bodies and answers, and leads the media links back through itself', async () => {
    proxy.pass();
    const from = proxy.log.length;
    const saved = await upload('storm');
    expect(saved.status).toBe(200);
    expect(await storedAnswer()).toBe('storm');
    const entry = proxy.log.slice(from).find((e) => e.method === 'PUT')!;
    expect(entry.path).toBe(api(`attempts/${attempt}/answers/`));
    expect(entry.outcome).toBe(200);
    expect(entry.body).toMatchObject({ section: 'listening', answers: { '1': 'storm' } });
    expect(entry.answer).toEqual(saved.body);

    const running = await call('GET', api(`attempts/${attempt}/package/`));
    expect(running.status).toBe(200);
    const media = (
      running.body as { data: { sections: { media: Record<string, { url: string }> }[] } }
    ).data.sections[0]!.media;
    const links = Object.values(media).map((m) => new URL(m.url));
    expect(links.length).toBeGreaterThan(0);
    for (const link of links) expect(link.host).toBe(`centre.localhost:${proxy.port}`);
    const first = links[0]!;
    const since = proxy.log.length;
    const file = await call('GET', first.pathname + first.search);
    expect(file.status).toBe(200);
    expect(file.bytes).toBeGreaterThan(1000);
    expect(proxy.log.slice(since).map((e) => e.path)).toEqual([first.pathname + first.search]);
  });

  // Each fault, for the answers only: the upload gets what the fault says, the centre keeps
  // the answer it had, and a call to another path still passes.
  const cases: { name: string; rule: FaultRule; expected: Partial<Reply> }[] = [
    { name: 'refuse', rule: { kind: 'refuse', path: '/answers/' }, expected: { status: null } },
    {
      name: 'status 503',
      rule: { kind: 'status', path: '/answers/', status: 503 },
      expected: { status: 503, error: null },
    },
    {
      name: 'status 429',
      rule: { kind: 'status', path: /\/answers\/$/, methods: ['PUT'], status: 429 },
      expected: { status: 429, error: null },
    },
  ];
  test.each(cases)('$name: the upload fails, nothing is stored', async ({ rule, expected }) => {
    proxy.set(rule);
    const before = await storedAnswer();
    const reply = await upload(`changed ${seq}`);
    expect(reply).toMatchObject(expected);
    if (expected.status === null) expect(reply.error).toMatch(/ECONNRESET|socket hang up/);
    expect(await storedAnswer()).toBe(before);
    expect((await call('GET', api(`attempts/${attempt}/`))).status).toBe(200);
    expect(proxy.log.at(-2)?.fault).toBe(rule.kind);
    proxy.pass();
  });

  test('refuse with no filter resets every connection before it is read', async () => {
    proxy.set({ kind: 'refuse' });
    const reply = await call('GET', api('attempts/'));
    expect(reply.status).toBeNull();
    expect(reply.error).toMatch(/ECONNRESET|socket hang up/);
    expect(proxy.log.at(-1)).toMatchObject({ method: '', outcome: 'refused' });
    proxy.pass();
    expect((await call('GET', api('attempts/'))).status).toBe(200);
  });

  test('hang holds the upload unanswered until the rules change, then cuts it; nothing is stored', async () => {
    proxy.set({ kind: 'hang', path: '/answers/' });
    const before = await storedAnswer();
    const pending = upload('never');
    const hung = await proxy.waitFor((e) => e.method === 'PUT' && e.outcome === 'hung', {
      since: proxy.log.length - 1,
    });
    expect(hung.body).toMatchObject({ answers: { '1': 'never' } });
    // Still open a second later, while other paths pass.
    expect((await call('GET', api(`attempts/${attempt}/`))).status).toBe(200);
    await new Promise((r) => setTimeout(r, 1000));
    expect(hung.outcome).toBe('hung');
    proxy.pass();
    const reply = await pending;
    expect(reply.status).toBeNull();
    expect(hung.outcome).toBe('cut');
    expect(await storedAnswer()).toBe(before);
    expect((await upload('after')).status).toBe(200);
    expect(await storedAnswer()).toBe('after');
  });

  test('delay forwards the call once the time has passed', async () => {
    proxy.set({ kind: 'delay', ms: 600 });
    const reply = await upload('late');
    proxy.pass();
    expect(reply.status).toBe(200);
    expect(reply.ms).toBeGreaterThanOrEqual(600);
    expect(await storedAnswer()).toBe('late');
  });

  test('a connection kept alive from before a refusal is cut on its next call', async () => {
    const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
    expect((await call('GET', api('attempts/'), undefined, { agent })).status).toBe(200);
    proxy.set({ kind: 'refuse' });
    const reply = await call('GET', api('attempts/'), undefined, { agent });
    proxy.pass();
    agent.destroy();
    expect(reply.status).toBeNull();
  });
});
