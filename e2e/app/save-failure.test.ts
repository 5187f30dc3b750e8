// A library write that the file system refuses, in the real window: the exam's save indicator
// shows the failure within one save interval, the file on disk keeps its last good contents,
// and once the refusal ends the next save lands with the newest answers and the indicator goes
// back to "saved on this computer". The tests run as root, so mode bits cannot refuse a write;
// the refusal comes from a full disk (a small tmpfs in the driver's own mount namespace) and
// from an immutable library file (chattr +i, which makes the host's rename onto it fail).
import { execFileSync } from 'node:child_process';
import {
  closeSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  openSync,
  readFileSync,
  readdirSync,
  rmSync,
  writeFileSync,
  writeSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, expect, test } from 'vitest';
import { en } from '../../ui/i18n/catalogues/en';
import { uz } from '../../ui/i18n/catalogues/uz';
import { SAVE_DELAY_MS } from '../../ui/library/library';
import { AppSession, sleep } from './webdriver';

const LIBRARY = 'ielts-library.json';
const ID = '6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9c21';
/** Screenshots of the failed state, kept for a person to look at. */
const SHOTS = join(tmpdir(), 'kestrelon-save-failure');

interface StoredAttempt {
  id: string;
  clocks: Record<string, unknown>;
  work: Record<string, { answers: Record<string, string> } | undefined>;
}

/** A library with one unfinished relaxed Reading practice, not yet opened. */
function seedLibrary(folder: string): void {
  mkdirSync(folder, { recursive: true });
  const now = Date.now();
  const attempt = {
    id: ID,
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: ['reading'],
    conditions: 'relaxed',
    candidate: 'Dilnoza',
    createdAt: now - 60_000,
    updatedAt: now - 60_000,
    status: 'in_progress',
    clocks: {},
    work: {},
    scores: {},
    writing: {},
    feedbackLanguage: 'en',
  };
  const library = { format: 'ielts.library', version: 1, practice: [attempt], rooms: [] };
  writeFileSync(join(folder, LIBRARY), JSON.stringify(library));
}

function storedAttempt(folder: string): StoredAttempt | undefined {
  const file = join(folder, LIBRARY);
  if (!existsSync(file)) return undefined;
  const library = JSON.parse(readFileSync(file, 'utf8')) as { practice: StoredAttempt[] };
  return library.practice.find((a) => a.id === ID);
}

/** Polls `check` every 25 ms until it returns a value or `limitMs` has passed. */
async function poll<T>(
  check: () => T | undefined | null | false | Promise<T | undefined | null | false>,
  limitMs: number,
  what: string,
): Promise<T> {
  const deadline = Date.now() + limitMs;
  for (;;) {
    const value = await check();
    if (value) return value;
    if (Date.now() > deadline) throw new Error(`not within ${limitMs} ms: ${what}`);
    await sleep(25);
  }
}

const indicator = (app: AppSession) =>
  app.run<{ className: string; text: string } | null>(
    `const el = document.querySelector('.save-indicator');
     return el ? { className: el.className, text: el.innerText.trim() } : null;`,
  );

let app: AppSession | undefined;
let cleanup: (() => void)[] = [];
afterEach(async () => {
  await app?.close();
  app = undefined;
  const steps = cleanup.reverse();
  cleanup = [];
  for (const step of steps) {
    try {
      step();
    } catch (error) {
      console.error('cleanup failed', error);
    }
  }
});

interface Refusal {
  /** Where the test process sees the data folder the program writes to. */
  seen: string;
  refuse(): void;
  allow(): void;
}

/**
 * Opens the seeded attempt's Reading section, makes the file system refuse, types an answer and
 * waits for the failed state; then ends the refusal, types another answer and waits for it on disk.
 */
async function refusedThenLanded(
  session: AppSession,
  refusal: Refusal,
  lang: 'en' | 'uz',
  shot: string,
): Promise<void> {
  const texts = lang === 'en' ? en : uz;
  await session.waitFor<boolean>(
    `return performance.getEntriesByName('ielts:interactive').length > 0 && !document.getElementById('splash');`,
  );
  if (lang !== 'uz') {
    // The interface starts in Uzbek.
    await session.useLanguage(lang);
  }

  // Home → the unfinished attempt → its sitting screen → Reading.
  await session.waitFor<boolean>(
    `return !!document.querySelector('.home-resume .resume-row button');`,
  );
  await session.click('.home-resume .resume-row button');
  await session.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
  await session.click('.sitting-start');
  await session.waitFor<boolean>(
    `return !!document.querySelector('.exam[data-section="reading"] input[data-question="2"]');`,
  );
  // Opening the section starts its clock; that save lands before the refusal begins.
  await poll(() => storedAttempt(refusal.seen)?.clocks.reading, 5000, 'the opened section saved');
  await poll(
    async () => (await indicator(session))?.className.includes('state-local'),
    5000,
    'the indicator at state-local',
  );

  refusal.refuse();
  await session.click('input[data-question="1"]');
  await session.keys('storm');
  // One save interval, plus slack for the write and the driver's round trips.
  const failed = await poll(
    async () => {
      const shown = await indicator(session);
      return shown?.className.includes('state-failed') ? shown : null;
    },
    SAVE_DELAY_MS + 1000,
    'the indicator at state-failed after the refused write',
  );
  expect(failed.text).toBe(texts.exam.sync.failed);
  mkdirSync(SHOTS, { recursive: true });
  writeFileSync(join(SHOTS, shot), await session.screenshot());
  // The refused write left the file as it was: the answer is not in it.
  expect(storedAttempt(refusal.seen)?.work.reading?.answers['1']).toBeUndefined();
  // The retry a second after the failure is refused too: the failure stays shown.
  await sleep(1500);
  expect((await indicator(session))?.className).toContain('state-failed');
  expect(storedAttempt(refusal.seen)?.work.reading?.answers['1']).toBeUndefined();

  refusal.allow();
  await session.click('input[data-question="2"]');
  await session.keys('sheep');
  const answers = await poll(
    () => {
      const stored = storedAttempt(refusal.seen)?.work.reading?.answers;
      return stored?.['2'] === 'sheep' ? stored : null;
    },
    5000,
    'both answers in the library file',
  );
  expect(answers).toMatchObject({ '1': 'storm', '2': 'sheep' });
  const back = await poll(
    async () => {
      const shown = await indicator(session);
      return shown?.className.includes('state-local') ? shown : null;
    },
    5000,
    'the indicator back at state-local',
  );
  expect(back.text).toBe(texts.exam.sync.local);
  // No temporary file of a refused write is left behind.
  expect(readdirSync(refusal.seen).filter((name) => name.endsWith('.tmp'))).toEqual([]);
}

/** Whether this process may make a mount namespace and mount a tmpfs in it. */
function tmpfsNamespaceWorks(): boolean {
  const probe = mkdtempSync(join(tmpdir(), 'kestrelon-ns-probe-'));
  try {
    execFileSync(
      'unshare',
      ['-m', '--propagation', 'private', 'sh', '-c', 'mount -t tmpfs -o size=1m tmpfs "$0"', probe],
      { stdio: 'ignore' },
    );
    return true;
  } catch {
    return false;
  } finally {
    rmSync(probe, { recursive: true, force: true });
  }
}

test('a full disk: the indicator shows the refused write, and the next save lands once there is room', async (context) => {
  if (!tmpfsNamespaceWorks()) {
    const why = 'cannot mount a tmpfs in a new mount namespace here (needs root and unshare)';
    console.warn(`skipped: ${why}`);
    context.skip(why);
  }
  const root = mkdtempSync(join(tmpdir(), 'kestrelon-full-'));
  cleanup.push(() => rmSync(root, { recursive: true, force: true }));
  const seed = join(root, 'seed');
  const dataDir = join(root, 'data');
  seedLibrary(seed);
  mkdirSync(dataDir);
  // The driver, and the program it starts, live in a mount namespace where the data folder is a
  // 2 MiB tmpfs holding a copy of the seeded library.
  app = await AppSession.start({
    dataDir,
    driverWrapper: [
      'unshare',
      '-m',
      '--propagation',
      'private',
      'sh',
      '-c',
      'mount -t tmpfs -o size=2m tmpfs "$0" && cp "$1/"* "$0/" && shift && exec "$@"',
      dataDir,
      seed,
    ],
  });
  // The driver exec'd in place, so its /proc root shows that namespace's mounts.
  const seen = `/proc/${app.driverPid}/root${dataDir}`;
  const filler = join(seen, 'filler');
  await refusedThenLanded(
    app,
    {
      seen,
      refuse() {
        const fd = openSync(filler, 'w');
        const chunk = Buffer.alloc(64 * 1024);
        try {
          for (;;) writeSync(fd, chunk);
        } catch (error) {
          if ((error as NodeJS.ErrnoException).code !== 'ENOSPC') throw error;
        } finally {
          closeSync(fd);
        }
        // The tmpfs is full: not one more byte can be written.
        expect(() => writeFileSync(join(seen, 'probe'), 'x')).toThrow(/ENOSPC/);
        rmSync(join(seen, 'probe'), { force: true });
      },
      allow() {
        rmSync(filler);
      },
    },
    'en',
    'full-disk-failed.png',
  );
}, 90_000);

/** Whether files in `folder` can be made immutable (ext4 can; tmpfs and overlay may not). */
function immutableSupported(folder: string): boolean {
  const probe = join(folder, 'probe');
  writeFileSync(probe, '');
  try {
    execFileSync('chattr', ['+i', probe], { stdio: 'ignore' });
    execFileSync('chattr', ['-i', probe], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  } finally {
    rmSync(probe, { force: true });
  }
}

test('an immutable library file: the indicator shows the refused write, and the next save lands once it is writable', async (context) => {
  const root = mkdtempSync(join(tmpdir(), 'kestrelon-immutable-'));
  cleanup.push(() => rmSync(root, { recursive: true, force: true }));
  const dataDir = join(root, 'data');
  mkdirSync(dataDir);
  if (!immutableSupported(dataDir)) {
    const why = `chattr +i is not supported on the file system of ${tmpdir()}`;
    console.warn(`skipped: ${why}`);
    context.skip(why);
  }
  seedLibrary(dataDir);
  const library = join(dataDir, LIBRARY);
  // Never leave an immutable file behind, whatever happens: it could not be deleted.
  cleanup.push(() => execFileSync('chattr', ['-i', library], { stdio: 'ignore' }));
  app = await AppSession.start({ dataDir });
  await refusedThenLanded(
    app,
    {
      seen: dataDir,
      refuse: () => execFileSync('chattr', ['+i', library]),
      allow: () => execFileSync('chattr', ['-i', library]),
    },
    'uz',
    'immutable-file-failed.png',
  );
}, 90_000);
