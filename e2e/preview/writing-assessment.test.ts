// Practice Writing assessed by the reference centre's examiner in the browser preview: both tasks
// go pending → assessing → done, the report shows real corrections, and a page closed while a
// task is assessing picks up the same assessment after it is opened again.
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { PracticeAttempt } from '../../ui/library/types';
import { startCentre, type RunningCentre } from '../centre';
import { openPreview, type Preview } from './browser';
import { practiceAttempt, libraryText } from '../attempts';
import { loadEnglish } from './exam';
import { connectCentre, goTo, withLibrary } from './helpers';

const url = inject('previewUrl');
const LIBRARY_KEY = 'ielts.library.v1';
const ID = '3c1f6a52-9b2e-4f7a-8d21-5e0c7a9b4d10';
const fixture = (name: string) =>
  readFileSync(resolve(import.meta.dirname, '../../tools/centre/fixtures', name), 'utf8').trim();
const withErrors = fixture('errors-task2.txt');
const good = fixture('good-task2.txt');

let preview: Preview;
let centre: RunningCentre;
let page: Page;

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
  await centre.admin('POST', '/admin/assessment-delay', { ms: 4000 });
});
afterAll(async () => {
  await Promise.all([preview?.close(), centre?.stop()]);
});

async function stored(p: Page): Promise<PracticeAttempt | undefined> {
  return p.evaluate(
    ([key, id]) =>
      (
        JSON.parse(localStorage.getItem(key) ?? '{"practice":[]}') as {
          practice: PracticeAttempt[];
        }
      ).practice.find((a) => a.id === id),
    [LIBRARY_KEY, ID] as const,
  );
}

test(
  'two essays assessed by the examiner: statuses, the report, and a reopened page resuming the same assessment',
  { timeout: 180_000 },
  async () => {
    page = await preview.newPage();
    await loadEnglish(page, url);
    await withLibrary(page, libraryText(practiceAttempt(ID)));
    await connectCentre(page, centre.candidates[0]!.link);

    await goTo(page, { screen: 'sitting', kind: 'practice', id: ID });
    await page.getByRole('button', { name: 'Start Writing', exact: true }).click();
    await page.waitForSelector('.exam[data-section="writing"]');
    const editor = page.getByRole('textbox', { name: 'Type your answer here' });
    await editor.fill(good);
    await page.keyboard.press('Alt+ArrowRight');
    await expect.poll(() => page.locator('.task-label').textContent()).toBe('Task 2');
    await editor.fill(withErrors);
    await page.getByRole('button', { name: 'Hand in Writing', exact: true }).click();
    await page
      .getByRole('dialog', { name: 'Hand in Writing' })
      .getByRole('button', { name: 'Hand in Writing' })
      .click();

    // Every status each task passes through, read from the library as it is written.
    const seen = { task1: new Set<string>(), task2: new Set<string>() };
    let assessingId: string | undefined;
    await expect
      .poll(
        async () => {
          const record = await stored(page);
          for (const kind of ['task1', 'task2'] as const) {
            const status = record?.writing[kind]?.status;
            if (status) seen[kind].add(status);
          }
          if (record?.writing.task2?.status === 'assessing') assessingId = record.writing.task2.id;
          return assessingId !== undefined;
        },
        { timeout: 30_000, interval: 100 },
      )
      .toBe(true);

    // Closed while assessing, opened again: the same assessment is followed to its end.
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
    await connectCentre(page, centre.candidates[0]!.link);
    await expect
      .poll(
        async () => {
          const record = await stored(page);
          for (const kind of ['task1', 'task2'] as const) {
            const status = record?.writing[kind]?.status;
            if (status) seen[kind].add(status);
          }
          return (
            record?.writing.task1?.status === 'done' && record.writing.task2?.status === 'done'
          );
        },
        { timeout: 60_000, interval: 200 },
      )
      .toBe(true);
    const done = (await stored(page))!;
    expect(done.writing.task2?.id).toBe(assessingId);
    expect(seen.task2.has('assessing')).toBe(true);
    expect(done.writing.task2?.result?.model).toBe('reference-examiner-1');
    const quotes = done.writing.task2?.result?.issues.map((i) => i.quote) ?? [];
    expect(quotes.length).toBeGreaterThan(3);
    expect(quotes.every((q) => withErrors.includes(q))).toBe(true);

    // The report: marks, a correction, the legend, a rewrite.
    await goTo(page, { screen: 'results', kind: 'practice', id: ID });
    await page.getByRole('tab', { name: /^Writing/ }).click();
    await expect.poll(() => page.locator('.writing-report').count()).toBe(2);
    const report = page.locator('.writing-report').nth(1);
    const marks = report.locator('.report-mark');
    const markCount = await marks.count();
    expect(markCount).toBeGreaterThan(3);
    await marks.first().click();
    await report.locator('.report-detail').waitFor();
    expect(await report.locator('.report-quote').textContent()).toBe(
      await marks.first().textContent(),
    );
    const chip = report.locator('.report-legend-chip').first();
    await chip.click();
    expect(await chip.getAttribute('aria-pressed')).toBe('false');
    expect(await marks.count()).toBeLessThan(markCount);
    expect(await report.locator('.report-rewrite').count()).toBeGreaterThan(0);
    expect((await report.locator('.report-after').first().textContent())?.length).toBeGreaterThan(
      10,
    );
    const shots = process.env.KESTRELON_SHOTS_DIR;
    if (shots) {
      mkdirSync(shots, { recursive: true });
      await page.setViewportSize({ width: 1280, height: 900 });
      await report.locator('.report-essay-layout').scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(shots, 'writing-report-essay.png') });
      await report.locator('.report-hero').scrollIntoViewIfNeeded();
      await page.screenshot({ path: join(shots, 'writing-report-hero.png') });
    }
    await page.close();
  },
);

test(
  'a refused assessment shows the centre’s reason, and Assess again sends it afresh',
  { timeout: 120_000 },
  async () => {
    await centre.admin('POST', '/admin/assessment-delay', { ms: 500 });
    await centre.admin('POST', '/admin/assessment-limit', { per_day: 0 });
    page = await preview.newPage();
    await loadEnglish(page, url);
    const now = Date.now();
    const task = { words: 180, prompt: 'Discuss both views.', text: withErrors, band: null };
    const attempt = practiceAttempt(ID, {
      status: 'submitted',
      clocks: { writing: { startedAt: now - 60_000, deadline: null, submittedAt: now } },
      work: { writing: { answers: { '2': withErrors }, flags: [], highlights: {} } },
      writing: {
        task2: {
          ...task,
          status: 'pending',
          clientRef: 'd1b6f1c0-0000-4000-8000-000000000001',
          startedAt: now,
        },
      },
    });
    await withLibrary(page, libraryText(attempt));
    try {
      await connectCentre(page, centre.candidates[0]!.link);
      await expect
        .poll(async () => (await stored(page))?.writing.task2?.status, { timeout: 20_000 })
        .toBe('failed');
      await goTo(page, { screen: 'results', kind: 'practice', id: ID });
      await page.getByRole('tab', { name: /^Writing/ }).click();
      expect(await page.locator('.results-task-error').textContent()).toBe(
        'You have used today’s Writing assessments. New ones are available tomorrow.',
      );
    } finally {
      await centre.admin('POST', '/admin/assessment-limit', { per_day: null });
    }
    await page.getByRole('button', { name: 'Assess again', exact: true }).click();
    await page.locator('.writing-report').waitFor({ timeout: 30_000 });
    await expect.poll(async () => (await stored(page))?.writing.task2?.status).toBe('done');
    const record = (await stored(page))!.writing.task2!;
    expect(record.clientRef === 'd1b6f1c0-0000-4000-8000-000000000001').toBe(false);
    await page.close();
  },
);
