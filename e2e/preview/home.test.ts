// The home screen and the practice screen as a student meets them: the empty first visit, choosing
// a test and its conditions, the unfinished attempt on the way back, the latest result, and the
// bands over time with their theme colours and their points opening the results.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { interactive, switchLanguage } from './helpers';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const DAY = 86_400_000;
const FIRST = Date.parse('2026-11-28T09:30:00Z');

function marked(right: number) {
  return Array.from({ length: 40 }, (_, i) => ({
    number: i + 1,
    answer: i < right ? 'TRUE' : 'FALSE',
    correct: i < right,
    accepted: ['TRUE'],
  }));
}

function finished(
  id: string,
  createdAt: number,
  listening: [number, number],
  reading: [number, number],
) {
  return {
    id,
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: ['listening', 'reading'],
    conditions: 'exam',
    candidate: '',
    createdAt,
    updatedAt: createdAt + 7_200_000,
    status: 'submitted',
    clocks: {
      listening: { startedAt: createdAt, deadline: null, submittedAt: createdAt + 1 },
      reading: { startedAt: createdAt, deadline: null, submittedAt: createdAt + 2 },
    },
    work: {},
    scores: {
      listening: {
        raw: listening[0],
        total: 40,
        band: listening[1],
        questions: marked(listening[0]),
      },
      reading: { raw: reading[0], total: 40, band: reading[1], questions: marked(reading[0]) },
    },
    writing: {},
    feedbackLanguage: 'en',
  };
}

async function pageWith(library: object | null): Promise<Page> {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await page.evaluate(
    (doc) => {
      if (doc === null) localStorage.removeItem('ielts.library.v1');
      else localStorage.setItem('ielts.library.v1', doc);
    },
    library === null ? null : JSON.stringify(library),
  );
  await page.reload();
  await interactive(page);
  await page.waitForSelector('.home');
  return page;
}

describe('a first visit', () => {
  let page: Page;
  beforeAll(async () => {
    page = await pageWith(null);
  });
  afterAll(async () => {
    await page.close();
  });

  test('shows the empty states and no chart', async () => {
    await expect(page.locator('.home-latest').innerText()).resolves.toContain(
      'Your first mock exam starts here.',
    );
    await expect(page.locator('.home-progress').innerText()).resolves.toContain(
      'Finish a test and your bands appear here, section by section.',
    );
    expect(await page.locator('.progress-chart').count()).toBe(0);
    expect(await page.locator('.home-resume').count()).toBe(0);
  });

  test('the room code takes four digits before the button works', async () => {
    const find = page.locator('.home-join button[type="submit"]');
    const cells = page.locator('.home-join .room-entry-cell');
    await cells.first().click();
    await page.keyboard.type('48a2');
    expect(await cells.evaluateAll((all) => all.map((c) => (c as HTMLInputElement).value))).toEqual(
      ['4', '8', '2', ''],
    );
    expect(await find.isDisabled()).toBe(true);
    // Pasted with the prefix and more digits: the first four fill the cells.
    await cells.nth(1).evaluate((cell) => {
      const data = new DataTransfer();
      data.setData('text/plain', 'KL-482719');
      cell.dispatchEvent(new ClipboardEvent('paste', { clipboardData: data, bubbles: true }));
    });
    await expect
      .poll(() => cells.evaluateAll((all) => all.map((c) => (c as HTMLInputElement).value)))
      .toEqual(['4', '8', '2', '7']);
    expect(await find.isDisabled()).toBe(false);
    await page.keyboard.press('Enter');
    await page
      .getByText('Enter your room code')
      .or(page.getByText('Looking for the room…'))
      .first()
      .waitFor();
    await page.locator('.nav-item', { hasText: 'Home' }).click();
    await page.locator('.home-join').waitFor();
  });

  test('the practice screen totals the chosen sections and starts the full test', async () => {
    await page.getByRole('button', { name: 'Choose a test' }).click();
    await page.waitForSelector('.practice-card');
    // The first card is the Academic test.
    const card = page.locator('.practice-card').first();
    const total = card.locator('.practice-total');
    const option = (name: string) => card.getByRole('radio', { name: new RegExp(`^${name}`) });
    await expect(total.innerText()).resolves.toBe('2 h 24 min');
    await option('Listening').click();
    await expect(total.innerText()).resolves.toBe('24 min');
    expect(await card.locator('.practice-note').count()).toBe(0);
    await option('Reading').click();
    await expect(total.innerText()).resolves.toBe('1 h 0 min');
    await option('Relaxed practice').click();
    await expect(total.innerText()).resolves.toBe('No time limit');
    await option('Exam conditions').click();
    await option('Full test').click();
    // Without a centre the note says the Writing waits for one.
    await expect(card.locator('.practice-note').innerText()).resolves.toContain('Without a centre');
    await card.getByRole('button', { name: 'Start the test' }).click();
    await page.waitForSelector('.sitting-body');
    // The library is written back shortly after the change.
    const stored = await page.waitForFunction(() => {
      const doc = JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{"practice":[]}') as {
        practice: unknown[];
      };
      return doc.practice.length > 0 ? doc.practice.at(-1) : null;
    });
    expect(await stored.jsonValue()).toMatchObject({
      testId: 'academic-1',
      sections: ['listening', 'reading', 'writing'],
      conditions: 'exam',
      status: 'in_progress',
    });
  });

  test('back home, the new attempt is offered with Listening next', async () => {
    await page.getByRole('button', { name: 'Back to home' }).click();
    await page.waitForSelector('.home-resume');
    await expect(page.locator('.resume-row').innerText()).resolves.toContain(
      'Academic Practice Test 1 — Listening next',
    );
    await page.locator('.resume-row button').click();
    await page.waitForSelector('.sitting-body');
  });
});

describe('a student with results', () => {
  let page: Page;
  beforeAll(async () => {
    page = await pageWith({
      format: 'ielts.library',
      version: 1,
      practice: [
        finished('11111111-1111-4111-8111-111111111111', FIRST, [23, 6], [23, 6]),
        finished('22222222-2222-4222-8222-222222222222', FIRST + 7 * DAY, [32, 7.5], [30, 7]),
      ],
      rooms: [],
    });
  });
  afterAll(async () => {
    await page.close();
  });

  test('the latest result shows the newest test', async () => {
    const latest = page.locator('.home-latest');
    await expect(latest.locator('.home-descriptor').innerText()).resolves.toBe('Good user');
    await expect(latest.locator('.section-band-value').allInnerTexts()).resolves.toEqual([
      '7.5',
      '7.0',
    ]);
    await expect(latest.locator('.home-date').innerText()).resolves.toBe('Sat on 5 Dec 2026');
  });

  test('the chart has a point per test with its band and short date', async () => {
    const points = page.locator('.chart-point');
    expect(await points.count()).toBe(2);
    await expect(points.locator('.chart-value').allTextContents()).resolves.toEqual(['6.0', '7.5']);
    await expect(points.locator('.chart-date').allTextContents()).resolves.toEqual([
      '28 Nov',
      '5 Dec',
    ]);
  });

  test('the series take the section colours of each theme', async () => {
    const stroke = (series: string) =>
      page.locator(`.chart-line.c-${series}`).evaluate((el) => getComputedStyle(el).stroke);
    expect(await stroke('listening')).toBe('rgb(168, 109, 18)');
    expect(await stroke('overall')).toBe('rgb(168, 90, 39)');
    await page.getByRole('button', { name: 'Dark theme' }).click();
    await page.waitForFunction(() => document.documentElement.dataset.theme === 'dark');
    expect(await stroke('listening')).toBe('rgb(229, 176, 82)');
    expect(await stroke('overall')).toBe('rgb(224, 138, 82)');
    await page.getByRole('button', { name: 'Light theme' }).click();
  });

  test('picking the older point opens its results', async () => {
    await page.locator('.chart-point').first().locator('.chart-date').click();
    await page.waitForSelector('.results');
    await expect(page.locator('.results').innerText()).resolves.toContain('28 Nov 2026');
  });
});

describe('a result whose Writing is still being assessed', () => {
  let page: Page;
  beforeAll(async () => {
    const attempt = finished('33333333-3333-4333-8333-333333333333', FIRST, [30, 7], [28, 6.5]);
    const task = { words: 260, prompt: 'p', text: 't', status: 'assessing', band: null };
    page = await pageWith({
      format: 'ielts.library',
      version: 1,
      practice: [
        {
          ...attempt,
          sections: ['listening', 'reading', 'writing'],
          writing: { task1: { ...task, words: 160 }, task2: task },
        },
      ],
      rooms: [],
    });
  });
  afterAll(async () => {
    await page.close();
  });

  test.each(['EN', 'RU', 'UZ'] as const)(
    '%s: the caption of the dial stays clear of its scale labels',
    async (lang) => {
      await switchLanguage(page, lang);
      const dial = page.locator('.home-latest .band-dial');
      await dial.waitFor();
      const overlaps = await dial.evaluate((element) => {
        const caption = element.querySelector('.dial-caption')?.getBoundingClientRect();
        if (!caption || caption.width === 0) return ['no caption'];
        return [...element.querySelectorAll('.dial-label')].flatMap((label) => {
          const box = label.getBoundingClientRect();
          const apart =
            box.right <= caption.left ||
            box.left >= caption.right ||
            box.bottom <= caption.top ||
            box.top >= caption.bottom;
          return apart ? [] : [label.textContent ?? ''];
        });
      });
      expect(overlaps).toEqual([]);
    },
  );
});

/** A test of all three sections, each section at `band`, every Writing task assessed. */
function fullTest(id: string, createdAt: number, band: number) {
  const task = { words: 260, prompt: 'p', text: 't', status: 'done', band };
  return {
    ...finished(id, createdAt, [20, band], [20, band]),
    sections: ['listening', 'reading', 'writing'],
    clocks: {},
    writing: { task1: task, task2: task },
  };
}

/** Reading alone with 2 of 40 right: band 1.0 by the rules, shown as the Reading band. */
function readingAlone(id: string, createdAt: number) {
  const attempt = finished(id, createdAt, [0, 0], [2, 1]);
  return {
    ...attempt,
    sections: ['reading'],
    clocks: { reading: attempt.clocks.reading },
    scores: { reading: attempt.scores.reading },
  };
}

/**
 * Where the ink of the dial's centre text and of each scale label lies, measured with the faces
 * the page really uses: for the text shown and for the widest band texts the dial can show.
 */
async function dialInk(page: Page) {
  return page.locator('.home-latest .band-dial').evaluate(async (dial) => {
    await document.fonts.ready;
    const value = dial.querySelector<HTMLElement>('.dial-value')!;
    const svg = dial.querySelector('svg')!.getBoundingClientRect();
    const context = document.createElement('canvas').getContext('2d')!;
    const style = getComputedStyle(value);
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const box = value.getBoundingClientRect();
    const centre = (box.left + box.right) / 2;
    const inks = ['shown', '5.0', '0.0', '8.5'].map((which) => {
      const text = which === 'shown' ? (value.textContent ?? '') : which;
      const m = context.measureText(text);
      const content = m.fontBoundingBoxAscent + m.fontBoundingBoxDescent;
      const baseline = box.top + (box.height - content) / 2 + m.fontBoundingBoxAscent;
      return {
        text,
        left: centre - m.width / 2 - m.actualBoundingBoxLeft,
        right: centre - m.width / 2 + m.actualBoundingBoxRight,
        top: baseline - m.actualBoundingBoxAscent,
        bottom: baseline + m.actualBoundingBoxDescent,
      };
    });
    const labels = [...dial.querySelectorAll<SVGTextElement>('.dial-label')].map((label) => {
      const labelStyle = getComputedStyle(label);
      context.font = `${labelStyle.fontWeight} ${labelStyle.fontSize} ${labelStyle.fontFamily}`;
      const m = context.measureText(label.textContent ?? '');
      const x = svg.left + Number(label.getAttribute('x'));
      const y = svg.top + Number(label.getAttribute('y'));
      return {
        text: label.textContent ?? '',
        left: x - m.width / 2 - m.actualBoundingBoxLeft,
        right: x - m.width / 2 + m.actualBoundingBoxRight,
        top: y - m.actualBoundingBoxAscent,
        bottom: y + m.actualBoundingBoxDescent,
      };
    });
    return { size: svg.width, fontSize: style.fontSize, inks, labels };
  });
}

describe('a Reading-only practice beside full tests of 4.5 and 5.0', () => {
  let page: Page;
  const shots = process.env.KESTRELON_SHOTS_DIR;
  beforeAll(async () => {
    page = await pageWith({
      format: 'ielts.library',
      version: 1,
      practice: [
        readingAlone('55555555-5555-4555-8555-555555555555', FIRST + 9 * DAY),
        fullTest('44444444-4444-4444-8444-444444444444', FIRST + 7 * DAY, 5),
        fullTest('33333333-3333-4333-8333-333333333333', FIRST, 4.5),
      ],
      rooms: [],
    });
  });
  afterAll(async () => {
    await page.close();
  });

  test('the latest result names its band the Reading band', async () => {
    const latest = page.locator('.home-latest');
    expect(await latest.getAttribute('data-scope')).toBe('reading');
    await page.waitForFunction(
      () => document.querySelector('.home-latest .dial-value')?.textContent === '1.0',
    );
    await expect(latest.locator('.dial-caption').innerText()).resolves.toBe('Reading band');
    await expect(latest.locator('.home-descriptor').innerText()).resolves.toBe('Non-user');
    expect((await latest.innerText()).includes('Overall band')).toBe(false);
  });

  test('the chart keeps the Reading-only point off the overall line', async () => {
    const alone = page.locator('.chart-point[data-id="55555555-5555-4555-8555-555555555555"]');
    expect(await alone.getAttribute('data-scope')).toBe('reading');
    expect(await alone.locator('.chart-dot').count()).toBe(1);
    expect(await alone.locator('.chart-overall').count()).toBe(0);
    await expect(page.locator('.chart-value').allTextContents()).resolves.toEqual(['4.5', '5.0']);
    const line = (await page.locator('.chart-line.c-overall').getAttribute('d')) ?? '';
    expect(line.split(' L')).toHaveLength(2);
  });

  test.each(['UZ', 'RU', 'EN'] as const)(
    '%s: the dial’s number stays clear of every scale label',
    async (lang) => {
      await switchLanguage(page, lang);
      const { size, fontSize, inks, labels } = await dialInk(page);
      expect(size).toBe(168);
      const touching = inks.flatMap((ink) =>
        labels
          .filter(
            (label) =>
              !(
                label.right + 2 <= ink.left ||
                ink.right + 2 <= label.left ||
                label.bottom + 2 <= ink.top ||
                ink.bottom + 2 <= label.top
              ),
          )
          .map((label) => `${ink.text} / ${label.text}`),
      );
      expect(touching).toEqual([]);
      expect(fontSize).toBe('25px');
      expect(inks[0]?.text).toBe('1.0');
      if (shots) {
        mkdirSync(shots, { recursive: true });
        await page.setViewportSize({ width: 1280, height: 900 });
        await page.locator('.home-results').scrollIntoViewIfNeeded();
        await page.locator('.home-results').screenshot({
          path: join(shots, `home-reading-only-${lang.toLowerCase()}.png`),
        });
      }
    },
  );
});
