import { join } from 'node:path';
import { afterAll, beforeAll, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { openReady, switchLanguage } from './helpers';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

test('the About screen loads on first use and shows its texts, version and shortcuts', async () => {
  const page = await preview.newPage();
  await page.addInitScript(() => {
    const opened: string[] = [];
    (window as unknown as { __opened: string[] }).__opened = opened;
    window.open = (address?: string | URL) => {
      opened.push(String(address));
      return null;
    };
  });
  await openReady(page, url);
  await switchLanguage(page, 'EN');
  await page.getByRole('button', { name: 'About' }).click();
  await page.waitForSelector('.about');
  expect(await page.getByRole('button', { name: 'About' }).getAttribute('aria-current')).toBe(
    'page',
  );
  expect(await page.locator('h1').innerText()).toBe('A calm exam room on every desk.');
  expect(await page.locator('.about-version').innerText()).toBe('Version 2.0.0');
  expect(await page.locator('.card-title').allInnerTexts()).toEqual([
    'What it does',
    'During a test',
  ]);
  expect(await page.locator('.feature-list li').count()).toBe(5);
  expect(await page.locator('.feature-list li svg').count()).toBe(5);
  const saveNote = page.locator('.shortcut').filter({ hasText: 'Save a note' });
  // Not a Mac: the Ctrl keys alone, never ⌘.
  expect(await saveNote.locator('.key-cap').allInnerTexts()).toEqual(['Ctrl+Enter']);
  expect((await page.locator('.shortcut-list').innerText()).includes('⌘')).toBe(false);
  expect(await page.locator('.shortcut').count()).toBeGreaterThan(3);
  const shots = process.env.KESTRELON_SHOTS_DIR;
  if (shots) {
    for (const lang of ['UZ', 'RU', 'EN'] as const) {
      await switchLanguage(page, lang);
      await page.screenshot({ path: join(shots, `about-${lang.toLowerCase()}.png`) });
    }
  }
  await page.getByRole('button', { name: 'Visit our website' }).click();
  expect(await page.evaluate(() => (window as unknown as { __opened: string[] }).__opened)).toEqual(
    ['https://kestrelon.uz/'],
  );
  await page.close();
});
