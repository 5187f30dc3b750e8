// The hand-in confirmation of a Writing section in the browser preview: each task's words against
// its minimum, the task far below it standing out, in the three languages (with
// KESTRELON_SHOTS_DIR set, a screenshot of each).
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { examWith, LANGS, shot } from './examWith';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const words = (n: number): string => Array.from({ length: n }, (_, i) => `word${i}`).join(' ');

const EXPECTED = {
  en: ['Task 1: 45 of at least 150 words', 'Task 2: 260 of at least 250 words'],
  ru: ['Задание 1: 45 слов (нужно не меньше 150)', 'Задание 2: 260 слов (нужно не меньше 250)'],
  uz: [
    '1-topshiriq: 45 soʻz (kamida 150 soʻz kerak)',
    '2-topshiriq: 260 soʻz (kamida 250 soʻz kerak)',
  ],
} as const;

describe('handing in Writing', () => {
  test.each(LANGS)(
    '%s: each task’s words against its minimum, the short one marked',
    async (lang) => {
      const page = await examWith(
        preview,
        url,
        { section: 'writing', deadlineMs: 3_600_000 },
        { lang, work: { answers: { '1': words(45), '2': words(260) } } },
      );
      await page.locator('.exam-nav-hand-in').click();
      const dialog = page.getByRole('dialog');
      await dialog.locator('.hand-in-words').waitFor();
      const lines = await dialog.locator('.hand-in-words li').evaluateAll((items) =>
        items.map((li) => ({
          // The visible line; a short task adds words for screen readers only.
          text: (li as HTMLElement).innerText.split('\n')[0]!.trim(),
          spoken: li.textContent ?? '',
          short: li.hasAttribute('data-short'),
          colour: getComputedStyle(li).color,
          border: getComputedStyle(li).borderTopStyle,
        })),
      );
      expect(lines.map((line) => line.text)).toEqual(EXPECTED[lang]);
      expect(lines.map((line) => line.short)).toEqual([true, false]);
      expect(lines[0]!.spoken).toMatch(/ — \S/);
      expect(lines[1]!.spoken.includes(' — ')).toBe(false);
      // The short task stands apart from the one that reached its minimum: its own colour and a frame.
      expect(lines[0]!.colour === lines[1]!.colour).toBe(false);
      expect(lines[0]!.border).toBe('solid');
      expect(lines[1]!.border).toBe('none');
      // The dialog still fits its texts: nothing spills out of it.
      const spill = await dialog.evaluate((box) =>
        [...box.querySelectorAll('li, p, button')].some(
          (el) => el.scrollWidth > el.clientWidth + 1,
        ),
      );
      expect(spill).toBe(false);
      await shot(page, `exam-hand-in-writing-${lang}`, dialog);
      await page.close();
    },
  );
});
