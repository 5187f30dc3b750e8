// Time from handing Writing in to both tasks' reports on screen, against the reference centre
// with its examiner answering after its default 2 s, each run on a fresh page. Prints the median
// and range of 5 runs.
// Run (after npm run build in ui/): npx vitest bench --run -c vitest.e2e.config.ts writing-assessment
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, bench, describe, inject } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';

const url = inject('previewUrl');
const RUNS = 5;
const fixture = (name: string) =>
  readFileSync(resolve(import.meta.dirname, '../../tools/centre/fixtures', name), 'utf8').trim();
const essays = { '1': fixture('good-task2.txt'), '2': fixture('errors-task2.txt') };
let preview: Preview;
let centre: RunningCentre;
const times: number[] = [];

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
});
afterAll(async () => {
  const sorted = [...times].sort((a, b) => a - b);
  console.log(
    `hand-in to both Writing reports: median ${sorted[Math.floor(sorted.length / 2)]?.toFixed(0)} ms, min ${sorted[0]?.toFixed(0)} ms, max ${sorted[sorted.length - 1]?.toFixed(0)} ms over ${sorted.length} runs`,
  );
  await Promise.all([preview.close(), centre.stop()]);
});

async function oneRun(): Promise<number> {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  const id = crypto.randomUUID();
  const now = Date.now();
  await page.evaluate(
    ({ id, now, essays }) => {
      const attempt = {
        id,
        testId: 'academic-1',
        testTitle: 'Academic Practice Test 1',
        variant: 'academic',
        sections: ['writing'],
        conditions: 'relaxed',
        candidate: '',
        createdAt: now,
        updatedAt: now,
        status: 'in_progress',
        clocks: { writing: { startedAt: now, deadline: null } },
        work: { writing: { answers: essays, flags: [], highlights: {} } },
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
    { id, now, essays },
  );
  await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByLabel('Connection link or centre address').fill(centre.candidates[0]!.link);
  await page.getByRole('button', { name: 'Connect', exact: true }).click();
  await page.locator('.sidebar .centre-card').waitFor();
  await page.evaluate(
    (id) =>
      (
        window as unknown as { __kestrelonTest: { navigate(route: object): void } }
      ).__kestrelonTest.navigate({ screen: 'sitting', kind: 'practice', id }),
    id,
  );
  await page.getByRole('button', { name: 'Continue Writing', exact: true }).click();
  await page.waitForSelector('.exam[data-section="writing"]');
  await page.getByRole('button', { name: 'Hand in Writing', exact: true }).click();
  const started = Date.now();
  await page
    .getByRole('dialog', { name: 'Hand in Writing' })
    .getByRole('button', { name: 'Hand in Writing' })
    .click();
  await page.getByRole('tab', { name: /^Writing/ }).click();
  await page.waitForFunction(
    () => document.querySelectorAll('.writing-report').length === 2,
    null,
    {
      timeout: 60_000,
      polling: 50,
    },
  );
  const elapsed = Date.now() - started;
  await page.close();
  return elapsed;
}

describe('practice Writing assessment', () => {
  bench(
    'hand-in to both reports',
    async () => {
      times.push(await oneRun());
    },
    { iterations: RUNS, warmupIterations: 0, time: 0 },
  );
});
