// Drives the real executable in a real window through WebKitWebDriver (Debian's
// webkit2gtk-driver). The program is started with --automation, the one switch under which it
// lets a driver control its web view. Each session gets its own data folder and web storage.
import { spawn, execFileSync, type ChildProcess } from 'node:child_process';
import {
  mkdtempSync,
  readdirSync,
  readFileSync,
  readlinkSync,
  realpathSync,
  rmSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const ROOT = resolve(import.meta.dirname, '../..');
export const APP_BINARY = process.env.KESTRELON_BINARY ?? join(ROOT, 'build', 'kestrelon-ielts');
const DRIVER = process.env.WEBKIT_WEBDRIVER ?? '/usr/bin/WebKitWebDriver';

async function freePort(): Promise<number> {
  return new Promise((done, fail) => {
    const server = createServer();
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => done(port));
    });
  });
}

const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

export interface AppOptions {
  /** Extra arguments after --automation. */
  args?: string[];
  /** Leave out --automation (the program must then refuse to be driven). */
  withoutAutomationSwitch?: boolean;
  env?: Record<string, string>;
  dataDir?: string;
  /** How long the driver may take to start the program and connect (default: no limit). */
  sessionTimeoutMs?: number;
  /**
   * A command the driver is started through: the driver's own command line is appended to it
   * (e.g. a shell that sets up a mount namespace and then execs "$@").
   */
  driverWrapper?: string[];
  /**
   * The program the driver starts in place of the built one (e.g. a script that prepares the
   * program's surroundings and then execs it with the arguments it was given).
   */
  binary?: string;
  /**
   * A folder kept by the caller for the web view's own storage (the centre's address, the
   * interface language), so that a program started again over it finds them as it left them.
   */
  storageDir?: string;
}

export class AppSession {
  private constructor(
    private readonly base: string,
    private readonly id: string,
    private readonly driver: ChildProcess,
    readonly dataDir: string,
    private readonly scratch: string,
  ) {}

  static async start(options: AppOptions = {}): Promise<AppSession> {
    const scratch = mkdtempSync(join(tmpdir(), 'kestrelon-app-'));
    const dataDir = options.dataDir ?? join(scratch, 'data');
    const storage = options.storageDir ?? scratch;
    const port = await freePort();
    const [command, ...prefix] = [...(options.driverWrapper ?? []), DRIVER];
    const driver = spawn(command!, [...prefix, `--port=${port}`, '--host=127.0.0.1'], {
      env: {
        ...process.env,
        KESTRELON_IELTS_DIR: dataDir,
        XDG_DATA_HOME: join(storage, 'xdg-data'),
        XDG_CACHE_HOME: join(storage, 'xdg-cache'),
        ...options.env,
      },
      stdio: ['ignore', 'ignore', 'ignore'],
      // Its own process group, so that closing the session also ends the program it started.
      detached: true,
    });
    const base = `http://127.0.0.1:${port}`;
    for (let i = 0; ; i++) {
      try {
        if ((await fetch(`${base}/status`)).ok) break;
      } catch {
        if (i > 100) throw new Error('WebKitWebDriver did not start');
      }
      await sleep(100);
    }
    const args = options.withoutAutomationSwitch ? [] : ['--automation'];
    const stop = () => {
      killGroup(driver);
      rmSync(scratch, { recursive: true, force: true });
    };
    let answer: unknown;
    try {
      answer = await request(
        base,
        'POST',
        '/session',
        {
          capabilities: {
            alwaysMatch: {
              'webkitgtk:browserOptions': {
                binary: options.binary ?? APP_BINARY,
                args: [...args, ...(options.args ?? [])],
              },
            },
          },
        },
        options.sessionTimeoutMs,
      );
    } catch (error) {
      stop();
      throw error;
    }
    const id = (answer as { sessionId?: string }).sessionId;
    if (!id) {
      stop();
      throw new Error(`no session: ${JSON.stringify(answer)}`);
    }
    return new AppSession(base, id, driver, dataDir, scratch);
  }

  /** The process started for the driver (the wrapper, if one was given and did not exec). */
  get driverPid(): number | undefined {
    return this.driver.pid;
  }

  /**
   * The program's own process id: the process under the driver that runs the built executable
   * (after a wrapper, the one it exec'd); null once it has ended.
   */
  programPid(): number | null {
    const root = this.driver.pid;
    if (!root) return null;
    const binary = realpathSync(APP_BINARY);
    const children = new Map<number, number[]>();
    for (const name of readdirSync('/proc')) {
      if (!/^\d+$/.test(name)) continue;
      try {
        const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
        // The parent's id follows the command name, which is in brackets and may hold spaces.
        const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
        children.set(ppid, [...(children.get(ppid) ?? []), Number(name)]);
      } catch {
        // the process ended while the table was read
      }
    }
    const queue = [...(children.get(root) ?? [])];
    while (queue.length > 0) {
      const pid = queue.shift()!;
      try {
        if (readlinkSync(`/proc/${pid}/exe`) === binary) return pid;
      } catch {
        // ended, or a kernel thread
      }
      queue.push(...(children.get(pid) ?? []));
    }
    return null;
  }

  /**
   * Kills the program outright (SIGKILL, as a crash or a pulled plug) and ends the driver; the
   * data folder and a caller's storage folder stay. Returns the program's process id.
   */
  async kill(): Promise<number> {
    const pid = this.programPid();
    if (pid === null) throw new Error('the program is not running');
    process.kill(pid, 'SIGKILL');
    await this.waitForExit(pid, 10_000);
    killGroup(this.driver);
    rmSync(this.scratch, { recursive: true, force: true });
    return pid;
  }

  /** Waits until the process `pid` (the program's, by default) has ended. */
  async waitForExit(pid = this.programPid(), timeoutMs = 20_000): Promise<void> {
    if (pid === null) return;
    const deadline = Date.now() + timeoutMs;
    const alive = () => {
      try {
        // A zombie has no executable left to read.
        readlinkSync(`/proc/${pid}/exe`);
        return true;
      } catch {
        return false;
      }
    };
    while (alive()) {
      if (Date.now() > deadline) throw new Error(`process ${pid} did not end`);
      await sleep(50);
    }
  }

  /** Runs `body` (a function body) in the page and returns its value. */
  async run<T>(body: string, ...args: unknown[]): Promise<T> {
    return (await request(this.base, 'POST', `/session/${this.id}/execute/sync`, {
      script: body,
      args,
    })) as T;
  }

  /** Runs `body` with a `done` callback as its last argument. */
  async runAsync<T>(body: string, ...args: unknown[]): Promise<T> {
    const script = `const done = arguments[arguments.length - 1];\n${body}`;
    return (await request(this.base, 'POST', `/session/${this.id}/execute/async`, {
      script,
      args,
    })) as T;
  }

  /** Sends a command through the page's channel, as the interface does. */
  async command(name: string, args: unknown = {}): Promise<{ status: number; body: unknown }> {
    return this.runAsync(
      `fetch('/ipc/' + arguments[0], { method: 'POST', headers: { 'Content-Type': 'application/json' },
        body: JSON.stringify(arguments[1]) })
        .then(async (r) => done({ status: r.status, body: JSON.parse((await r.text()) || 'null') }))
        .catch((e) => done({ status: -1, body: String(e) }));`,
      name,
      args,
    );
  }

  async waitFor<T>(body: string, timeoutMs = 15000): Promise<T> {
    const deadline = Date.now() + timeoutMs;
    for (;;) {
      const value = await this.run<T>(body);
      if (value) return value;
      if (Date.now() > deadline) throw new Error(`timed out waiting for: ${body}`);
      await sleep(100);
    }
  }

  async findCss(selector: string): Promise<string> {
    const found = (await request(this.base, 'POST', `/session/${this.id}/element`, {
      using: 'css selector',
      value: selector,
    })) as Record<string, string>;
    const key = Object.keys(found).find((k) => k.startsWith('element-'));
    if (!key) throw new Error(`no element ${selector}`);
    return found[key]!;
  }

  async click(selector: string): Promise<void> {
    const element = await this.findCss(selector);
    await request(this.base, 'POST', `/session/${this.id}/element/${element}/click`, {});
  }

  async keys(text: string): Promise<void> {
    const actions = [...text].flatMap((ch) => [
      { type: 'keyDown', value: ch },
      { type: 'keyUp', value: ch },
    ]);
    await request(this.base, 'POST', `/session/${this.id}/actions`, {
      actions: [{ type: 'key', id: 'keyboard', actions }],
    });
  }

  /** PNG of the web view's content. */
  async screenshot(): Promise<Buffer> {
    const b64 = (await request(this.base, 'GET', `/session/${this.id}/screenshot`)) as string;
    return Buffer.from(b64, 'base64');
  }

  /**
   * Stores `lang` as the interface language and reloads the page, then waits until the interface
   * is ready in it (the interface starts in Uzbek).
   */
  async useLanguage(lang: 'uz' | 'ru' | 'en'): Promise<void> {
    await this.run(
      `const key = 'ielts.prefs.v1';
       const prefs = JSON.parse(localStorage.getItem(key) || '{}');
       localStorage.setItem(key, JSON.stringify({ ...prefs, lang: arguments[0] }));
       location.reload();`,
      lang,
    );
    await sleep(300);
    await this.waitFor<boolean>(
      `return document.documentElement.lang === ${JSON.stringify(lang)} &&
         !document.getElementById('splash') &&
         performance.getEntriesByName('ielts:interactive').length > 0;`,
    );
  }

  /** Resizes the program's window (the host keeps its minimum size). */
  async setWindowSize(width: number, height: number): Promise<void> {
    await request(this.base, 'POST', `/session/${this.id}/window/rect`, { width, height });
  }

  async close(): Promise<void> {
    try {
      await request(this.base, 'DELETE', `/session/${this.id}`);
    } catch {
      // the program may already have closed its window
    }
    killGroup(this.driver);
    rmSync(this.scratch, { recursive: true, force: true });
  }
}

function killGroup(child: ChildProcess): void {
  try {
    if (child.pid) process.kill(-child.pid, 'SIGTERM');
  } catch {
    child.kill();
  }
}

async function request(
  base: string,
  method: string,
  path: string,
  body?: unknown,
  timeoutMs?: number,
): Promise<unknown> {
  const answer = await fetch(base + path, {
    method,
    signal: timeoutMs ? AbortSignal.timeout(timeoutMs) : undefined,
    headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const parsed = (await answer.json()) as { value: unknown };
  if (!answer.ok) throw new Error(`${method} ${path}: ${JSON.stringify(parsed.value)}`);
  return parsed.value;
}

/** Visible top-level windows titled "Kestrelon IELTS" (xdotool; GTK's hidden helper window is skipped). */
export function visibleAppWindows(): string[] {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--name', '^Kestrelon IELTS$'], {
      encoding: 'utf8',
    })
      .split('\n')
      .filter(Boolean);
  } catch {
    return [];
  }
}

export function windowGeometry(id: string): {
  x: number;
  y: number;
  width: number;
  height: number;
} {
  const out = execFileSync('xdotool', ['getwindowgeometry', '--shell', id], {
    encoding: 'utf8',
  });
  const get = (k: string) => Number(new RegExp(`^${k}=(\\d+)$`, 'm').exec(out)?.[1] ?? NaN);
  return {
    x: get('X'),
    y: get('Y'),
    width: get('WIDTH'),
    height: get('HEIGHT'),
  };
}

export { sleep };
