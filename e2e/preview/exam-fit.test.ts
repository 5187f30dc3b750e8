// The exam frame at the smallest window (1100 × 680) in every interface language and text size:
// nothing in the header or the navigator overlaps or is cut off, checked by the elements' boxes.
// With KESTRELON_SHOTS_DIR set, each case also leaves a screenshot there.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, inject, test } from 'vitest';
import { FRAME_FIT_PROBLEMS } from '../app/frameFit';
import { openPreview, type Preview } from './browser';
import { loadEnglish, openSection } from './exam';

const url = inject('previewUrl');
const shots = process.env.KESTRELON_SHOTS_DIR;
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview?.close();
});

const cases = (['uz', 'ru', 'en'] as const).flatMap((lang) =>
  (['standard', 'large', 'xlarge'] as const).flatMap((textSize) =>
    (['listening', 'reading'] as const).map((section) => [lang, textSize, section] as const),
  ),
);

test.each(cases)('%s, %s text, %s at 1100 × 680', async (lang, textSize, section) => {
  const page = await preview.newPage();
  await page.setViewportSize({ width: 1100, height: 680 });
  await loadEnglish(page, url);
  await page.evaluate(
    ([l, t]) => {
      const prefs = JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}') as object;
      localStorage.setItem('ielts.prefs.v1', JSON.stringify({ ...prefs, lang: l, textSize: t }));
    },
    [lang, textSize],
  );
  await page.reload();
  await page.waitForFunction((l) => document.documentElement.lang === l, lang);
  await openSection(page, {
    section,
    fresh: true,
    deadlineMs: 3_600_000,
    order: ['listening', 'reading', 'writing'],
    candidate: 'Dilnoza Karimova',
  });
  await page.evaluate(() => document.fonts.ready);
  const problems = await page.evaluate(`(() => {${FRAME_FIT_PROBLEMS}})()`);
  if (shots) {
    mkdirSync(shots, { recursive: true });
    await page.screenshot({ path: join(shots, `exam-${section}-${lang}-${textSize}.png`) });
  }
  await page.close();
  expect(problems).toEqual([]);
});
