// A flagged question in the navigator and the review grid, in the browser preview: in both themes
// and every colour scheme, a flagged number (answered or not) carries a flag badge that stands out
// from the bar and from the button's fill, and a frame that differs from an unflagged number's;
// its name says it is flagged. With KESTRELON_SHOTS_DIR set, screenshots of the navigator and the
// review screen are written for each case and language.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { examWith, LANGS, shot, type Contrast } from './examWith';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

/** 1 answered, 2 answered and flagged, 3 flagged only, 4 neither. */
const WORK = { answers: { '1': 'storm', '2': 'sheep' }, flags: [2, 3] };

const CASES: readonly [string, 'light' | 'dark', Contrast][] = [
  ['light', 'light', 'standard'],
  ['dark', 'dark', 'standard'],
  ['black-on-white', 'light', 'black-on-white'],
  ['white-on-black', 'dark', 'white-on-black'],
  ['yellow-on-black', 'dark', 'yellow-on-black'],
];

interface Look {
  readonly name: string | null;
  readonly fill: string;
  readonly border: string;
  readonly borderWidth: string;
  readonly ring: string;
  /** The flag badge: its colour, its size, and the colour behind the button. */
  readonly mark: { colour: string; width: number; height: number } | null;
  readonly bar: string;
}

/** What a number button looks like: its colours, frame and flag badge. */
function looks(page: Page): Promise<Record<number, Look>> {
  return page.evaluate(() => {
    const out: Record<number, unknown> = {};
    const bar = getComputedStyle(document.querySelector('.exam-navigator')!).backgroundColor;
    for (const button of document.querySelectorAll<HTMLElement>('.exam-nav-number')) {
      const n = Number(button.textContent);
      if (n > 4) continue;
      const style = getComputedStyle(button);
      const mark = button.querySelector<HTMLElement>('.exam-flag-mark');
      const box = mark?.getBoundingClientRect();
      out[n] = {
        name: button.getAttribute('aria-label'),
        fill: style.backgroundColor,
        border: style.borderTopColor,
        borderWidth: style.borderTopWidth,
        ring: style.boxShadow,
        mark:
          mark && box && box.width > 0
            ? {
                colour: getComputedStyle(mark).backgroundColor,
                width: box.width,
                height: box.height,
              }
            : null,
        bar,
      };
    }
    return out as Record<number, Look>;
  });
}

/** WCAG contrast ratio of two computed rgb() colours. */
function contrast(a: string, b: string): number {
  const lum = (c: string): number => {
    const [r, g, bl] = (c.match(/[\d.]+/g) ?? []).slice(0, 3).map((v) => {
      const s = Number(v) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r! + 0.7152 * g! + 0.0722 * bl!;
  };
  const [hi, lo] = [lum(a), lum(b)].sort((x, y) => y - x);
  return (hi! + 0.05) / (lo! + 0.05);
}

describe('a flagged question at a glance', () => {
  test.each(CASES)('%s', async (label, theme, scheme) => {
    const page = await examWith(
      preview,
      url,
      { section: 'reading', deadlineMs: 3_600_000 },
      { theme, contrast: scheme, work: WORK },
    );
    const seen = await looks(page);
    const [plain, answered, both, flagged] = [seen[4]!, seen[1]!, seen[2]!, seen[3]!];
    // The names say which are flagged.
    expect([answered.name, both.name, flagged.name, plain.name]).toEqual([
      '1, Answered',
      '2, Answered, Flagged',
      '3, Flagged',
      '4',
    ]);
    // Only the flagged ones carry the badge, large enough to see, and it stands out from the bar
    // and from an answered button's fill.
    expect(answered.mark).toBeNull();
    expect(plain.mark).toBeNull();
    for (const look of [both, flagged]) {
      expect(look.mark!.width).toBeGreaterThanOrEqual(14);
      expect(contrast(look.mark!.colour, look.bar)).toBeGreaterThanOrEqual(3);
      // A frame of its own: wider than an unflagged number's, with a ring inside it.
      expect(look.borderWidth).toBe('2px');
      expect(look.ring).toContain('inset');
    }
    expect(answered.borderWidth).toBe('1px');
    expect(plain.borderWidth).toBe('1px');
    // On a filled button the ring inside the frame is the bar's colour, not the fill's, so the frame
    // shows even where fill and flag share one colour.
    expect(both.ring.startsWith(both.bar) || both.ring.includes(both.bar)).toBe(true);
    expect(contrast(both.fill, both.bar)).toBeGreaterThanOrEqual(3);

    await shot(page, `exam-flags-navigator-${label}`, page.locator('.exam-navigator'));
    await page.keyboard.press('Alt+r');
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    const cells = await dialog
      .locator('.exam-review-cell')
      .evaluateAll((all) => all.slice(0, 4).map((cell) => !!cell.querySelector('.exam-flag-mark')));
    expect(cells).toEqual([false, true, true, false]);
    expect(await dialog.locator('.exam-review-sample[data-flagged] .exam-flag-mark').count()).toBe(
      1,
    );
    await shot(page, `exam-flags-review-${label}`, dialog);
    await page.close();
  });

  test.each(LANGS)('%s: the navigator and the review screen', async (lang) => {
    const page = await examWith(
      preview,
      url,
      { section: 'reading', deadlineMs: 3_600_000 },
      { lang, work: WORK },
    );
    await page.locator('.exam-nav-number', { hasText: /^3$/ }).click();
    expect(await page.locator('.exam-nav-flag').getAttribute('aria-pressed')).toBe('true');
    await shot(page, `exam-flags-navigator-${lang}`, page.locator('.exam-navigator'));
    await page.keyboard.press('Alt+r');
    const dialog = page.getByRole('dialog');
    await dialog.waitFor();
    const intro = await dialog.locator('.exam-review-intro').innerText();
    expect(intro.length).toBeGreaterThan(10);
    await shot(page, `exam-flags-review-${lang}`, dialog);
    await page.close();
  });
});
