// Accessibility of the exam screen: an automated audit (axe-core) of every section, with the
// review screen and the display panel open as well, and each section sat with the keyboard alone.
import { createRequire } from 'node:module';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { controllerRecord, examPage, storedWork, type Section } from './exam';

const url = inject('previewUrl');
const axePath = createRequire(import.meta.url).resolve('axe-core/axe.min.js', {
  paths: [new URL('../../ui/node_modules', import.meta.url).pathname],
});
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

interface Finding {
  id: string;
  impact: string | null;
  targets: string[];
}

/** Serious and critical violations on the page as it is now. */
async function audit(page: Page): Promise<Finding[]> {
  if (!(await page.evaluate(() => 'axe' in window))) await page.addScriptTag({ path: axePath });
  return page.evaluate(async () => {
    const axe = (
      window as unknown as {
        axe: {
          run(
            context: Document,
            options: object,
          ): Promise<{
            violations: { id: string; impact: string | null; nodes: { target: string[] }[] }[];
          }>;
        };
      }
    ).axe;
    const result = await axe.run(document, { resultTypes: ['violations'] });
    return result.violations
      .filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => ({
        id: v.id,
        impact: v.impact,
        targets: v.nodes.map((n) => n.target.join(' ')),
      }));
  });
}

const SECTIONS: Section[] = ['listening', 'reading', 'writing'];
const SCHEMES = ['standard', 'yellow-on-black'] as const;

describe('automated audit', () => {
  test.each(SECTIONS.flatMap((s) => SCHEMES.map((c) => [s, c] as const)))(
    '%s under %s colours has no serious or critical violation',
    async (section, contrast) => {
      const page = await examPage(preview, url, {
        section,
        fresh: true,
        deadlineMs: 3_600_000,
        policy: { pause: true, replay: true },
      });
      await page.evaluate((c) => {
        const prefs = JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}');
        localStorage.setItem('ielts.prefs.v1', JSON.stringify({ ...prefs, contrast: c }));
        document.documentElement.setAttribute('data-contrast', c);
      }, contrast);
      expect(await audit(page)).toEqual([]);

      // With a question answered and flagged, the last block open, and the panels open.
      await page.keyboard.press('Alt+ArrowRight');
      await page.keyboard.press('Alt+f');
      await page.locator('.exam-nav-label').last().click();
      expect(await audit(page)).toEqual([]);
      await page.getByRole('button', { name: 'Display' }).click();
      expect(await audit(page)).toEqual([]);
      await page.keyboard.press('Escape');
      await page.keyboard.press('Alt+r');
      await page.getByRole('dialog').waitFor();
      expect(await audit(page)).toEqual([]);
      await page.close();
    },
  );
});

/** Answers whatever field has focus, with keys only; returns false when nothing could be done. */
async function answerFocused(page: Page): Promise<boolean> {
  const kind = await page.evaluate(() => {
    const el = document.activeElement;
    if (el instanceof HTMLTextAreaElement) return 'text';
    if (el instanceof HTMLSelectElement) return 'select';
    if (el instanceof HTMLInputElement) return el.type;
    return 'none';
  });
  if (kind === 'text') await page.keyboard.type('A candidate’s answer, typed.');
  else if (kind === 'select') await page.keyboard.press('ArrowDown');
  else if (kind === 'radio') await page.keyboard.press('Space');
  else if (kind === 'checkbox') {
    // Multiple choice: two letters, the second reached with Tab.
    await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Space');
  } else if (kind === 'none') return false;
  else await page.keyboard.type('answer');
  return true;
}

const focusedNumber = (page: Page): Promise<number | null> =>
  page.evaluate(() => {
    const owner = document.activeElement?.closest('[data-question]');
    return owner ? Number(owner.getAttribute('data-question')) : null;
  });

describe('keyboard alone', () => {
  test.each([
    ['listening', 40],
    ['reading', 40],
    ['writing', 2],
  ] as const)(
    'the whole %s section is sat and handed in without a pointer',
    async (section, total) => {
      const page = await examPage(preview, url, {
        section,
        fresh: true,
        policy: { pause: true, replay: true },
      });
      const answered = new Set<number>();
      let last: number | null = null;
      for (let step = 0; step < total + 5; step += 1) {
        // Writing opens with the cursor in the first essay; elsewhere Next starts at question 1.
        if (step > 0 || section !== 'writing') await page.keyboard.press('Alt+ArrowRight');
        const current = await page.evaluate(() => {
          const el = document.querySelector('.exam-nav-number[data-current]');
          return el ? Number(el.textContent) : null;
        });
        const focused = await focusedNumber(page);
        const number = section === 'writing' ? focused : current;
        if (number === null || number === last) break;
        last = number;
        // The later numbers of a multiple-choice question were answered with its first.
        if (focused === number && (await answerFocused(page))) answered.add(number);
      }
      const work = await storedWork(page);
      const filled = Object.entries(work.answers).filter(([, v]) => v.trim() !== '');
      expect(filled).toHaveLength(total);

      // Hand in through the review screen, by keys only.
      await page.keyboard.press('Alt+r');
      const review = page.getByRole('dialog', { name: 'Review your answers' });
      await review.waitFor();
      expect(await review.locator('.exam-review-tally').innerText()).toBe(
        `${total} of ${total} answered`,
      );
      for (let i = 0; i < 200; i += 1) {
        const name = await page.evaluate(() => document.activeElement?.textContent ?? '');
        if (name.startsWith('Hand in')) break;
        await page.keyboard.press('Tab');
      }
      await page.keyboard.press('Enter');
      await review.waitFor({ state: 'detached' });
      const confirm = page.getByRole('dialog');
      await confirm.waitFor();
      for (let i = 0; i < 10; i += 1) {
        const name = await page.evaluate(() => document.activeElement?.textContent ?? '');
        if (name.startsWith('Hand in')) break;
        await page.keyboard.press('Tab');
      }
      await page.keyboard.press('Enter');
      await page.waitForSelector('.exam', { state: 'detached' });
      expect((await controllerRecord(page)).submits).toEqual(['student']);
      await page.close();
    },
  );
});
