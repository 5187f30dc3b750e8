// Helpers for the centre's tests: a centre started in-process on a free port with its own
// database file, and a small HTTP client that speaks to it over loopback as the host would.
import http from 'node:http';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { randomBytes } from 'node:crypto';
import { startCentre, type RunningCentre } from './src/server';

/** JSON as the tests read it: any field may be reached for, and a wrong one fails the test. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any -- answers under test are read loosely
export type Json = any;

export interface Answer {
  status: number;
  headers: http.IncomingHttpHeaders;
  text: string;
  body: Json;
}

export interface CallOptions {
  token?: string;
  body?: unknown;
  headers?: Record<string, string>;
}

export function request(
  port: number,
  method: string,
  path: string,
  options: CallOptions = {},
): Promise<Answer> {
  return new Promise((resolve, reject) => {
    const payload = options.body === undefined ? undefined : JSON.stringify(options.body);
    const req = http.request(
      {
        host: '127.0.0.1',
        port,
        method,
        path,
        agent: false,
        headers: {
          Host: `centre.localhost:${port}`,
          Accept: 'application/json',
          ...(options.token ? { Authorization: `Bearer ${options.token}` } : {}),
          ...(payload !== undefined ? { 'Content-Type': 'application/json' } : {}),
          ...options.headers,
        },
      },
      (res) => {
        const chunks: Buffer[] = [];
        res.on('data', (c: Buffer) => chunks.push(c));
        res.on('end', () => {
          const text = Buffer.concat(chunks).toString('utf8');
          let body: unknown;
          try {
            body = text === '' ? null : JSON.parse(text);
          } catch {
            body = null;
          }
          resolve({ status: res.statusCode ?? 0, headers: res.headers, text, body });
        });
        res.on('error', reject);
      },
    );
    req.on('error', reject);
    req.end(payload);
  });
}

export interface TestCentre {
  running: RunningCentre;
  dir: string;
  db: string;
  api: (method: string, path: string, options?: CallOptions) => Promise<Answer>;
  admin: (method: string, path: string, body?: unknown) => Promise<Json>;
  candidate: (name?: string) => Promise<{ id: number; token: string; name: string }>;
  room: (spec: Record<string, unknown>) => Promise<Json>;
  advance: (seconds: number) => Promise<void>;
  /** A room window around the centre's own now, which tests move forward. */
  openWindow: (
    hoursBefore?: number,
    hoursAfter?: number,
  ) => Promise<{ opens_at: string; closes_at: string }>;
  restart: () => Promise<void>;
  stop: () => Promise<void>;
}

export async function startTestCentre(): Promise<TestCentre> {
  const dir = mkdtempSync(join(tmpdir(), 'centre-test-'));
  const db = join(dir, 'centre.sqlite');
  const adminSecret = randomBytes(16).toString('hex');
  const start = () => startCentre({ db, port: 0, adminSecret, assessmentDelayMs: 2000 });
  const centre: TestCentre = {
    running: await start(),
    dir,
    db,
    api: (method, path, options) =>
      request(centre.running.port, method, `/public/apps/${path}`, options),
    admin: async (method, path, body) => {
      const answer = await request(centre.running.port, method, `/admin/${path}`, {
        token: adminSecret,
        body,
      });
      if (answer.status !== 200) throw new Error(`admin ${path}: ${answer.status} ${answer.text}`);
      return answer.body;
    },
    candidate: (name = 'Test Candidate') => centre.admin('POST', 'candidates', { name }),
    room: (spec) => centre.admin('POST', 'rooms', spec),
    advance: async (seconds) => {
      await centre.admin('POST', 'clock', { advance_seconds: seconds });
    },
    openWindow: async (hoursBefore = 1, hoursAfter = 4) => {
      const now = Date.parse((await centre.admin('GET', 'clock')).now);
      return {
        opens_at: new Date(now - hoursBefore * 3600_000).toISOString(),
        closes_at: new Date(now + hoursAfter * 3600_000).toISOString(),
      };
    },
    restart: async () => {
      await centre.running.close();
      centre.running = await start();
    },
    stop: async () => {
      await centre.running.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
  return centre;
}

/** The data of an answer in any of the success forms. */
export function dataOf(answer: Answer): Json {
  return answer.body && typeof answer.body === 'object' && 'success' in answer.body
    ? answer.body.data
    : answer.body;
}

/** The error code of an answer in any of the failure forms. */
export function codeOf(answer: Answer): string | undefined {
  const b = answer.body;
  if (!b || typeof b !== 'object') return undefined;
  if (typeof b.code === 'string') return b.code;
  if (b.error && typeof b.error === 'object') return b.error.code;
  if (typeof b.error === 'string') return b.error;
  return undefined;
}
