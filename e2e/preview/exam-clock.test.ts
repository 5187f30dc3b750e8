// The section clock, its warnings and time-up, the hand-in confirmation and the save indicator,
// driven by Playwright's clock: the page's time is paused when a section opens and moved on by
// the test, so every threshold is crossed exactly.
import { afterEach, beforeEach, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { controllerRecord, loadEnglish, openSection, type OpenOptions } from './exam';
import { START } from './helpers';

const url = inject('previewUrl');
let preview: Preview;
let page: Page;

// The fake clock belongs to the browser context and would hold back the next page's boot, so
// every test has a context of its own.
beforeEach(async () => {
  preview = await openPreview();
});
afterEach(async () => {
  await preview.close();
});

const OPENED = START + 60_000;
const s = (seconds: number) => seconds * 1000;
const min = (minutes: number, seconds = 0) => s(minutes * 60 + seconds);

/** Opens the section with the page's time paused at the moment of opening. */
async function open(options: OpenOptions, stored?: Record<string, string>): Promise<Page> {
  page = await preview.newPage();
  page.setDefaultTimeout(15_000);
  await loadEnglish(page, url);
  await page.evaluate(
    ([key, answers]) => {
      if (answers)
        localStorage.setItem(key, JSON.stringify({ answers, flags: [], highlights: {} }));
      else localStorage.removeItem(key);
    },
    [`ielts.devexam.v1.${options.section}`, stored ?? null] as const,
  );
  // Installed once the interface is up: the boot sequence waits on real display frames.
  await page.clock.install({ time: START });
  await page.clock.pauseAt(OPENED);
  await openSection(page, options);
  return page;
}

const clock = () => page.locator('.exam-clock');
const clockText = () => page.locator('.exam-clock-text').textContent();
const tone = () =>
  clock().evaluate((el) => [...el.classList].find((c) => c.startsWith('tone-')) ?? null);
const banner = () =>
  page.locator('.exam-warning').evaluateAll((els) => els.map((el) => el.textContent));
const timeUpShown = () => page.locator('.exam-time-up').isVisible();
const submits = async () => (await controllerRecord(page)).submits;
const run = (ms: number) => page.clock.runFor(ms);

describe('clock text and warnings', () => {
  test('counts down through every warning to the automatic hand-in', async () => {
    await open({ section: 'reading', deadlineMs: min(10, 5) });
    expect([await clockText(), await tone(), await banner()]).toEqual([
      '10:05 left',
      'tone-normal',
      [],
    ]);

    await run(s(6));
    expect([await clockText(), await tone(), await banner()]).toEqual([
      '09:59 left',
      'tone-normal',
      ['10 minutes left'],
    ]);
    // The banner stays for 7 seconds after its warning.
    await run(s(5));
    expect(await banner()).toEqual(['10 minutes left']);
    await run(s(2));
    expect(await banner()).toEqual([]);

    await run(min(4, 52));
    expect([await clockText(), await tone(), await banner()]).toEqual([
      '05:00 left',
      'tone-warning',
      ['5 minutes left'],
    ]);
    expect(await clock().evaluate((el) => getComputedStyle(el).color)).toBe('rgb(255, 217, 176)');

    await run(min(4));
    expect([await clockText(), await tone(), await banner()]).toEqual([
      '01:00 left',
      'tone-danger',
      ['1 minute left'],
    ]);
    expect(await clock().evaluate((el) => getComputedStyle(el).backgroundColor)).toBe(
      'rgb(196, 67, 47)',
    );
    expect(await page.locator('.exam-warning-layer').getAttribute('role')).toBe('alert');

    await run(s(60));
    expect([await clockText(), await timeUpShown()]).toEqual(['00:00 left', true]);
    expect(await page.locator('.exam-time-up-card').textContent()).toBe(
      'Time is up. Your answers are being handed in.',
    );
    expect(await submits()).toEqual([]);
    await run(1500);
    expect(await submits()).toEqual([]);
    await run(100);
    expect(await submits()).toEqual(['time_up']);
  });

  test.each([
    ['9:45 left shows the ten-minute warning', min(9, 45), ['10 minutes left']],
    ['9:30 left shows none', min(9, 30), []],
    ['4:41 left shows the five-minute warning only', min(4, 41), ['5 minutes left']],
    ['0:39 left shows none', s(39), []],
  ])('a section opened with %s', async (_, left, shown) => {
    await open({ section: 'writing', deadlineMs: left });
    await run(s(1));
    expect(await banner()).toEqual(shown);
    await run(s(8));
    expect(await banner()).toEqual([]);
  });

  test('a hidden clock still warns, colours and hands in when time is up', async () => {
    await open({ section: 'listening', deadlineMs: min(1, 5) });
    const toggle = page.locator('.exam-clock-toggle');
    expect(await toggle.getAttribute('aria-label')).toBe('Hide time');
    await toggle.click();
    expect([
      await clockText(),
      await toggle.getAttribute('aria-label'),
      await toggle.getAttribute('title'),
    ]).toEqual(['Show time', 'Show time', 'Show time']);
    await run(s(5));
    expect([await clockText(), await tone(), await banner()]).toEqual([
      'Show time',
      'tone-danger',
      ['1 minute left'],
    ]);
    await run(s(60));
    expect(await timeUpShown()).toBe(true);
    await run(1600);
    expect(await submits()).toEqual(['time_up']);
  });

  test('the time shows again in the next section opened', async () => {
    await open({ section: 'reading', deadlineMs: min(30) });
    await page.locator('.exam-clock-toggle').click();
    expect(await clockText()).toBe('Show time');
    await openSection(page, { section: 'writing', deadlineMs: min(60) });
    expect(await clockText()).toBe('1:00:00 left');
  });

  test('without a deadline: no time limit, no warning, no time-up', async () => {
    await open({ section: 'reading', deadlineMs: null });
    expect(await clockText()).toBe('No time limit');
    expect(await page.locator('.exam-clock-toggle').count()).toBe(0);
    await run(min(180));
    expect([await banner(), await timeUpShown(), await submits()]).toEqual([[], false, []]);
  });

  test('a section reopened after its deadline is handed in 1.6 s after it opens', async () => {
    await open({ section: 'reading', deadlineMs: -min(3) });
    expect([await clockText(), await timeUpShown(), await banner()]).toEqual([
      '00:00 left',
      true,
      [],
    ]);
    await run(1600);
    expect(await submits()).toEqual(['time_up']);
  });

  test('time-up closes the review screen and the hand-in confirmation', async () => {
    await open({ section: 'reading', deadlineMs: s(4) });
    await page.getByRole('button', { name: 'Hand in Reading' }).click();
    expect(await page.getByRole('dialog').count()).toBe(1);
    await run(s(4));
    expect([await page.getByRole('dialog').count(), await timeUpShown()]).toEqual([0, true]);
  });
});

describe('hand-in confirmation', () => {
  const allReading = (blank: number[]) =>
    Object.fromEntries(
      Array.from({ length: 40 }, (_, i) => i + 1)
        .filter((n) => !blank.includes(n))
        .map((n) => [String(n), 'x']),
    );
  const dialog = () => page.getByRole('dialog', { name: 'Hand in Reading' });

  test.each([
    ['3 blank questions', [5, 20, 33], '3 questions are not answered.'],
    ['1 blank question', [40], '1 question is not answered.'],
    ['none blank', [], null],
  ])('Reading with %s', async (_, blank, line) => {
    await open({ section: 'reading' }, allReading(blank));
    await page.getByRole('button', { name: 'Hand in Reading' }).click();
    expect(await dialog().locator('p').first().textContent()).toBe(
      'Hand in Reading? You can’t come back to it.',
    );
    const warning = dialog().locator('.hand-in-unanswered');
    expect((await warning.count()) > 0 ? await warning.textContent() : null).toBe(line);
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Keep working');
    expect(await dialog().evaluate((el) => el.getBoundingClientRect().width)).toBe(480);
  });

  test('answers of spaces only count as not answered', async () => {
    await open({ section: 'reading' }, { ...allReading([1, 2]), '1': '   ' });
    await page.getByRole('button', { name: 'Hand in Reading' }).click();
    expect(await dialog().locator('.hand-in-unanswered').textContent()).toBe(
      '2 questions are not answered.',
    );
  });

  test('Writing never counts unanswered questions', async () => {
    await open({ section: 'writing' });
    await page.getByRole('button', { name: 'Hand in Writing' }).click();
    const box = page.getByRole('dialog', { name: 'Hand in Writing' });
    expect(await box.locator('p').allTextContents()).toEqual([
      'Hand in Writing? You can’t come back to it.',
    ]);
  });

  test('Keep working, Escape and the backdrop close it before confirming', async () => {
    await open({ section: 'reading' });
    const handIn = page.getByRole('button', { name: 'Hand in Reading' });
    await handIn.click();
    await page.getByRole('button', { name: 'Keep working' }).click();
    expect(await dialog().count()).toBe(0);
    await handIn.click();
    await page.keyboard.press('Escape');
    expect(await dialog().count()).toBe(0);
    await handIn.click();
    await page.mouse.click(5, 450);
    expect(await dialog().count()).toBe(0);
    expect(await submits()).toEqual([]);
  });

  test('once confirmed it runs, cannot be dismissed, and time-up does not hand in twice', async () => {
    await open({ section: 'reading', deadlineMs: s(10), submitMs: s(30) });
    await page.getByRole('button', { name: 'Hand in Reading' }).click();
    await dialog().getByRole('button', { name: 'Hand in Reading' }).click();
    const buttons = dialog().getByRole('button');
    expect(await buttons.allTextContents()).toEqual(['Keep working', 'Handing in…']);
    expect(
      await buttons.evaluateAll((els) => els.map((el) => (el as HTMLButtonElement).disabled)),
    ).toEqual([true, true]);
    expect(await dialog().locator('.hand-in-spinner').count()).toBe(1);
    await page.keyboard.press('Escape');
    await page.mouse.click(5, 450);
    expect(await dialog().count()).toBe(1);
    expect(await submits()).toEqual(['student']);
    await run(s(12));
    expect(await submits()).toEqual(['student']);
    // The controller navigates away once its submit has finished.
    await run(s(30));
    expect(await page.locator('.exam').count()).toBe(0);
  });
});

describe('save indicator', () => {
  test.each([
    ['practice', 'Saved on this computer'],
    ['room', 'Saved'],
  ] as const)('a %s section shows "%s"', async (kind, text) => {
    await open({ section: 'reading', kind, proctored: false });
    const indicator = page.locator('.save-indicator');
    expect([await indicator.textContent(), await indicator.getAttribute('title')]).toEqual([
      text,
      text,
    ]);
  });

  test('below 1100 px only the icon stays on screen', async () => {
    await open({ section: 'reading' });
    const text = page.locator('.save-indicator-text');
    expect((await text.boundingBox())?.width).toBeGreaterThan(50);
    await page.setViewportSize({ width: 1000, height: 800 });
    expect((await text.boundingBox())?.width).toBeLessThanOrEqual(1);
    expect(await page.locator('.save-indicator').getAttribute('title')).toBe(
      'Saved on this computer',
    );
  });
});
