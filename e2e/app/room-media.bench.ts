// A room's Listening section in the real window: time from pressing Start to the exam showing,
// which covers the start call and the four recordings downloaded through the host's media_fetch
// on the centre's links, and the memory of the program (host and web processes, summed RSS and
// PSS sampled every 25 ms) before and at its peak during that time. Prints the medians of 5 runs,
// each a fresh program, room and candidate.
// Run (after npm run build in ui/ and the host build), in ui/:
//   xvfb-run -a dbus-run-session -- npx vitest bench --run -c vitest.app.config.ts e2e/app/room-media
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, bench, describe } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { createRoom, newCandidate } from '../rooms';
import { clickText, clickWhenFree, connectWithLink, sidebarCentre } from './steps';
import { AppSession } from './webdriver';

const RUNS = 5;
/** The four recordings the centre serves for the built-in test. */
const MEDIA_DIR = resolve(import.meta.dirname, '../../assets/practice/academic-1');
const RECORDING_BYTES = readdirSync(MEDIA_DIR)
  .filter((name) => name.endsWith('.ogg'))
  .reduce((sum, name) => sum + statSync(join(MEDIA_DIR, name)).size, 0);
const runs: { ms: number; before: Memory; peak: Memory; bytes: number }[] = [];
let centre: RunningCentre;

interface Memory {
  rss: number;
  pss: number;
}

const safeList = (p: string) => {
  try {
    return readdirSync(p);
  } catch {
    return [];
  }
};
const safeRead = (p: string) => {
  try {
    return readFileSync(p, 'utf8');
  } catch {
    return '';
  }
};

function tree(pid: number): number[] {
  const out = [pid];
  for (const task of safeList(`/proc/${pid}/task`)) {
    for (const child of safeRead(`/proc/${pid}/task/${task}/children`).split(/\s+/)) {
      if (child) out.push(...tree(Number(child)));
    }
  }
  return out;
}

/** MiB of the driver's descendants that are the program and its web processes. */
function memoryOf(root: number): Memory {
  let rss = 0;
  let pss = 0;
  for (const pid of tree(root)) {
    const name = safeRead(`/proc/${pid}/comm`).trim();
    if (name.startsWith('WebKitWebDriver')) continue;
    const rollup = safeRead(`/proc/${pid}/smaps_rollup`);
    rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
  }
  return { rss: rss / 1024, pss: pss / 1024 };
}

const median = (values: number[]) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
};

beforeAll(async () => {
  centre = await startCentre();
});

afterAll(async () => {
  await centre?.stop();
  if (runs.length === 0) return;
  const f = (n: number) => n.toFixed(0);
  console.log(
    `room Listening start with 4 recordings over media_fetch: median ${f(median(runs.map((r) => r.ms)))} ms ` +
      `(min ${f(Math.min(...runs.map((r) => r.ms)))}, max ${f(Math.max(...runs.map((r) => r.ms)))}) over ${runs.length} runs; ` +
      `${(runs[0]!.bytes / 1024 / 1024).toFixed(1)} MiB of recordings`,
  );
  console.log(
    `memory before Start: median RSS ${f(median(runs.map((r) => r.before.rss)))} MiB, PSS ${f(median(runs.map((r) => r.before.pss)))} MiB; ` +
      `peak while downloading: median RSS ${f(median(runs.map((r) => r.peak.rss)))} MiB, PSS ${f(median(runs.map((r) => r.peak.pss)))} MiB`,
  );
});

async function oneRun(n: number): Promise<void> {
  const code = `KL-${8100 + n}`;
  await createRoom(centre, { code, sections: ['listening'] });
  const candidate = await newCandidate(centre, `Bench Candidate ${n}`);
  const scratch = mkdtempSync(join(tmpdir(), 'kestrelon-room-media-'));
  const dataDir = join(scratch, 'data');
  mkdirSync(dataDir, { recursive: true });
  const app = await AppSession.start({ dataDir });
  try {
    await app.waitFor<boolean>(
      `return performance.getEntriesByName('ielts:interactive').length > 0;`,
    );
    await app.useLanguage('en');
    await connectWithLink(app, candidate.link);
    await sidebarCentre(app);
    await clickText(app, '.sidebar button', 'Join a room');
    await app.waitFor<boolean>(`return !!document.querySelector('.room-entry-cell');`);
    await clickWhenFree(app, '.room-entry-cell');
    await app.keys(code.slice(3));
    await app.keys('\uE007');
    await clickText(app, 'button', 'Join the room');
    await clickText(app, 'label.sound-check-tick', 'I can hear it clearly');
    const root = app.driverPid!;
    const before = memoryOf(root);
    let peak = before;
    let sampling = true;
    const sampler = (async () => {
      while (sampling) {
        const now = memoryOf(root);
        if (now.rss > peak.rss) peak = now;
        await new Promise((r) => setTimeout(r, 25));
      }
    })();
    const started = performance.now();
    await clickText(app, 'button', 'Start Listening');
    await app.waitFor<boolean>(
      `return !!document.querySelector('.exam[data-section="listening"]');`,
      60_000,
    );
    const ms = performance.now() - started;
    sampling = false;
    await sampler;
    runs.push({ ms, before, peak, bytes: RECORDING_BYTES });
  } finally {
    await app.close();
    rmSync(scratch, { recursive: true, force: true });
  }
}

describe('room media', () => {
  let n = 0;
  bench(
    'Start Listening in a room (4 recordings through media_fetch)',
    async () => {
      n += 1;
      await oneRun(n).catch((error: unknown) => {
        console.error(`room media run ${n} failed:`, error);
        throw error;
      });
    },
    { iterations: RUNS, warmupIterations: 0, time: 0 },
  );
});
