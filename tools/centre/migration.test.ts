// A database made by the centre before device binding and late answers is upgraded in place when
// a newer centre opens it: what it held stays, the new records start empty, and the new rules
// work on the old attempt; results it had released on hand-in stay released. A database from a
// newer centre is not opened.
import Database from 'better-sqlite3';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { tokenDigest } from './src/auth';
import { startCentre } from './src/server';
import { SCHEMA_VERSION } from './src/storage';
import { dataOf, request } from './test-support';

// The tables as the earlier centre made them, with user_version 0.
const EARLIER_SCHEMA = `
CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE candidates (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE tokens (token_hash TEXT PRIMARY KEY, candidate_id INTEGER NOT NULL REFERENCES candidates(id));
CREATE TABLE rooms (
  code TEXT PRIMARY KEY, title TEXT NOT NULL, test_id TEXT NOT NULL, sections TEXT NOT NULL,
  opens_at INTEGER NOT NULL, closes_at INTEGER NOT NULL, cancelled INTEGER NOT NULL DEFAULT 0,
  release TEXT NOT NULL, pause_allowed INTEGER NOT NULL, replay_allowed INTEGER NOT NULL,
  invite TEXT, released_at INTEGER);
CREATE TABLE attempts (
  id TEXT PRIMARY KEY, room_code TEXT NOT NULL REFERENCES rooms(code),
  candidate_id INTEGER NOT NULL REFERENCES candidates(id), candidate_name TEXT NOT NULL,
  feedback_language TEXT NOT NULL, started_at INTEGER NOT NULL, submitted_at INTEGER,
  UNIQUE (room_code, candidate_id));
CREATE TABLE attempt_sections (
  attempt_id TEXT NOT NULL REFERENCES attempts(id), section TEXT NOT NULL,
  position INTEGER NOT NULL, started_at INTEGER, deadline INTEGER, submitted_at INTEGER,
  seq INTEGER NOT NULL DEFAULT -1, answers TEXT NOT NULL DEFAULT '{}',
  PRIMARY KEY (attempt_id, section));
CREATE TABLE assessments (
  id TEXT PRIMARY KEY, candidate_id INTEGER NOT NULL REFERENCES candidates(id),
  client_ref TEXT NOT NULL, task TEXT NOT NULL, request TEXT NOT NULL,
  created_at INTEGER NOT NULL, ready_at INTEGER NOT NULL, UNIQUE (candidate_id, client_ref));
`;

let dir: string;
beforeAll(() => {
  dir = mkdtempSync(join(tmpdir(), 'centre-migration-'));
});
afterAll(() => {
  rmSync(dir, { recursive: true, force: true });
});

const TOKEN = 'earlier-centre-token';
const ATTEMPT = '6f1c2a9e-0000-4000-8000-000000000001';
const HANDED_IN = '6f1c2a9e-0000-4000-8000-000000000002';

/**
 * An earlier centre's database with one attempt part-way through Listening and one handed in,
 * in a room releasing on hand-in, a minute ago.
 */
function earlierDatabase(file: string): void {
  const db = new Database(file);
  db.exec(EARLIER_SCHEMA);
  const now = Date.now();
  db.prepare('INSERT INTO candidates (id, name, created_at) VALUES (1, ?, ?)').run(
    'Earlier Candidate',
    now,
  );
  db.prepare('INSERT INTO tokens (token_hash, candidate_id) VALUES (?, 1)').run(tokenDigest(TOKEN));
  db.prepare(
    `INSERT INTO rooms (code, title, test_id, sections, opens_at, closes_at, release, pause_allowed, replay_allowed)
     VALUES ('KL-7001', '', 'academic-1', ?, ?, ?, 'manual', 0, 0)`,
  ).run(
    JSON.stringify([{ section: 'listening', minutes: 22, review_minutes: 2 }]),
    now - 3600_000,
    now + 3600_000,
  );
  db.prepare(
    `INSERT INTO attempts (id, room_code, candidate_id, candidate_name, feedback_language, started_at)
     VALUES (?, 'KL-7001', 1, 'Earlier Candidate', 'en', ?)`,
  ).run(ATTEMPT, now - 60_000);
  db.prepare(
    `INSERT INTO attempt_sections (attempt_id, section, position, started_at, deadline, seq, answers)
     VALUES (?, 'listening', 0, ?, ?, 3, ?)`,
  ).run(ATTEMPT, now - 60_000, now + 23 * 60_000, JSON.stringify({ '1': 'harbour' }));
  db.prepare(
    `INSERT INTO rooms (code, title, test_id, sections, opens_at, closes_at, release, pause_allowed, replay_allowed)
     VALUES ('KL-7002', '', 'academic-1', ?, ?, ?, 'on_submit', 0, 0)`,
  ).run(
    JSON.stringify([{ section: 'listening', minutes: 22, review_minutes: 2 }]),
    now - 3 * 3600_000,
    now + 3600_000,
  );
  const handedIn = now - 60_000;
  db.prepare(
    `INSERT INTO attempts (id, room_code, candidate_id, candidate_name, feedback_language, started_at, submitted_at)
     VALUES (?, 'KL-7002', 1, 'Earlier Candidate', 'en', ?, ?)`,
  ).run(HANDED_IN, handedIn - 600_000, handedIn);
  db.prepare(
    `INSERT INTO attempt_sections (attempt_id, section, position, started_at, deadline, submitted_at, seq, answers)
     VALUES (?, 'listening', 0, ?, ?, ?, 2, ?)`,
  ).run(
    HANDED_IN,
    handedIn - 600_000,
    handedIn + 840_000,
    handedIn,
    JSON.stringify({ '1': 'harbour' }),
  );
  db.close();
}

test('an earlier database is upgraded in place, keeping what it held', async () => {
  const file = join(dir, 'earlier.sqlite');
  earlierDatabase(file);
  const secret = 'migration-secret';
  let running = await startCentre({ db: file, port: 0, adminSecret: secret });
  try {
    const admin = async (method: string, path: string) =>
      (await request(running.port, method, `/admin/${path}`, { token: secret })).body;
    const before = await admin('GET', `attempts/${ATTEMPT}`);
    expect(before).toMatchObject({
      candidate_name: 'Earlier Candidate',
      device_id: null,
      barred_devices: [],
    });
    expect(before.sections[0]).toMatchObject({
      state: 'in_progress',
      seq: 3,
      answers: { '1': 'harbour' },
      acked_at: null,
      late: {},
    });
    // Results released at the hand-in before the upgrade are still out.
    const released = dataOf(
      await request(running.port, 'GET', `/public/apps/ielts/attempts/${HANDED_IN}/`, {
        token: TOKEN,
      }),
    );
    expect([released.status, released.results?.listening?.questions?.[0]?.answer]).toEqual([
      'completed',
      'harbour',
    ]);

    // The old attempt binds on its first call with a device id and takes answers as before.
    const put = (device: string, seq: number) =>
      request(running.port, 'PUT', `/public/apps/ielts/attempts/${ATTEMPT}/answers/`, {
        token: TOKEN,
        body: {
          section: 'listening',
          answers: { '1': 'harbour', '2': 'ferry' },
          seq,
          device_id: device,
        },
      });
    expect(dataOf(await put('first-computer', 4))).toEqual({ seq: 4, stored: true });
    expect((await put('second-computer', 5)).body.error.code).toBe('other_device');

    // A second start finds the upgraded database as it left it.
    await running.close();
    running = await startCentre({ db: file, port: 0, adminSecret: secret });
    const after = await admin('GET', `attempts/${ATTEMPT}`);
    expect(after.device_id).toBe('first-computer');
    expect(after.sections[0]).toMatchObject({ seq: 4, answers: { '1': 'harbour', '2': 'ferry' } });
    expect(after.sections[0].acked_at).not.toBeNull();
  } finally {
    await running.close();
  }
  const db = new Database(file, { readonly: true });
  expect(db.pragma('user_version', { simple: true })).toBe(SCHEMA_VERSION);
  db.close();
});

test('a database from a newer centre is not opened', async () => {
  const file = join(dir, 'newer.sqlite');
  const db = new Database(file);
  db.pragma(`user_version = ${SCHEMA_VERSION + 1}`);
  db.close();
  await expect(startCentre({ db: file, port: 0 })).rejects.toThrow(/newer centre/);
  const after = new Database(file, { readonly: true });
  expect(
    after.prepare("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table'").get(),
  ).toEqual({ n: 0 });
  after.close();
});
