// Main-thread cost of a keystroke in the player with a library of 1,000 attempts loaded: in a gap
// field of the Reading section and in the Writing editor. The work is kept in a practice attempt of
// that library, as the practice flow keeps it, so every keystroke replaces the library record and
// schedules its save. Prints, per field: the time from the key press to the end of the task that
// handles it (median, 95th percentile, maximum, count over 16 ms), the events whose
// event-to-paint time reached 16 ms, and the long tasks (50 ms and more) seen while typing.
// Run (after npm run build in ui/): npx vitest bench --run -c vitest.e2e.config.ts exam-typing
import { afterAll, beforeAll, bench, describe, inject } from 'vitest';
import type { Page } from 'playwright-core';
import { putPractice, EMPTY_LIBRARY } from '../../ui/library/document';
import { practice, score, work } from '../../ui/library/fixtures';
import { serialiseLibrary } from '../../ui/library/serialise';
import type { Library } from '../../ui/library/types';
import { openPreview, type Preview } from './browser';
import { loadEnglish, openSection } from './exam';

const url = inject('previewUrl');
const WORDS = 'river city green park people travel public money health school growth market'.split(
  ' ',
);
const text = (seed: number, words: number): string =>
  Array.from({ length: words }, (_, i) => WORDS[(seed + i * 7) % WORDS.length]).join(' ');

function answers(seed: number): Record<string, string> {
  return Object.fromEntries(
    Array.from({ length: 40 }, (_, i) => [String(i + 1), text(seed + i, 1 + (i % 3))]),
  );
}

/** 1,000 finished and unfinished practice attempts with answers, essays and some marked scores. */
function library(): Library {
  let built = EMPTY_LIBRARY;
  for (let i = 0; i < 1000; i += 1) {
    const finished = i % 4 !== 0;
    built = putPractice(
      built,
      practice({
        id: `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`,
        createdAt: 1_700_000_000_000 + i * 3_600_000,
        status: finished ? 'submitted' : 'in_progress',
        work: {
          listening: work(answers(i), { flags: [3, 17] }),
          reading: work(answers(i + 1)),
          writing: work(i % 5 === 0 ? { '1': text(i, 170), '2': text(i, 260) } : {}),
        },
        // Marked questions are the bulk of a record; the browser preview keeps the library in
        // the web view's storage, which takes about five million characters.
        scores: finished && i % 3 === 0 ? { listening: score(30, 7), reading: score(27, 6.5) } : {},
      }),
      1_700_000_000_000 + i,
    );
  }
  return built;
}

interface Figures {
  keys: number[];
  slowEvents: { name: string; duration: number }[];
  longTasks: number[];
}

async function instrument(page: Page): Promise<void> {
  await page.evaluate(() => {
    const figures: Figures = { keys: [], slowEvents: [], longTasks: [] };
    (window as unknown as { __figures: Figures }).__figures = figures;
    // The task that handles a key press ends when a message posted from its keydown arrives.
    document.addEventListener(
      'keydown',
      () => {
        const start = performance.now();
        const channel = new MessageChannel();
        channel.port1.onmessage = () => figures.keys.push(performance.now() - start);
        channel.port2.postMessage(null);
      },
      true,
    );
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        // One frame (16 ms) is the floor of event-to-paint; count only what went past it.
        if (entry.duration > 16)
          figures.slowEvents.push({ name: entry.name, duration: entry.duration });
      }
    }).observe({ type: 'event', durationThreshold: 16 } as PerformanceObserverInit);
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) figures.longTasks.push(entry.duration);
    }).observe({ type: 'longtask' });
  });
}

function report(label: string, figures: Figures): void {
  const sorted = [...figures.keys].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  const over = sorted.filter((ms) => ms > 16).length;
  console.log(
    `${label}: ${sorted.length} keystrokes; key press to end of task median ${at(0.5).toFixed(2)} ms, ` +
      `p95 ${at(0.95).toFixed(2)} ms, max ${at(1).toFixed(2)} ms, over 16 ms: ${over}; ` +
      `events with event-to-paint over 16 ms: ${figures.slowEvents.length}` +
      (figures.slowEvents.length
        ? ` (${figures.slowEvents.map((e) => `${e.name} ${e.duration}`).join(', ')})`
        : '') +
      `; long tasks: ${figures.longTasks.length ? figures.longTasks.map((d) => d.toFixed(0)).join(', ') + ' ms' : 'none'}`,
  );
}

let preview: Preview;
let page: Page;
const collected: [string, Figures][] = [];

beforeAll(async () => {
  preview = await openPreview();
  page = await preview.newPage();
  await loadEnglish(page, url);
  const document = serialiseLibrary(library());
  console.log(`library: 1,000 attempts, ${(document.length / 1024 / 1024).toFixed(2)} MiB of text`);
  await page.evaluate((doc) => localStorage.setItem('ielts.library.v1', doc), document);
  await loadEnglish(page, url);
});

afterAll(async () => {
  for (const [label, figures] of collected) report(label, figures);
  await preview.close();
});

async function typeInto(
  label: string,
  section: 'reading' | 'writing',
  focus: () => Promise<void>,
  store: 'library' | 'own' = 'library',
) {
  await openSection(page, { section, fresh: true, store });
  await focus();
  await instrument(page);
  return label;
}

async function finish(label: string): Promise<void> {
  // Let the last save run and the observers deliver.
  await page.waitForTimeout(1200);
  collected.push([
    label,
    await page.evaluate(() => (window as unknown as { __figures: Figures }).__figures),
  ]);
}

describe('keystrokes with a 1,000-attempt library', () => {
  const KEYS = 'the northern entrance of the old market hall ';
  bench(
    'gap field in Reading',
    async () => {
      const label = await typeInto('Reading gap field', 'reading', async () => {
        await page.locator('input[data-question="1"], [data-question="1"] input').first().focus();
      });
      for (const key of KEYS) await page.keyboard.type(key, { delay: 60 });
      await finish(label);
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );

  bench(
    'gap field in Reading, work kept outside the library',
    async () => {
      const label = await typeInto(
        'Reading gap field, work outside the library',
        'reading',
        async () => {
          await page.locator('input[data-question="1"], [data-question="1"] input').first().focus();
        },
        'own',
      );
      for (const key of KEYS) await page.keyboard.type(key, { delay: 60 });
      await finish(label);
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );

  bench(
    'Writing editor',
    async () => {
      const label = await typeInto('Writing editor', 'writing', async () => {
        await page.locator('textarea').first().focus();
        await page.keyboard.insertText(text(3, 240));
      });
      for (const key of KEYS) await page.keyboard.type(key, { delay: 60 });
      await finish(label);
    },
    { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
  );
});
