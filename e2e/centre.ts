// The reference centre as the app's tests meet it: its own process (tools/centre), started on a
// free loopback port with a throw-away database and demo data, stopped at the end.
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

export interface RunningCentre {
  /** The plain-http base address on its `*.localhost` name. */
  readonly base: string;
  readonly adminSecret: string;
  readonly candidates: readonly DemoCandidate[];
  /** Calls an admin operation; fails the test on a refusal. */
  admin(method: string, path: string, body?: unknown): Promise<unknown>;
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

export async function startCentre(): Promise<RunningCentre> {
  const dir = mkdtempSync(join(tmpdir(), 'kestrelon-centre-'));
  const child = spawn(
    process.execPath,
    ['--import', 'tsx', 'src/main.ts', '--demo', '--port', '0', '--db', join(dir, 'centre.sqlite')],
    { cwd: CENTRE_DIR, stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const ready = await waitForReady(child);
  const port = new URL(ready.base).port;
  return {
    base: ready.base,
    adminSecret: ready.admin_secret,
    candidates: ready.candidates ?? [],
    async admin(method, path, body) {
      // The centre's admin door opens to loopback callers only; Node does not resolve
      // *.localhost names, so the call goes to 127.0.0.1 with the centre's name as its Host.
      const answer = await fetch(`http://127.0.0.1:${port}${path}`, {
        method,
        headers: {
          Authorization: `Bearer ${ready.admin_secret}`,
          'Content-Type': 'application/json',
        },
        body: body === undefined ? undefined : JSON.stringify(body),
      });
      const text = await answer.text();
      if (!answer.ok) throw new Error(`admin ${method} ${path}: ${answer.status} ${text}`);
      return text === '' ? null : (JSON.parse(text) as unknown);
    },
    async stop() {
      if (child.exitCode === null) {
        const ended = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await ended;
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
