// One running copy per data folder, with the real program in a real window (Xvfb): a second
// start on the folder brings the first window forward and ends with status 0; a first copy
// killed outright blocks nothing; a copy on another folder runs beside it. The window carries
// the application icon.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, describe, expect, test } from 'vitest';
import { APP_BINARY, sleep } from './webdriver';

interface Started {
  child: ChildProcess;
  stderr: () => string;
  exited: Promise<{ code: number | null; signal: NodeJS.Signals | null }>;
}

const scratches: string[] = [];
const running: ChildProcess[] = [];

function scratchFolder(): string {
  const folder = mkdtempSync(join(tmpdir(), 'kestrelon-single-'));
  scratches.push(folder);
  return folder;
}

/** Starts the program as a user would (no automation switch) on `dataDir`. */
function start(dataDir: string, scratch: string): Started {
  const child = spawn(APP_BINARY, [], {
    env: {
      ...process.env,
      KESTRELON_IELTS_DIR: dataDir,
      XDG_DATA_HOME: join(scratch, 'xdg-data'),
      XDG_CACHE_HOME: join(scratch, 'xdg-cache'),
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  running.push(child);
  let stderr = '';
  child.stderr?.on('data', (chunk: Buffer) => (stderr += chunk.toString()));
  const exited = new Promise<{ code: number | null; signal: NodeJS.Signals | null }>((done) =>
    child.once('exit', (code, signal) => done({ code, signal })),
  );
  return { child, stderr: () => stderr, exited };
}

/** The process's visible top-level windows (GTK's hidden helper window is skipped). */
function visibleWindowsOf(pid: number): string[] {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], {
      encoding: 'utf8',
    })
      .split('\n')
      .filter(Boolean);
  } catch {
    return [];
  }
}

/** The window with the keyboard focus (the X server's own record: no window manager runs here). */
function focusedWindow(): string | undefined {
  try {
    return execFileSync('xdotool', ['getwindowfocus'], { encoding: 'utf8' }).trim();
  } catch {
    return undefined;
  }
}

/** Polls until `probe` gives a value; the test's own time limit ends a wait that never does. */
async function until<T>(probe: () => T | undefined): Promise<T> {
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    await sleep(100);
  }
}

const windowOf = (started: Started): Promise<string> =>
  until(() => visibleWindowsOf(started.child.pid!)[0]);

/** The sizes in the window's _NET_WM_ICON: width, height and the pixels, one image after another. */
function iconImages(window: string): { width: number; height: number; pixels: number[] }[] {
  const out = execFileSync(
    'xprop',
    ['-id', window, '-notype', '-f', '_NET_WM_ICON', '32c', '_NET_WM_ICON'],
    {
      encoding: 'utf8',
      maxBuffer: 64 * 1024 * 1024,
    },
  );
  const values = (out.split('=')[1] ?? '')
    .split(',')
    .map((v) => Number(v.trim()))
    .filter((v) => Number.isFinite(v));
  const images: { width: number; height: number; pixels: number[] }[] = [];
  for (let at = 0; at + 2 <= values.length;) {
    const width = values[at]!;
    const height = values[at + 1]!;
    images.push({ width, height, pixels: values.slice(at + 2, at + 2 + width * height) });
    at += 2 + width * height;
  }
  return images;
}

afterEach(async () => {
  for (const child of running.splice(0)) {
    if (child.exitCode === null && child.signalCode === null) {
      const gone = new Promise((done) => child.once('exit', done));
      child.kill('SIGTERM');
      await gone;
    }
  }
  for (const folder of scratches.splice(0)) rmSync(folder, { recursive: true, force: true });
});

describe('one copy per data folder', () => {
  test('a second start brings the first window to the front and ends with status 0', async () => {
    const scratch = scratchFolder();
    const data = join(scratch, 'data');
    const first = start(data, scratch);
    const window = await windowOf(first);

    // Out of sight, as if the user had hidden it, and the focus gone with it; only the first
    // copy itself can bring it back.
    execFileSync('xdotool', ['windowunmap', '--sync', window]);
    expect(visibleWindowsOf(first.child.pid!)).toEqual([]);
    expect(focusedWindow() === window).toBe(false);

    const second = start(data, scratch);
    expect(await second.exited).toEqual({ code: 0, signal: null });
    expect(second.stderr()).toContain('already running');

    await until(() =>
      visibleWindowsOf(first.child.pid!).includes(window) && focusedWindow() === window
        ? true
        : undefined,
    );
    expect(first.child.exitCode).toBeNull();
  });

  test('a copy on another data folder runs beside the first', async () => {
    const scratch = scratchFolder();
    const first = start(join(scratch, 'one'), scratch);
    const other = start(join(scratch, 'two'), scratch);
    const [a, b] = await Promise.all([windowOf(first), windowOf(other)]);
    expect(new Set([a, b]).size).toBe(2);
    expect(first.child.exitCode).toBeNull();
    expect(other.child.exitCode).toBeNull();
  });

  test('a first copy killed with SIGKILL does not block the next start', async () => {
    const scratch = scratchFolder();
    const data = join(scratch, 'data');
    const first = start(data, scratch);
    await windowOf(first);
    first.child.kill('SIGKILL');
    expect((await first.exited).signal).toBe('SIGKILL');

    const next = start(data, scratch);
    const window = await windowOf(next);
    expect(window).toBeTruthy();
    expect(next.child.exitCode).toBeNull();

    // And the next copy holds the folder in turn.
    const third = start(data, scratch);
    expect(await third.exited).toEqual({ code: 0, signal: null });
  });

  test('the window carries the application icon at every standard size', async () => {
    const scratch = scratchFolder();
    const app = start(join(scratch, 'data'), scratch);
    const window = await windowOf(app);
    const images = iconImages(window);
    expect(images.map((image) => [image.width, image.height])).toEqual(
      [16, 24, 32, 48, 64, 128, 256].map((size) => [size, size]),
    );
    // The brand symbol's first shard, #c8643b, fully opaque, is in the largest picture.
    const largest = images.at(-1)!;
    expect(largest.pixels).toContain(0xffc8643b);
    // Its corners are transparent: the symbol, not a filled square.
    expect(largest.pixels[0]! >>> 24).toBe(0);
  });
});
