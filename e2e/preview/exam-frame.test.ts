// The exam frame in the browser preview: header, navigator, shortcuts, the review screen, the
// display options and the split view, on the built-in test opened through the development opener.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { controllerRecord, examPage, loadEnglish, openSection, storedWork } from './exam';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const focusedQuestion = (page: Page): Promise<string | null> =>
  page.evaluate(
    () => document.activeElement?.closest('[data-question]')?.getAttribute('data-question') ?? null,
  );

const navNumber = (page: Page, n: number) =>
  page.locator('.exam-nav-number', { hasText: new RegExp(`^${n}$`) });

describe('header and navigator', () => {
  test('a practice section alone: title, "Candidate", no position, Leave offered', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const header = page.locator('.exam-header');
    await expect.poll(() => header.innerText()).toContain('Academic Practice Test 1');
    expect(await header.locator('.exam-head-large').innerText()).toBe('Candidate');
    expect(await header.locator('.exam-section-chip').innerText()).toBe('Reading');
    expect(await page.getByRole('button', { name: 'Leave (progress is kept)' }).count()).toBe(1);
    // Three passages: the open one shows its numbers, the others "0 of n".
    const blocks = page.locator('.exam-nav-block');
    expect(await blocks.count()).toBe(3);
    expect(await blocks.nth(0).locator('.exam-nav-number').count()).toBe(13);
    expect(await blocks.nth(1).innerText()).toMatch(/Part 2\s*0 of 13/);
    expect(await page.getByRole('button', { name: 'Hand in Reading' }).count()).toBe(1);
    await page.getByRole('button', { name: 'Leave (progress is kept)' }).click();
    await page.waitForSelector('.exam', { state: 'detached' });
    expect((await controllerRecord(page)).leaves).toBe(1);
    await page.close();
  });

  test('a room section: code, name, position, no Leave and no window buttons', async () => {
    const page = await examPage(preview, url, {
      section: 'writing',
      kind: 'room',
      candidate: 'Dilnoza Karimova',
      order: ['listening', 'reading', 'writing'],
      deadlineMs: 3_600_000,
      fresh: true,
    });
    const header = page.locator('.exam-header');
    expect(await header.locator('.exam-head-small').innerText()).toBe('Candidate · KL-0000');
    expect(await header.locator('.exam-head-large').innerText()).toBe('Dilnoza Karimova');
    expect(await header.locator('.exam-section-chip').innerText()).toMatch(/Writing\s*3 of 3/);
    expect(await header.getAttribute('data-drag-region')).toBeNull();
    expect(await page.getByRole('button', { name: 'Leave (progress is kept)' }).count()).toBe(0);
    // Writing: entries name the tasks with their word counts, and there is no flag button.
    expect(await page.locator('.exam-nav-block').first().innerText()).toMatch(/Task 1\s*0 words/);
    expect(await page.locator('.exam-nav-flag').count()).toBe(0);
    await page.close();
  });

  test('below 1100 px the button texts are hidden but keep naming the buttons', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const display = page.getByRole('button', { name: 'Display' });
    const text = display.locator('.exam-head-text');
    expect((await text.boundingBox())?.width).toBeGreaterThan(20);
    await page.setViewportSize({ width: 1000, height: 800 });
    expect((await text.boundingBox())?.width ?? 0).toBeLessThanOrEqual(1);
    expect(await display.count()).toBe(1);
    await page.close();
  });
});

describe('moving between questions', () => {
  test('Next and Previous with the mouse and Alt+arrows follow the slots', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    // No current question: Next goes to the first question of the open block and focuses it.
    await page.getByRole('button', { name: 'Next question' }).click();
    await expect.poll(() => focusedQuestion(page)).toBe('1');
    await page.keyboard.press('Alt+ArrowRight');
    await expect.poll(() => focusedQuestion(page)).toBe('2');
    await page.keyboard.press('Alt+ArrowLeft');
    await page.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => focusedQuestion(page)).toBe('1');
    // Part 2 opened from the navigator: question 1 is not on screen, so none is current.
    await page.locator('.exam-nav-label', { hasText: 'Part 2' }).click();
    expect(await navNumber(page, 14).count()).toBe(1);
    // A number button opens its question.
    await navNumber(page, 20).click();
    await expect.poll(() => focusedQuestion(page)).toBe('20');
    expect(await navNumber(page, 20).getAttribute('data-current')).toBe('true');
    await page.close();
  });

  test('a closed part opens from a click on its count; the flag button follows the part on screen', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    await navNumber(page, 1).click();
    await page.locator('.exam-nav-flag').click();
    expect(await page.locator('.exam-nav-flag').getAttribute('aria-pressed')).toBe('true');
    // The count and the padding of a closed part belong to its tab.
    const part2 = page.locator('.exam-nav-block', { hasText: 'Part 2' });
    const count = await part2.locator('.exam-nav-count').boundingBox();
    if (!count) throw new Error('no count on the Part 2 tab');
    await page.mouse.click(count.x + count.width / 2, count.y + count.height / 2);
    await expect
      .poll(() => page.locator('.exam-nav-block[data-open]').innerText())
      .toMatch(/^Part 2/);
    expect(await page.locator('.exam-nav-flag').getAttribute('aria-pressed')).toBe('false');
    const part3 = page.locator('.exam-nav-block', { hasText: 'Part 3' });
    const box = await part3.boundingBox();
    if (!box) throw new Error('no Part 3 tab');
    await page.mouse.click(box.x + box.width - 3, box.y + box.height / 2);
    await expect
      .poll(() => page.locator('.exam-nav-block[data-open]').innerText())
      .toMatch(/^Part 3/);
    // Back in Part 1 with question 1 chosen again, its flag shows.
    await page.locator('.exam-nav-block', { hasText: 'Part 1' }).locator('.exam-nav-label').click();
    await navNumber(page, 1).click();
    expect(await page.locator('.exam-nav-flag').getAttribute('aria-pressed')).toBe('true');
    await page.close();
  });

  test('Next on the last question stays; Previous from part 2 with none goes back', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    await page.locator('.exam-nav-label', { hasText: 'Part 3' }).click();
    await navNumber(page, 40).click();
    await page.keyboard.press('Alt+ArrowRight');
    await expect.poll(() => focusedQuestion(page)).toBe('40');
    await page.close();

    const again = await examPage(preview, url, { section: 'reading', fresh: true });
    await again.locator('.exam-nav-label', { hasText: 'Part 2' }).click();
    await again.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => focusedQuestion(again)).toBe('13');
    expect(await again.locator('.exam-nav-block[data-open]').innerText()).toMatch(/^Part 1/);
    await again.close();
  });

  test('Writing: Previous and Next switch tasks and focus the essay', async () => {
    const page = await examPage(preview, url, { section: 'writing', fresh: true });
    // Opening a task puts the cursor in its essay, which makes the task current.
    await expect.poll(() => focusedQuestion(page)).toBe('1');
    await page.keyboard.type('First task text.');
    await page.keyboard.press('Alt+ArrowRight');
    await expect.poll(() => focusedQuestion(page)).toBe('2');
    expect(await page.evaluate(() => document.activeElement?.tagName)).toBe('TEXTAREA');
    await page.keyboard.press('Alt+ArrowLeft');
    await expect.poll(() => focusedQuestion(page)).toBe('1');
    expect((await storedWork(page)).answers['1']).toBe('First task text.');
    expect(await page.locator('.exam-nav-block').first().innerText()).toMatch(/3 words/);
    await page.close();
  });
});

describe('flags and the review screen', () => {
  test('Alt+F and the flag button flag the current question, kept in order', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const flag = page.locator('.exam-nav-flag');
    expect(await flag.isDisabled()).toBe(true);
    // Alt+F with no current question does nothing.
    await page.keyboard.press('Alt+f');
    await navNumber(page, 12).click();
    await page.keyboard.press('Alt+f');
    expect(await flag.innerText()).toBe('Flagged');
    await navNumber(page, 3).click();
    await flag.click();
    expect((await storedWork(page)).flags).toEqual([3, 12]);
    expect(await navNumber(page, 3).getAttribute('aria-label')).toBe('3, Flagged');
    await navNumber(page, 12).click();
    await page.keyboard.press('Alt+F');
    expect((await storedWork(page)).flags).toEqual([3]);
    expect(await flag.innerText()).toBe('Flag for review');
    await page.close();
  });

  test('the grid shows 14 characters of an answer, flag marks and the unanswered count', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    await navNumber(page, 1).click();
    await page.keyboard.type('a remarkably long answer');
    await page.keyboard.press('Alt+f');
    expect(await navNumber(page, 1).getAttribute('aria-label')).toBe('1, Answered, Flagged');
    await page.keyboard.press('Alt+r');
    const dialog = page.getByRole('dialog', { name: 'Review your answers' });
    await dialog.waitFor();
    const first = dialog.locator('.exam-review-cell').first();
    expect(await first.locator('.exam-review-answer').innerText()).toBe('a remarkably l');
    expect(await first.getAttribute('data-answered')).toBe('true');
    expect(await first.getAttribute('data-flagged')).toBe('true');
    expect(await dialog.locator('.exam-review-cell').count()).toBe(40);
    expect(await dialog.locator('.exam-review-tally').innerText()).toBe(
      '39 questions are not answered.',
    );
    // Alt+R again closes it.
    await page.keyboard.press('Alt+r');
    await dialog.waitFor({ state: 'detached' });
    // A cell leads back to its question.
    await page.getByRole('button', { name: 'Review', exact: true }).click();
    await dialog.locator('.exam-review-cell', { hasText: /^27$/ }).click();
    await dialog.waitFor({ state: 'detached' });
    await expect.poll(() => focusedQuestion(page)).toBe('27');
    expect(await page.locator('.exam-nav-block[data-open]').innerText()).toMatch(/^Part 3/);
    // Escape and the close button close it as well; "Hand in" moves on to the confirmation.
    await page.keyboard.press('Alt+r');
    await page.keyboard.press('Escape');
    await dialog.waitFor({ state: 'detached' });
    await page.keyboard.press('Alt+r');
    await dialog.getByRole('button', { name: 'Close' }).click();
    await dialog.waitFor({ state: 'detached' });
    await page.keyboard.press('Alt+r');
    await dialog.getByRole('button', { name: 'Hand in Reading' }).click();
    await dialog.waitFor({ state: 'detached' });
    expect(await page.getByRole('dialog').count()).toBe(1);
    await page.close();
  });

  test('one unanswered question reads in the singular; none in the success line', async () => {
    const page = await examPage(preview, url, { section: 'writing', fresh: true });
    await expect.poll(() => focusedQuestion(page)).toBe('1');
    await page.keyboard.type('Some words here.');
    await page.keyboard.press('Alt+r');
    const tally = page.locator('.exam-review-tally');
    expect(await tally.innerText()).toBe('1 question is not answered.');
    expect(await page.locator('.exam-review-cell').first().innerText()).toBe('Task 1');
    await page.keyboard.press('Alt+r');
    await page.keyboard.press('Alt+ArrowRight');
    await page.keyboard.type('More.');
    await page.keyboard.press('Alt+r');
    expect(await tally.innerText()).toBe('2 of 2 answered');
    expect(await tally.getAttribute('class')).toContain('done');
    await page.close();
  });
});

describe('display options', () => {
  const columnSize = (page: Page) =>
    page.locator('.exam-column').evaluate((el) => parseFloat(getComputedStyle(el).fontSize));

  test('text size and colours apply at once and hold for the next test', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    expect(await columnSize(page)).toBeCloseTo(15, 1);
    await page.getByRole('button', { name: 'Display' }).click();
    await page.getByRole('button', { name: 'Large', exact: true }).click();
    expect(await columnSize(page)).toBeCloseTo(17.25, 1);
    await page.getByRole('button', { name: 'Extra large' }).click();
    expect(await columnSize(page)).toBeCloseTo(19.8, 1);
    expect(
      await page.getByRole('button', { name: 'Extra large' }).getAttribute('aria-pressed'),
    ).toBe('true');
    await page.getByRole('button', { name: 'Yellow on black' }).click();
    const colours = () =>
      page.locator('.exam').evaluate((el) => {
        const style = getComputedStyle(el);
        const hand = getComputedStyle(document.querySelector('.exam-nav-hand-in')!);
        return [style.backgroundColor, style.color, hand.backgroundColor, hand.color];
      });
    expect(await colours()).toEqual([
      'rgb(0, 0, 0)',
      'rgb(255, 235, 59)',
      'rgb(255, 235, 59)',
      'rgb(0, 0, 0)',
    ]);
    // The header, navigator and dialogs keep their size.
    const navSize = () =>
      page
        .locator('.exam-nav-label')
        .first()
        .evaluate((el) => getComputedStyle(el).fontSize);
    expect(await navSize()).toBe('13px');
    // Escape closes the panel.
    await page.keyboard.press('Escape');
    expect(await page.locator('.exam-display-panel').count()).toBe(0);
    await page.close();

    // The next test, after a reload, starts with the same choices.
    const next = await examPage(preview, url, { section: 'writing', fresh: true });
    expect(await next.evaluate(() => document.documentElement.dataset.textSize)).toBe('xlarge');
    expect(await next.locator('.exam').evaluate((el) => getComputedStyle(el).color)).toBe(
      'rgb(255, 235, 59)',
    );
    await next.getByRole('button', { name: 'Display' }).click();
    await next.getByRole('button', { name: 'Standard' }).first().click();
    await next.getByRole('button', { name: 'White on black' }).click();
    expect(await next.locator('.exam').evaluate((el) => getComputedStyle(el).color)).toBe(
      'rgb(255, 255, 255)',
    );
    // A click outside closes the panel.
    await next.locator('.exam-navigator').click({ position: { x: 5, y: 5 } });
    expect(await next.locator('.exam-display-panel').count()).toBe(0);
    await next.close();
  });

  test.each([
    ['light', 'standard', 'rgb(247, 243, 236)', 'rgb(26, 22, 19)'],
    ['dark', 'standard', 'rgb(20, 18, 16)', 'rgb(15, 13, 11)'],
    ['light', 'black-on-white', 'rgb(255, 255, 255)', 'rgb(0, 0, 0)'],
  ])('theme %s with %s colours: background and header', async (theme, contrast, bg, header) => {
    const page = await preview.newPage();
    await loadEnglish(page, url);
    await page.evaluate(
      ([t, c]) => {
        const prefs = JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}');
        localStorage.setItem(
          'ielts.prefs.v1',
          JSON.stringify({ ...prefs, theme: t, contrast: c, textSize: 'standard' }),
        );
      },
      [theme, contrast],
    );
    await loadEnglish(page, url);
    await openSection(page, { section: 'listening', fresh: true });
    expect(await page.locator('.exam').evaluate((el) => getComputedStyle(el).backgroundColor)).toBe(
      bg,
    );
    expect(
      await page.locator('.exam-header').evaluate((el) => getComputedStyle(el).backgroundColor),
    ).toBe(header);
    await page.close();
  });
});

describe('the split view', () => {
  const leftShare = (page: Page) =>
    page.locator('.exam-reading').evaluate((view) => {
      const divider = view.querySelector('.split-divider')!.getBoundingClientRect();
      const box = view.getBoundingClientRect();
      return (divider.left + divider.width / 2 - box.left) / box.width;
    });

  test('dragging stops at 28 % and 72 %; arrows move it by 3 %', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    expect(await leftShare(page)).toBeCloseTo(0.52, 2);
    const divider = page.locator('.split-divider');
    const box = (await divider.boundingBox())!;
    const view = (await page.locator('.exam-reading').boundingBox())!;
    await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
    await page.mouse.down();
    await page.mouse.move(view.x + view.width * 0.95, box.y + 100, { steps: 5 });
    expect(
      await page.evaluate(() => document.documentElement.classList.contains('exam-resizing')),
    ).toBe(true);
    await page.mouse.up();
    expect(await leftShare(page)).toBeCloseTo(0.72, 2);
    expect(
      await page.evaluate(() => document.documentElement.classList.contains('exam-resizing')),
    ).toBe(false);
    await page.mouse.move(view.x + view.width * 0.72, box.y + 100);
    await page.mouse.down();
    await page.mouse.move(view.x + 10, box.y + 100, { steps: 5 });
    await page.mouse.up();
    expect(await leftShare(page)).toBeCloseTo(0.28, 2);
    await divider.focus();
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    expect(await leftShare(page)).toBeCloseTo(0.34, 2);
    expect(await divider.getAttribute('aria-valuenow')).toBe('34');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    expect(await leftShare(page)).toBeCloseTo(0.28, 2);
    // Another passage keeps the share.
    await page.locator('.exam-nav-label', { hasText: 'Part 2' }).click();
    expect(await leftShare(page)).toBeCloseTo(0.28, 2);
    await page.close();
  });
});

describe('leaving the screen', () => {
  test('after a hand-in the screen goes home and the work stays stored', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    await navNumber(page, 1).click();
    await page.keyboard.type('pencil');
    await page.getByRole('button', { name: 'Hand in Reading' }).click();
    const confirm = page.getByRole('dialog');
    await confirm.getByRole('button', { name: /Hand in/ }).click();
    await page.waitForSelector('.exam', { state: 'detached' });
    expect((await controllerRecord(page)).submits).toEqual(['student']);
    await page.waitForSelector('.home');
    await openSection(page, { section: 'reading' });
    expect(
      await page.locator('[data-question="1"] input, input[data-question="1"]').inputValue(),
    ).toBe('pencil');
    await page.close();
  });
});
