// The notice of a strict Listening section opened again, in the browser preview with the real
// recordings: said once, in the candidate's language, with where the recording stands now; never
// on a first opening, never under a flexible policy, and not again when the section is opened
// anew in the same run. With KESTRELON_SHOTS_DIR set, a screenshot in each language.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { openSection, type OpenOptions } from './exam';
import { examWith, LANGS, shot, type Lang } from './examWith';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const STRICT = { pause: false, replay: false };
const FLEXIBLE = { pause: true, replay: true };
const LISTENING: OpenOptions = { section: 'listening', deadlineMs: 24 * 60_000, policy: STRICT };

function opened(
  startedAgoMs: number | null,
  options: Partial<OpenOptions> = {},
  lang: Lang = 'en',
): Promise<Page> {
  const work = startedAgoMs === null ? {} : { audioStartedAt: Date.now() - startedAgoMs };
  return examWith(preview, url, { ...LISTENING, ...options }, { lang, work });
}

const notice = (page: Page) => page.locator('.resume-notice');
const status = (page: Page) =>
  page.locator('.recording-bar').evaluate((bar) => (bar as HTMLElement).dataset.status);

const SAID: Record<Lang, RegExp> = {
  en: /^The recording went on while the app was closed\. You are now at Part 1, about 0:3\d\.$/,
  ru: /^Пока приложение было закрыто, запись продолжала звучать\. Сейчас идёт часть 1, примерно 0:3\d\.$/,
  uz: /^Ilova yopiq turganida audioyozuv davom etdi\. Hozir 1-qism, taxminan 0:3\d joyi eshittirilmoqda\.$/,
};

describe('a strict section opened again', () => {
  test.each(LANGS)('%s: told where the recording is now, once', async (lang) => {
    const page = await opened(37_000, {}, lang);
    await notice(page).waitFor();
    expect(await notice(page).locator('p').innerText()).toMatch(SAID[lang]);
    await expect.poll(() => status(page), { timeout: 10_000 }).toBe('playing');
    await shot(page, `exam-listening-resumed-${lang}`);
    await page.close();
  });

  test('after every recording would have ended it says the recording has finished', async () => {
    const page = await opened(1_300_000);
    await notice(page).waitFor();
    expect(await notice(page).locator('p').innerText()).toBe(
      'The recording went on while the app was closed and has now finished.',
    );
    await page.close();
  });

  test('put away, it stays away when the section is opened again in the same run', async () => {
    const page = await opened(37_000);
    await notice(page).getByRole('button', { name: 'OK' }).click();
    expect(await notice(page).count()).toBe(0);
    // The player starts again from the beginning: loading (while it learns the lengths and
    // places the recording), then playing.
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { __statuses: string[] }).__statuses = seen;
      new MutationObserver(() => {
        const now = document.querySelector<HTMLElement>('.recording-bar')?.dataset.status ?? '';
        if (seen.at(-1) !== now) seen.push(now);
      }).observe(document.body, {
        subtree: true,
        attributes: true,
        attributeFilter: ['data-status'],
      });
    });
    await openSection(page, LISTENING);
    await expect
      .poll(
        () =>
          page.evaluate(() => {
            const seen = (window as unknown as { __statuses: string[] }).__statuses;
            return seen.includes('loading') && seen.at(-1) === 'playing';
          }),
        { timeout: 10_000 },
      )
      .toBe(true);
    expect(await notice(page).count()).toBe(0);
    await page.close();
  });
});

describe('nothing to tell', () => {
  test.each<[string, number | null, Partial<OpenOptions>]>([
    ['a first opening', null, {}],
    ['relaxed practice reopened', 37_000, { policy: FLEXIBLE, deadlineMs: null }],
  ])('%s', async (_, startedAgoMs, options) => {
    const page = await opened(startedAgoMs, options);
    await expect.poll(() => status(page), { timeout: 10_000 }).toBe('playing');
    expect(await notice(page).count()).toBe(0);
    await page.close();
  });
});
