// Screenshots of the home frame in both themes and the three languages, for a person to look at.
// Written only when KESTRELON_SHOTS_DIR names a folder.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { openReady } from './helpers';

const url = inject('previewUrl');
const folder = process.env.KESTRELON_SHOTS_DIR;
let preview: Preview;

beforeAll(async () => {
  if (folder) preview = await openPreview();
});
afterAll(async () => {
  await preview?.close();
});

describe.skipIf(!folder)('screenshots', () => {
  const cases = (['light', 'dark'] as const).flatMap((theme) =>
    (['uz', 'ru', 'en'] as const).map((lang) => [theme, lang] as const),
  );
  test.each(cases)('home, %s theme, %s', async (theme, lang) => {
    const page = await preview.newPage();
    await page.addInitScript(
      (prefs) => localStorage.setItem('ielts.prefs.v1', prefs),
      JSON.stringify({ theme, lang }),
    );
    await openReady(page, url);
    await page.evaluate(() => document.fonts.ready);
    expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
    mkdirSync(folder as string, { recursive: true });
    await page.screenshot({
      path: join(folder as string, `home-${theme}-${lang}.png`),
    });
    await page.close();
  });
});
