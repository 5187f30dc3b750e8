// The reference centre as the app's tests meet it: its own process (tools/centre), started on a
// free loopback port with a throw-away database and demo data, stopped at the end. A test may
// also kill it outright and start it again on the same port and database, as after a crash.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { createInterface } from 'node:readline';

const CENTRE_DIR = resolve(import.meta.dirname, '../tools/centre');
const READY_LIMIT_MS = 60_000;

export interface DemoCandidate {
  readonly name: string;
  readonly token: string;
  readonly link: string;
}

export interface CentreStartOptions {
  /** The loopback port; any free one when absent. */
  readonly port?: number;
  /** The database file, kept by stop(); a throw-away one in the temporary folder when absent. */
  readonly db?: string;
  /** The admin secret; the centre makes one up when absent. */
  readonly adminSecret?: string;
}

/** One section as the centre has stored it. */
export interface StoredSection {
  readonly section: string;
  readonly state: 'not_started' | 'in_progress' | 'submitted';
  /** The seq of the stored answers; null before any were stored. */
  readonly seq: number | null;
  readonly answers: Readonly<Record<string, string>>;
  readonly started_at: string | null;
  readonly deadline: string | null;
  readonly submitted_at: string | null;
  /** Answers accepted after the section's cut-off, by question number (late arrivals). */
  readonly late?: Readonly<Record<string, LateAnswer>>;
}

/** One answer the centre accepted after the section's cut-off. */
export interface LateAnswer {
  readonly answer: string;
  /** When the program says the candidate last changed it (centre's clock, ISO). */
  readonly changed_at: string;
  /** When it reached the centre (ISO). */
  readonly arrived_at: string;
}

/** An attempt as the centre has stored it (`GET /admin/attempts/{id}`). */
export interface StoredAttempt {
  readonly id: string;
  readonly room_code: string;
  readonly candidate_name: string;
  readonly status: string;
  readonly submitted_at: string | null;
  readonly sections: readonly StoredSection[];
  /** The device the attempt is bound to (null when none is). */
  readonly device_id?: string | null;
}

export interface RunningCentre {
  /** The plain-http base address on its `*.localhost` name; the same after a restart. */
  readonly base: string;
  readonly adminSecret: string;
  /** The demo candidates of the first start; their tokens stay valid across restarts. */
  readonly candidates: readonly DemoCandidate[];
  /** Calls an admin operation; fails the test on a refusal. */
  admin(method: string, path: string, body?: unknown): Promise<unknown>;
  /** What the centre has stored for an attempt; fails the test when it has no such attempt. */
  storedAttempt(id: string): Promise<StoredAttempt>;
  /** Sets an in-progress section's deadline to the centre's now plus the seconds given. */
  moveDeadline(id: string, section: string, secondsFromNow: number): Promise<StoredAttempt>;
  /** The teacher moves the attempt to another computer: the binding is released and its device barred. */
  moveAttempt(id: string): Promise<unknown>;
  /** How long after a section's cut-off answers changed before it may still arrive. */
  setLateGrace(minutes: number): Promise<unknown>;
  /** Kills the centre (SIGKILL, as a crash) and starts it again on the same port and database. */
  restart(): Promise<void>;
  stop(): Promise<void>;
}

interface ReadyLine {
  ready: true;
  base: string;
  admin_secret: string;
  candidates?: DemoCandidate[];
}

function waitForReady(child: ChildProcess): Promise<ReadyLine> {
  return new Promise((resolvePromise, reject) => {
    const lines = createInterface({ input: child.stdout! });
    let errors = '';
    child.stderr?.on('data', (chunk: Buffer) => (errors += chunk.toString()));
    const timer = setTimeout(
      () => reject(new Error(`the centre did not start: ${errors}`)),
      READY_LIMIT_MS,
    );
    lines.once('line', (line) => {
      clearTimeout(timer);
      try {
        resolvePromise(JSON.parse(line) as ReadyLine);
      } catch {
        reject(new Error(`the centre's first line was not its ready line: ${line}`));
      }
    });
    child.once('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the centre ended with ${code}: ${errors}`));
    });
  });
}

const RESTART_TRIES = 5;

function spawnCentre(args: readonly string[]): ChildProcess {
  return spawn(process.execPath, ['--import', 'tsx', 'src/main.ts', '--demo', ...args], {
    cwd: CENTRE_DIR,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
}

function ended(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolvePromise) => child.once('exit', () => resolvePromise()));
}

export async function startCentre(options: CentreStartOptions = {}): Promise<RunningCentre> {
  const dir = mkdtempSync(join(tmpdir(), 'kestrelon-centre-'));
  const db = options.db ?? join(dir, 'centre.sqlite');
  const secretArgs =
    options.adminSecret === undefined ? [] : [`--admin-secret=${options.adminSecret}`];
  let child = spawnCentre(['--port', String(options.port ?? 0), '--db', db, ...secretArgs]);
  let ready: ReadyLine;
  try {
    ready = await waitForReady(child);
  } catch (error) {
    child.kill('SIGKILL');
    rmSync(dir, { recursive: true, force: true });
    throw error;
  }
  const base = ready.base;
  const adminSecret = ready.admin_secret;
  const port = new URL(base).port;
  // A restart names everything the first start settled, so nothing is left to chance.
  // One word with the value: a random secret may start with a dash, which a separate
  // argument would make read as an option.
  const restartArgs = ['--port', port, '--db', db, `--admin-secret=${adminSecret}`];

  async function admin(method: string, path: string, body?: unknown): Promise<unknown> {
    // The centre's admin door opens to loopback callers only; Node does not resolve
    // *.localhost names, so the call goes to 127.0.0.1 with the centre's name as its Host.
    const answer = await fetch(`http://127.0.0.1:${port}${path}`, {
      method,
      headers: {
        Authorization: `Bearer ${adminSecret}`,
        'Content-Type': 'application/json',
      },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const text = await answer.text();
    if (!answer.ok) throw new Error(`admin ${method} ${path}: ${answer.status} ${text}`);
    return text === '' ? null : (JSON.parse(text) as unknown);
  }

  return {
    base,
    adminSecret,
    candidates: ready.candidates ?? [],
    admin,
    async storedAttempt(id) {
      return (await admin('GET', `/admin/attempts/${encodeURIComponent(id)}`)) as StoredAttempt;
    },
    async moveDeadline(id, section, secondsFromNow) {
      const path = `/admin/attempts/${encodeURIComponent(id)}/sections/${encodeURIComponent(section)}/deadline`;
      return (await admin('POST', path, { seconds_from_now: secondsFromNow })) as StoredAttempt;
    },
    moveAttempt(id) {
      return admin('POST', `/admin/attempts/${encodeURIComponent(id)}/move`);
    },
    setLateGrace(minutes) {
      return admin('POST', '/admin/late-grace', { minutes });
    },
    async restart() {
      const dead = ended(child);
      child.kill('SIGKILL');
      await dead;
      // The port is free once the process is gone; another program taking it in the moment
      // between is retried a few times before the test is failed.
      for (let attempt = 1; ; attempt += 1) {
        child = spawnCentre(restartArgs);
        try {
          const again = await waitForReady(child);
          if (again.base !== base)
            throw new Error(`the centre came back on ${again.base}, not ${base}`);
          return;
        } catch (error) {
          child.kill('SIGKILL');
          await ended(child);
          if (attempt >= RESTART_TRIES) throw error;
          await new Promise((r) => setTimeout(r, 200 * attempt));
        }
      }
    },
    async stop() {
      if (child.exitCode === null && child.signalCode === null) {
        const done = ended(child);
        child.kill('SIGTERM');
        await done;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
