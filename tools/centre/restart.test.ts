// The centre as the application's tests run it (e2e/centre.ts): its own process, killed outright
// and started again on the same port, database and admin secret, with nothing stored lost and
// the candidates' codes still valid.
import { mkdtempSync, rmSync, existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startCentre, type RunningCentre } from '../../e2e/centre';
import { codeOf, dataOf, request } from './test-support';

let dir: string;

beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), 'centre-restart-'));
});
afterAll(() => {
  rmSync(dir, { recursive: true, force: true });
});

function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as { port: number };
      server.close(() => resolve(port));
    });
  });
}

/** A candidate's calls to the running centre, over loopback. */
function candidateOf(centre: RunningCentre, token: string) {
  const port = Number(new URL(centre.base).port);
  return (method: string, path: string, body?: unknown) =>
    request(port, method, `/public/apps/ielts/${path}`, { token, body });
}

describe('a centre killed and started again', () => {
  let centre: RunningCentre;
  afterAll(async () => {
    await centre?.stop();
  });

  test('keeps the port, the admin secret, the stored answers and the codes', async () => {
    centre = await startCentre();
    const call = candidateOf(centre, centre.candidates[0]!.token);
    const id = (await call('POST', 'rooms/KL-4827/join/', {})).body.data.attempt.id as string;
    await call('POST', `attempts/${id}/sections/listening/start/`, {});
    await call('PUT', `attempts/${id}/answers/`, {
      section: 'listening',
      answers: { '1': 'harbour', '2': 'ferry' },
      seq: 3,
    });
    const before = await centre.storedAttempt(id);
    expect(before.sections[0]).toMatchObject({
      state: 'in_progress',
      seq: 3,
      answers: { '1': 'harbour', '2': 'ferry' },
    });
    const base = centre.base;

    await centre.restart();
    expect(centre.base).toBe(base);
    expect(await centre.storedAttempt(id)).toEqual(before);
    // The code the candidate had before the crash still opens the same attempt.
    const view = await call('GET', `attempts/${id}/`);
    expect([view.status, dataOf(view).sections[0].seq]).toEqual([200, 3]);
    expect(
      dataOf(
        await call('PUT', `attempts/${id}/answers/`, {
          section: 'listening',
          answers: { '1': 'harbour' },
          seq: 4,
        }),
      ),
    ).toEqual({ seq: 4, stored: true });
    // The demo was not seeded a second time: one attempt, in the room it was made in.
    const attempts = (await centre.admin('GET', '/admin/attempts')) as {
      id: string;
      room_code: string;
    }[];
    expect(attempts.map((a) => [a.id, a.room_code])).toEqual([[id, 'KL-4827']]);
  });

  test('a moved deadline passes like any other, and a second restart keeps the section closed', async () => {
    const call = candidateOf(centre, centre.candidates[1]!.token);
    const id = (await call('POST', 'rooms/KL-4827/join/', {})).body.data.attempt.id as string;
    await call('POST', `attempts/${id}/sections/listening/start/`, {});
    await call('PUT', `attempts/${id}/answers/`, {
      section: 'listening',
      answers: { '5': 'kept' },
      seq: 1,
    });
    const moved = await centre.moveDeadline(id, 'listening', 0);
    expect(moved.sections[0]!.deadline).not.toBeNull();
    const late = await call('PUT', `attempts/${id}/answers/`, {
      section: 'listening',
      answers: { '5': 'late' },
      seq: 2,
    });
    expect(codeOf(late)).toBe('section_closed');
    await centre.restart();
    expect((await centre.storedAttempt(id)).sections[0]).toMatchObject({
      state: 'submitted',
      seq: 1,
      answers: { '5': 'kept' },
    });
    await expect(centre.storedAttempt('no-such-attempt')).rejects.toThrow(/404.*attempt_not_found/);
  });
});

test('a given port, database and admin secret are used, and the database outlives stop()', async () => {
  const port = await freePort();
  const db = join(dir, 'given.sqlite');
  const first = await startCentre({ port, db, adminSecret: 'given-admin-secret' });
  let id: string;
  try {
    expect([new URL(first.base).port, first.adminSecret]).toEqual([
      String(port),
      'given-admin-secret',
    ]);
    const call = candidateOf(first, first.candidates[0]!.token);
    id = (await call('POST', 'rooms/KL-4827/join/', {})).body.data.attempt.id as string;
    await first.restart();
    expect(
      (await request(port, 'GET', '/admin/clock', { token: 'given-admin-secret' })).status,
    ).toBe(200);
  } finally {
    await first.stop();
  }
  expect(existsSync(db)).toBe(true);
  const second = await startCentre({ db });
  try {
    expect(second.candidates.map((c) => c.name)).toEqual(first.candidates.map((c) => c.name));
    expect((await second.storedAttempt(id)).room_code).toBe('KL-4827');
  } finally {
    await second.stop();
  }
});
