// Time from handing Writing in to both tasks' reports on screen, against the reference centre
// with its examiner answering after its default 2 s, each run on a fresh page. Prints the median
// and range of 5 runs.
// Run (after npm run build in ui/): npx vitest bench --run -c vitest.e2e.config.ts writing-assessment
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, bench, describe, inject } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { openPreview, type Preview } from './browser';
import { libraryText, practiceAttempt } from '../attempts';
import { loadEnglish } from './exam';
import { connectCentre, goTo, withLibrary } from './helpers';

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
  const attempt = practiceAttempt(id, {
    clocks: { writing: { startedAt: now, deadline: null } },
    work: { writing: { answers: essays, flags: [], highlights: {} } },
  });
  await withLibrary(page, libraryText(attempt));
  await connectCentre(page, centre.candidates[0]!.link);
  await goTo(page, { screen: 'sitting', kind: 'practice', id });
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
