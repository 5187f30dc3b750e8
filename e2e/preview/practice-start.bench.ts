// Time from pressing Start on the sitting screen to the first question being ready for input,
// for Listening (its four recordings loaded into memory first) and for Reading, each on a fresh
// page so that nothing is kept from an earlier start. Prints the median and range of 10 starts.
// Run (after npm run build in ui/): npx vitest bench --run -c vitest.e2e.config.ts practice-start
import { afterAll, beforeAll, bench, describe, inject } from 'vitest';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';

const url = inject('previewUrl');
const RUNS = 10;
let preview: Preview;
const figures = new Map<string, number[]>();

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  for (const [label, times] of figures) {
    const sorted = [...times].sort((a, b) => a - b);
    const median = ((sorted[4] ?? 0) + (sorted[5] ?? 0)) / 2;
    console.log(
      `${label}: median ${median.toFixed(0)} ms, min ${sorted[0]?.toFixed(0)} ms, max ${sorted[sorted.length - 1]?.toFixed(0)} ms over ${sorted.length} starts`,
    );
  }
  await preview.close();
});

async function oneStart(section: 'listening' | 'reading'): Promise<number> {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  const id = crypto.randomUUID();
  const now = Date.now();
  await page.evaluate(
    ({ id, section, now }) => {
      const attempt = {
        id,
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
      localStorage.setItem(
        'ielts.library.v1',
        JSON.stringify({ format: 'ielts.library', version: 1, practice: [attempt], rooms: [] }),
      );
      location.reload();
    },
    { id, section, now },
  );
  await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
  await page.evaluate(
    (id) =>
      (
        window as unknown as { __kestrelonTest: { navigate(route: object): void } }
      ).__kestrelonTest.navigate({ screen: 'sitting', kind: 'practice', id }),
    id,
  );
  await page.waitForSelector('.sitting-start');
  if (section === 'listening') await page.getByText('I can hear it clearly').click();
  // Measured inside the page: from the click to the first frame in which question 1 takes input.
  const elapsed = await page.evaluate(
    () =>
      new Promise<number>((done) => {
        const button = document.querySelector<HTMLButtonElement>('.sitting-start');
        const started = performance.now();
        const check = (): void => {
          const field = document.querySelector<HTMLInputElement>(
            '.exam input[data-question="1"], .exam [data-question="1"] input',
          );
          if (field && !field.disabled && field.getClientRects().length > 0) {
            done(performance.now() - started);
          } else requestAnimationFrame(check);
        };
        button?.click();
        requestAnimationFrame(check);
      }),
  );
  await page.close();
  return elapsed;
}

describe('Start to the first question', () => {
  for (const section of ['listening', 'reading'] as const) {
    bench(
      section,
      async () => {
        const times: number[] = [];
        for (let i = 0; i < RUNS; i += 1) times.push(await oneStart(section));
        figures.set(`${section} (browser preview)`, times);
      },
      { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
    );
  }
});
