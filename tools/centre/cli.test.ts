// The command line as tools start it: the ready line, demo links, https with a throw-away
// authority, the admin secret from the environment, a clean stop, a second start, and the media
// links' lifetime and the late answers' grace period from their flags.
import { spawn, type ChildProcess } from 'node:child_process';
import https from 'node:https';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { makeTestAuthority, type TestAuthority } from './src/testAuthority';
import { request } from './test-support';

interface Ready {
  ready: true;
  base: string;
  https_base: string | null;
  admin_secret: string;
  candidates: { name: string; token: string; link: string }[];
}

let authority: TestAuthority;
let dir: string;

beforeAll(() => {
  authority = makeTestAuthority();
  dir = mkdtempSync(join(tmpdir(), 'centre-cli-'));
});
afterAll(() => {
  authority.dispose();
  rmSync(dir, { recursive: true, force: true });
});

function start(
  args: string[],
  env: Record<string, string> = {},
): Promise<{ child: ChildProcess; ready: Ready }> {
  const child = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts', ...args], {
    cwd: __dirname,
    env: { ...process.env, KESTRELON_CENTRE_ADMIN_SECRET: '', ...env },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    const lines = createInterface({ input: child.stdout! });
    lines.once('line', (line) => resolve({ child, ready: JSON.parse(line) as Ready }));
    child.once('exit', (code) => reject(new Error(`centre exited with ${code}`)));
  });
}

function stop(child: ChildProcess): Promise<number | null> {
  return new Promise((resolve) => {
    child.once('exit', (code) => resolve(code));
    child.kill('SIGTERM');
  });
}

function httpsGet(port: number, path: string, token: string, ca?: string): Promise<number> {
  return new Promise((resolve, reject) => {
    const req = https.request(
      {
        host: '127.0.0.1',
        servername: 'centre.localhost',
        port,
        path,
        agent: false,
        ...(ca ? { ca } : {}),
        headers: { Authorization: `Bearer ${token}`, Host: `centre.localhost:${port}` },
      },
      (res) => {
        res.resume();
        res.on('end', () => resolve(res.statusCode!));
      },
    );
    req.on('error', reject);
    req.end();
  });
}

describe('command line', () => {
  test('a demo start over http and https, then a second start on the same database', async () => {
    const db = join(dir, 'demo.sqlite');
    const args = [
      '--db',
      db,
      '--demo',
      '--https-port',
      '0',
      '--tls-cert',
      authority.certFile,
      '--tls-key',
      authority.keyFile,
    ];
    const { child, ready } = await start(args, {
      KESTRELON_CENTRE_ADMIN_SECRET: 'secret-from-env',
    });
    expect(ready.base).toMatch(/^http:\/\/centre\.localhost:\d+\/$/);
    expect(ready.https_base).toMatch(/^https:\/\/centre\.localhost:\d+\/$/);
    expect(ready.admin_secret).toBe('secret-from-env');
    expect(ready.candidates.map((c) => c.name)).toHaveLength(2);
    const first = ready.candidates[0]!;
    const link = new URL(first.link);
    expect(link.protocol).toBe('kestrelon-ielts:');
    expect(first.link.startsWith('kestrelon-ielts://connect?base=')).toBe(true);
    expect([...link.searchParams.keys()]).toEqual(['base', 'code', 'centre', 'candidate']);
    expect(link.searchParams.get('base')).toBe(ready.https_base);
    expect(link.searchParams.get('code')).toBe(first.token);
    expect(link.searchParams.get('centre')).toBe('Kestrelon Demo Centre');
    expect(link.searchParams.get('candidate')).toBe(first.name);

    const httpsPort = Number(new URL(ready.https_base!).port);
    expect(
      await httpsGet(httpsPort, '/public/apps/ielts/rooms/KL-4827/', first.token, authority.ca),
    ).toBe(200);
    // A client that does not trust the throw-away authority refuses the connection.
    await expect(httpsGet(httpsPort, '/public/apps/ielts/attempts/', first.token)).rejects.toThrow(
      /certificate/i,
    );
    const port = Number(new URL(ready.base).port);
    const upcoming = await request(port, 'GET', '/public/apps/ielts/rooms/KL-5930/', {
      token: first.token,
    });
    expect([upcoming.body.data.room.state, upcoming.body.data.reason]).toEqual([
      'upcoming',
      'room_not_open',
    ]);
    expect(await stop(child)).toBe(0);

    const again = await start(['--db', db, '--demo']);
    expect(again.ready.https_base).toBeNull();
    expect(again.ready.admin_secret).not.toBe('secret-from-env');
    expect(again.ready.candidates.map((c) => c.name)).toEqual(ready.candidates.map((c) => c.name));
    const againPort = Number(new URL(again.ready.base).port);
    // Earlier access codes stay valid beside the new ones.
    for (const t of [first.token, again.ready.candidates[0]!.token]) {
      expect(
        (await request(againPort, 'GET', '/public/apps/ielts/attempts/', { token: t })).status,
      ).toBe(200);
    }
    expect(await stop(again.child)).toBe(0);
  });

  test('without --demo there are no candidates, and a bad flag stops with status 2', async () => {
    const { child, ready } = await start([
      '--db',
      join(dir, 'plain.sqlite'),
      '--admin-secret',
      'given',
    ]);
    expect([ready.candidates, ready.admin_secret]).toEqual([[], 'given']);
    expect(await stop(child)).toBe(0);
    const bad = spawn(process.execPath, ['--import', 'tsx', 'src/main.ts', '--port', 'eighty'], {
      cwd: __dirname,
      stdio: 'ignore',
    });
    expect(await new Promise((resolve) => bad.once('exit', resolve))).toBe(2);
  });
});

describe('--media-lifetime-seconds', () => {
  test('the packages report the lifetime given', async () => {
    const { child, ready } = await start([
      '--db',
      join(dir, 'lifetime.sqlite'),
      '--demo',
      '--media-lifetime-seconds',
      '120',
    ]);
    try {
      const port = Number(new URL(ready.base).port);
      const token = ready.candidates[0]!.token;
      const joined = await request(port, 'POST', '/public/apps/ielts/rooms/KL-4827/join/', {
        token,
        body: {},
      });
      const id = joined.body.data.attempt.id as string;
      const started = await request(
        port,
        'POST',
        `/public/apps/ielts/attempts/${id}/sections/listening/start/`,
        { token, body: {} },
      );
      expect(started.body.data.package.media_expires_in).toBe(120);
      const admin = await request(port, 'GET', '/admin/media-lifetime', {
        token: ready.admin_secret,
      });
      expect(admin.body).toEqual({ seconds: 120 });
    } finally {
      await stop(child);
    }
  });

  test.each(['9', '86401', 'ten', '1e3', '-60', ''])('%j stops with status 2', async (value) => {
    const bad = spawn(
      process.execPath,
      [
        '--import',
        'tsx',
        'src/main.ts',
        '--db',
        join(dir, 'bad.sqlite'),
        '--media-lifetime-seconds',
        value,
      ],
      { cwd: __dirname, stdio: 'ignore' },
    );
    expect(await new Promise((resolve) => bad.once('exit', resolve))).toBe(2);
  });
});

describe('--late-grace-minutes', () => {
  test('the grace period given is the one the centre keeps', async () => {
    const { child, ready } = await start([
      '--db',
      join(dir, 'grace.sqlite'),
      '--late-grace-minutes',
      '25',
    ]);
    try {
      const port = Number(new URL(ready.base).port);
      const admin = await request(port, 'GET', '/admin/late-grace', { token: ready.admin_secret });
      expect(admin.body).toEqual({ minutes: 25 });
    } finally {
      await stop(child);
    }
  });

  test.each(['-1', '1441', 'ten', '1.5', '1e1', ''])('%j stops with status 2', async (value) => {
    const bad = spawn(
      process.execPath,
      [
        '--import',
        'tsx',
        'src/main.ts',
        '--db',
        join(dir, 'bad.sqlite'),
        '--late-grace-minutes',
        value,
      ],
      { cwd: __dirname, stdio: 'ignore' },
    );
    expect(await new Promise((resolve) => bad.once('exit', resolve))).toBe(2);
  });
});
