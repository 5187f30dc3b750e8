// Writing sat with no centre connected, in the browser preview: the results and home screens say
// it was not assessed and why, nothing claims it is being assessed, and once the app is connected
// to the reference centre "Assess now" has both tasks assessed and the overall band appears.
import { readFileSync } from 'node:fs';
import { resolve } from 'node:path';
import { afterAll, beforeAll, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { PracticeAttempt } from '../../ui/library/types';
import { en } from '../../ui/i18n/catalogues/en';
import { fmt } from '../../ui/i18n/format';
import { startCentre, type RunningCentre } from '../centre';
import { libraryText, practiceAttempt } from '../attempts';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { connectCentre, goTo, withLibrary } from './helpers';

const url = inject('previewUrl');
const ID = '5d2a7c41-3e8b-4f60-9a1d-7b2c4e6f8a93';
const fixture = (name: string) =>
  readFileSync(resolve(import.meta.dirname, '../../tools/centre/fixtures', name), 'utf8').trim();

let preview: Preview;
let centre: RunningCentre;

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
  await centre.admin('POST', '/admin/assessment-delay', { ms: 1500 });
});
afterAll(async () => {
  await Promise.all([preview?.close(), centre?.stop()]);
});

async function stored(page: Page): Promise<PracticeAttempt | undefined> {
  return page.evaluate(
    (id) =>
      (
        JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{"practice":[]}') as {
          practice: PracticeAttempt[];
        }
      ).practice.find((a) => a.id === id),
    ID,
  );
}

test(
  'Writing without a centre: honest texts, then Assess now once connected',
  { timeout: 180_000 },
  async () => {
    const page = await preview.newPage();
    await loadEnglish(page, url);
    await withLibrary(
      page,
      libraryText(
        practiceAttempt(ID, {
          clocks: { writing: { startedAt: Date.now(), deadline: null } },
          work: {
            writing: {
              answers: { '1': fixture('good-task2.txt'), '2': fixture('errors-task2.txt') },
              flags: [],
              highlights: {},
            },
          },
        }),
      ),
    );
    // The practice screen does not promise an examiner it does not have.
    await page.locator('.nav-item', { hasText: 'Practice tests' }).click();
    await page.locator('.practice-note').first().waitFor();
    expect(await page.locator('.practice-note').first().innerText()).toContain(en.practice.aiOff);

    await goTo(page, { screen: 'sitting', kind: 'practice', id: ID });
    await page.getByRole('button', { name: 'Continue Writing', exact: true }).click();
    await page.waitForSelector('.exam[data-section="writing"]');
    await page.getByRole('button', { name: 'Hand in Writing', exact: true }).click();
    await page
      .getByRole('dialog', { name: 'Hand in Writing' })
      .getByRole('button', { name: 'Hand in Writing' })
      .click();
    await page.locator('.results-hero').waitFor();

    // Results: no band (Writing sat alone: no Writing band, never an overall one), the reason said
    // plainly; nothing moves as if it were being assessed.
    const hero = page.locator('.results-hero');
    expect(await hero.locator('.results-descriptor').innerText()).toBe(
      fmt(en.results.sectionNoBand, { section: en.sections.writing.name }),
    );
    expect(await hero.locator('.dial-value').innerText()).toBe('\u2014');
    expect(await hero.locator('[data-pending="true"]').count()).toBe(0);
    expect(await hero.innerText()).toContain(en.results.writingNotAssessed);
    expect(await page.locator('.spinner').count()).toBe(0);
    expect((await page.locator('body').innerText()).includes(en.results.writingPending)).toBe(
      false,
    );
    await page.getByRole('tab', { name: /^Writing/ }).click();
    expect(await page.locator('.results-task-status').allInnerTexts()).toEqual([
      en.results.taskStatus.not_assessed,
      en.results.taskStatus.not_assessed,
    ]);
    expect(await page.getByRole('button', { name: en.results.assessNow }).count()).toBe(0);

    // Home and history say the same.
    await page.locator('.nav-item', { hasText: 'Home' }).click();
    await page.locator('.home-latest').waitFor();
    expect(await page.locator('.home-latest .home-pending').innerText()).toBe(
      en.results.writingNotAssessed,
    );
    expect(await page.locator('.home-latest [data-pending="true"]').count()).toBe(0);
    await goTo(page, { screen: 'history' });
    await expect
      .poll(() => page.locator('.history-row').first().innerText())
      .toContain(en.results.writingNotAssessedShort);

    // Connected: "Assess now" sends both tasks; they are assessed and the band appears.
    await connectCentre(page, centre.candidates[0]!.link);
    await goTo(page, { screen: 'results', kind: 'practice', id: ID });
    await page.getByRole('tab', { name: /^Writing/ }).click();
    const assess = page.getByRole('button', { name: en.results.assessNow });
    await expect.poll(() => assess.count()).toBe(2);
    await assess.first().click();
    await assess.first().click();
    await expect
      .poll(
        async () => {
          const attempt = await stored(page);
          return [attempt?.writing.task1?.status, attempt?.writing.task2?.status];
        },
        { timeout: 60_000, interval: 200 },
      )
      .toEqual(['done', 'done']);
    await expect.poll(() => page.locator('.writing-report').count(), { timeout: 10_000 }).toBe(2);
    await page.getByRole('tab', { name: 'Overview' }).click();
    await expect
      .poll(() => page.locator('.results-hero .dial-value').innerText(), { timeout: 10_000 })
      .toMatch(/^\d\.\d$/);
    const descriptor = await page.locator('.results-hero .results-descriptor').innerText();
    expect(descriptor === fmt(en.results.sectionNoBand, { section: 'Writing' })).toBe(false);
    await page.close();
  },
);
