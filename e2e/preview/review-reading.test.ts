// The Reading review with the candidate's own reading, in the browser preview: the passage opens
// beside the answer review with the highlights and notes left in the exam, a question's "Where is
// the answer?" marks the quoted evidence in its passage, and a Listening question points at the
// transcript line that answers it. Beside the passage the review's columns are narrow: in every
// language no word there is split across two lines, and the evidence mark stands out in both
// themes.
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { answerKey } from '../../domain/package/answerKey';
import { reading } from '../../domain/content/academic-1/reading';
import { markSection } from '../../domain/scoring/marking';
import { libraryText, practiceAttempt } from '../attempts';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { goTo, withLibrary } from './helpers';

const url = inject('previewUrl');
const ID = '2f7c9e14-5a3b-4d86-b1e0-8c4d2a6f9b37';
const REAL = '7d1e4b2a-9c3f-4e58-a6b0-1f2e3d4c5b6a';
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview?.close();
});

const marked = (count: number) =>
  Array.from({ length: 40 }, (_, i) => ({
    number: i + 1,
    answer: i < count ? 'right' : 'wrong',
    correct: i < count,
    accepted: ['right'],
  }));

test('the passage beside the review: highlights, notes and the answer’s place', async () => {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await withLibrary(
    page,
    libraryText(
      practiceAttempt(ID, {
        sections: ['listening', 'reading'],
        conditions: 'exam',
        status: 'submitted',
        clocks: {
          listening: { startedAt: 1, deadline: null, submittedAt: 2 },
          reading: { startedAt: 3, deadline: null, submittedAt: 4 },
        },
        scores: {
          listening: { raw: 20, total: 40, band: 5.5, questions: marked(20) },
          reading: { raw: 20, total: 40, band: 5.5, questions: marked(20) },
        },
        work: {
          reading: {
            answers: {},
            flags: [],
            highlights: { 'r0:0': [{ id: 'h1', start: 4, end: 9, note: 'check the date' }] },
          },
        },
      }),
    ),
  );
  await goTo(page, { screen: 'results', kind: 'practice', id: ID, tab: 'reading' });
  await page.getByRole('button', { name: 'Show the passage with your highlights' }).click();
  const passage = page.locator('.results-passage');
  await passage.waitFor();
  const paragraph = passage.locator('[data-paragraph="r0:0"]');
  const first = await paragraph.evaluate((p) => p.textContent ?? '');
  expect((await paragraph.locator('.review-highlight').innerText()).length).toBe(5);
  expect(await paragraph.locator('.review-note').innerText()).toBe('check the date');
  expect(first).toContain('check the date');

  // Question 1's explanation quotes the passage: its words are marked there.
  await page
    .locator('.results-table tbody tr')
    .first()
    .getByRole('button', {
      name: 'Where is the answer?',
    })
    .click();
  await expect
    .poll(() => passage.locator('.review-evidence').first().innerText())
    .toMatch(/^a violent storm brought down/);

  // A question of the third passage switches the passage shown.
  await page
    .locator('.results-table tbody tr')
    .nth(39)
    .getByRole('button', {
      name: 'Where is the answer?',
    })
    .click();
  await expect
    .poll(() => passage.locator('[role="tab"][aria-selected="true"]').innerText())
    .toBe('Passage 3');
  expect(await passage.locator('.review-evidence').count()).toBeGreaterThan(0);

  // Listening: the answer's line in the transcript opens and is marked.
  await page.getByRole('tab', { name: /^Listening/ }).click();
  await page
    .locator('.results-table tbody tr')
    .first()
    .getByRole('button', {
      name: 'Hear it in the transcript',
    })
    .click();
  await expect
    .poll(() => page.locator('.review-evidence-line').innerText())
    .toContain('T-H-O-R-N-B-U-R-Y');
  const shots = process.env.KESTRELON_SHOTS_DIR;
  if (shots) {
    await page
      .locator('.review-evidence-line')
      .evaluate((line) => line.scrollIntoView({ block: 'center' }));
    await page.screenshot({ path: join(shots, 'review-transcript-en.png') });
  }
  await page.close();
});

// ————— Narrow columns and the evidence mark —————

/** The built-in Reading marked against answers a candidate might give: every third one right. */
function realisticReading() {
  const key = answerKey('reading', reading);
  const answers: Record<string, string> = {};
  for (const entry of key) {
    const right = entry.accepted[0] ?? '';
    if (entry.number % 3 === 0) answers[String(entry.number)] = right;
    else if (entry.kind === 'verdict') answers[String(entry.number)] = 'NOT GIVEN';
    else if (entry.kind === 'completion') answers[String(entry.number)] = 'unconventionally';
    else answers[String(entry.number)] = right === 'A' ? 'B' : 'A';
  }
  return markSection(key, answers);
}

interface WordLayout {
  /** How many words of the review's cells were measured. */
  readonly words: number;
  /** The words laid out on more than one line, with their unbroken width and the review's. */
  readonly split: readonly { word: string; width: number; room: number }[];
}

/**
 * Every word of the review table's cells, measured with ranges over the laid-out text. A word
 * runs between spaces, hyphens, dashes and slashes, where lines may end.
 */
async function wordLayout(page: Page): Promise<WordLayout> {
  return page.evaluate(() => {
    let words = 0;
    const split: { word: string; width: number; room: number }[] = [];
    // A word that cannot fit at all is one wider than the whole review: a column is too narrow.
    const table = document.querySelector<HTMLElement>('.results-review .results-table');
    const room = table?.clientWidth ?? 0;
    for (const cell of document.querySelectorAll<HTMLElement>('.results-review td')) {
      const walker = document.createTreeWalker(cell, NodeFilter.SHOW_TEXT);
      for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        for (const match of (node.textContent ?? '').matchAll(/[^\s\-‐–—/]+/g)) {
          words += 1;
          const range = document.createRange();
          range.setStart(node, match.index);
          range.setEnd(node, match.index + match[0].length);
          const rects = [...range.getClientRects()].filter((r) => r.width > 0);
          if (new Set(rects.map((r) => Math.round(r.top))).size > 1) {
            split.push({ word: match[0], width: rects.reduce((sum, r) => sum + r.width, 0), room });
          }
        }
      }
    }
    return { words, split };
  });
}

type Rgb = readonly [number, number, number];

/** The mark's fill, text and underline colours and the card's surface behind it. */
async function markColours(page: Page): Promise<Record<'fill' | 'text' | 'line' | 'surface', Rgb>> {
  return page
    .locator('.review-evidence')
    .first()
    .evaluate((mark) => {
      const rgb = (text: string): [number, number, number] => {
        const [r = 0, g = 0, b = 0] = (text.match(/\d+(\.\d+)?/g) ?? []).slice(0, 3).map(Number);
        return [r, g, b];
      };
      const style = getComputedStyle(mark);
      const card = mark.closest('.card') as HTMLElement;
      // The underline is the inset shadow, the last of the two.
      const shadows = style.boxShadow.split(/,(?![^(]*\))/);
      return {
        fill: rgb(style.backgroundColor),
        text: rgb(style.color),
        line: rgb(shadows[shadows.length - 1] ?? ''),
        surface: rgb(getComputedStyle(card).backgroundColor),
      };
    });
}

/** The contrast ratio of two colours, as the accessibility guidelines define it. */
function contrast(a: Rgb, b: Rgb): number {
  const luminance = (c: Rgb) => {
    const [r, g, bl] = c.map((v) => {
      const s = v / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    }) as [number, number, number];
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x) as [number, number];
  return (hi + 0.05) / (lo + 0.05);
}

/** The Reading results in the given preferences, the passage open at question 2's evidence. */
async function openReview(page: Page, prefs: Record<string, string>): Promise<void> {
  await loadEnglish(page, url);
  const scored = realisticReading();
  await page.evaluate((wanted) => {
    const key = 'ielts.prefs.v1';
    const stored = JSON.parse(localStorage.getItem(key) ?? '{}') as Record<string, unknown>;
    localStorage.setItem(key, JSON.stringify({ ...stored, ...wanted }));
  }, prefs);
  await withLibrary(
    page,
    libraryText(
      practiceAttempt(REAL, {
        sections: ['reading'],
        conditions: 'exam',
        status: 'submitted',
        clocks: { reading: { startedAt: 3, deadline: null, submittedAt: 4 } },
        scores: {
          reading: { raw: scored.raw, total: scored.total, band: 4.5, questions: scored.questions },
        },
      }),
    ),
  );
  await goTo(page, { screen: 'results', kind: 'practice', id: REAL, tab: 'reading' });
  await page.locator('.results-passage-toggle').click();
  await page.locator('.results-passage').waitFor();
  await page.locator('.results-table tbody tr').nth(1).locator('.results-find').click();
  await page.locator('.review-evidence').first().waitFor();
}

const shots = process.env.KESTRELON_SHOTS_DIR;

describe('beside the passage', () => {
  test.each(['uz', 'ru', 'en'])('%s: no word of the review is split across lines', async (lang) => {
    const page = await preview.newPage();
    await openReview(page, { lang, theme: 'light' });
    expect(await page.evaluate(() => document.documentElement.lang)).toBe(lang);
    if (shots) await page.screenshot({ path: join(shots, `review-reading-${lang}.png`) });
    const layout = await wordLayout(page);
    expect(layout.words).toBeGreaterThan(500);
    // A word may break only where it is wider than the whole review.
    expect(layout.split.filter((w) => w.width <= w.room)).toEqual([]);
    await page.close();
  });

  const looks = ['light', 'dark'].flatMap((theme) =>
    ['standard', 'black-on-white', 'white-on-black', 'yellow-on-black'].map(
      (colours) => [theme, colours] as const,
    ),
  );
  test.each(looks)(
    '%s theme, %s colours: the answer’s place stands out',
    async (theme, colours) => {
      const page = await preview.newPage();
      await openReview(page, { lang: 'en', theme, contrast: colours });
      expect(
        await page.evaluate(() => [
          document.documentElement.dataset.theme,
          document.documentElement.dataset.contrast,
        ]),
      ).toEqual([theme, colours]);
      const c = await markColours(page);
      // The fill is set off from the card more than the candidate's own highlights are (1.3),
      // the underline is a non-text mark to be seen (3:1) and the words on it stay easy to read.
      expect(contrast(c.fill, c.surface)).toBeGreaterThanOrEqual(1.4);
      expect(contrast(c.line, c.surface)).toBeGreaterThanOrEqual(3);
      expect(contrast(c.text, c.fill)).toBeGreaterThanOrEqual(4.5);
      if (shots && colours === 'standard') {
        await page
          .locator('.results-passage')
          .screenshot({ path: join(shots, `review-evidence-${theme}.png`) });
      }
      await page.close();
    },
  );
});
