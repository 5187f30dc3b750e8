// Time from pressing Start on the sitting screen to the first question being ready for input in
// the real window, for Listening (the section opens once Part 1's recording is in memory) and
// Reading. The sitting screen prepares the next section while it shows (see prepareNextSection);
// Reading is started as soon as its button appears, Listening after ticking the headphones box. Each
// start is a fresh program over a library holding one unfinished attempt, reached through the
// home screen's Continue. Prints the median and range of 10 starts per section.
// Run (after npm run build in ui/ and the host build), in ui/:
//   xvfb-run -a dbus-run-session -- npx vitest bench --run -c vitest.app.config.ts e2e/app/practice-start
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { AppSession, sleep } from './webdriver';

const RUNS = 10;
const figures = new Map<string, number[]>();
// What a start may take, Start to the first question ready for input.
const TARGET_MS: Record<string, number> = { listening: 300, reading: 200 };

afterAll(() => {
  for (const [label, times] of figures) {
    const sorted = [...times].sort((a, b) => a - b);
    const median = ((sorted[4] ?? 0) + (sorted[5] ?? 0)) / 2;
    const target = TARGET_MS[label.split(' ')[0] ?? ''] ?? Number.NaN;
    console.log(
      `${label}: median ${median.toFixed(0)} ms, min ${sorted[0]?.toFixed(0)} ms, max ${sorted[sorted.length - 1]?.toFixed(0)} ms over ${sorted.length} starts; ` +
        `median ÷ target (${target} ms) = ${(median / target).toFixed(2)}`,
    );
  }
});

async function oneStart(section: 'listening' | 'reading'): Promise<number> {
  const root = mkdtempSync(join(tmpdir(), 'kestrelon-start-'));
  const dataDir = join(root, 'data');
  mkdirSync(dataDir, { recursive: true });
  const now = Date.now();
  const attempt = {
    id: '0b7e3c1a-2d4f-4e6a-8b9c-1d2e3f4a5b6c',
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: [section],
    conditions: 'exam',
    candidate: '',
    createdAt: now,
    updatedAt: now,
    status: 'in_progress',
    clocks: {},
    work: {},
    scores: {},
    writing: {},
    feedbackLanguage: 'en',
  };
  writeFileSync(
    join(dataDir, 'ielts-library.json'),
    JSON.stringify({
      format: 'ielts.library',
      version: 1,
      practice: [attempt],
      rooms: [],
    }),
  );
  const app = await AppSession.start({ dataDir });
  try {
    await app.waitFor<boolean>(
      `return !document.getElementById('splash') &&
         performance.getEntriesByName('ielts:interactive').length > 0 &&
         !!document.querySelector('.home-resume button');`,
    );
    // The home screen's unfinished attempt leads to the sitting screen.
    await app.run(`document.querySelector('.home-resume button').click();`);
    await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
    if (section === 'listening') {
      await app.run(`document.querySelector('.sitting input[type="checkbox"]').click();`);
      await sleep(100);
    }
    return await app.runAsync<number>(
      `const button = document.querySelector('.sitting-start');
       const started = performance.now();
       const check = () => {
         const field = document.querySelector('.exam input[data-question="1"], .exam [data-question="1"] input');
         if (field && !field.disabled && field.getClientRects().length > 0) done(performance.now() - started);
         else requestAnimationFrame(check);
       };
       button.click();
       requestAnimationFrame(check);`,
    );
  } finally {
    await app.close();
    rmSync(root, { recursive: true, force: true });
  }
}

describe('Start to the first question in the real window', () => {
  for (const section of ['listening', 'reading'] as const) {
    bench(
      section,
      async () => {
        const times: number[] = [];
        for (let i = 0; i < RUNS; i += 1) times.push(await oneStart(section));
        figures.set(`${section} (real window)`, times);
      },
      { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
    );
  }
});
