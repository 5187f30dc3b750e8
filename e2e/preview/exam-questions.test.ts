// Every question type of the built-in test answered in the browser preview, once with the mouse
// and once with the keyboard alone, with the stored answers read back from the player and from
// what the controller persisted.
import { afterAll, afterEach, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { examPage, storedWork, type OpenOptions, type StoredWork } from './exam';

const url = inject('previewUrl');
let preview: Preview;
let page: Page;
let errors: string[];

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});
afterEach(async () => {
  expect(errors).toEqual([]);
  await page.close();
});

async function open(options: OpenOptions): Promise<Page> {
  page = await examPage(preview, url, { fresh: true, ...options });
  errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return page;
}

/** What the test controller last persisted for the section. */
function persisted(section: string): Promise<StoredWork | null> {
  return page.evaluate((key) => {
    const text = localStorage.getItem(key);
    return text ? (JSON.parse(text) as StoredWork) : null;
  }, `ielts.devexam.v1.${section}`);
}

async function answersNow(section: string): Promise<Record<string, string>> {
  const work = await storedWork(page);
  expect((await persisted(section))?.answers).toEqual(work.answers);
  return work.answers;
}

const openBlock = (n: number) =>
  page
    .locator('.exam-nav-label')
    .nth(n - 1)
    .click();
const focusedQuestion = () =>
  page.evaluate(
    () => document.activeElement?.closest('[data-question]')?.getAttribute('data-question') ?? null,
  );

describe('with the mouse', () => {
  test('Reading: gaps, verdicts, headings, sentence endings and single choice', async () => {
    await open({ section: 'reading' });
    await page.getByRole('textbox', { name: '1', exact: true }).fill('storm');
    await page.getByRole('textbox', { name: '2', exact: true }).fill('  shepherds ');
    await page.getByRole('radiogroup', { name: '8', exact: true }).getByText('FALSE').click();
    await page.getByRole('radiogroup', { name: '9', exact: true }).getByText('NOT GIVEN').click();
    await page.getByRole('radiogroup', { name: '9', exact: true }).getByText('TRUE').click();

    await openBlock(2);
    const heading = page.locator('select[data-question="14"]');
    await heading.selectOption('iv');
    await page.locator('select[data-question="21"]').selectOption('C');
    await page.locator('select[data-question="22"]').selectOption('A');
    await page.locator('select[data-question="22"]').selectOption('');
    await page
      .getByRole('radiogroup', { name: '25', exact: true })
      .locator('.q-choice')
      .nth(1)
      .click();

    await openBlock(3);
    await page
      .getByRole('radiogroup', { name: '32', exact: true })
      .getByText('NO', { exact: true })
      .click();
    await page
      .getByRole('radiogroup', { name: '27', exact: true })
      .getByText('D', { exact: true })
      .click();

    expect(await answersNow('reading')).toEqual({
      '1': 'storm',
      '2': '  shepherds ',
      '8': 'FALSE',
      '9': 'TRUE',
      '14': 'iv',
      '21': 'C',
      '22': '',
      '25': 'B',
      '27': 'D',
      '32': 'NO',
    });
    // The navigator counts "  shepherds " as answered and the cleared 22 as not.
    await openBlock(2);
    await expect
      .poll(() => page.locator('.exam-nav-number[aria-label*=", Answered"]').count())
      .toBe(3);
  });

  test('Listening: multiple choice keeps its order and its limit', async () => {
    await open({ section: 'listening' });
    await openBlock(3);
    const box = (key: string) =>
      page
        .locator('[data-question="21"] .q-choice')
        .filter({ has: page.locator(`input[value="${key}"]`) });
    await box('D').click();
    await box('A').click();
    expect(await answersNow('listening')).toEqual({ '21': 'A', '22': 'D' });
    await expect.poll(() => page.locator('[data-question="21"] input:disabled').count()).toBe(3);
    await expect(page.locator('[data-question="21"] .q-hint-count').textContent()).resolves.toBe(
      '2 of 2 chosen',
    );
    // A disabled row is dimmed and refuses a third tick.
    expect(await box('B').evaluate((el) => getComputedStyle(el).opacity)).toBe('0.5');
    await box('B').click({ force: true });
    await box('A').click();
    expect(await answersNow('listening')).toEqual({ '21': 'D', '22': '' });
    await expect.poll(() => page.locator('[data-question="21"] input:disabled').count()).toBe(0);
  });

  test('Listening: single choice and matching in Part 2, completion in Part 1', async () => {
    await open({ section: 'listening' });
    const firstGap = page.locator('.q-context .gap-field').first();
    await firstGap.fill('Kerrigan');
    const number = await firstGap.getAttribute('data-question');
    await openBlock(2);
    await page
      .getByRole('radiogroup', { name: '11', exact: true })
      .locator('.q-choice')
      .nth(2)
      .click();
    await page.locator('select[data-question="17"]').selectOption('H');
    expect(await answersNow('listening')).toEqual({
      [String(number)]: 'Kerrigan',
      '11': 'C',
      '17': 'H',
    });
  });

  test('the flag shows on hover, toggles, and marks the badge', async () => {
    await open({ section: 'reading' });
    const block = page.locator('[data-question="8"]');
    const flag = block.getByRole('button', { name: 'Flag for review 8' });
    const opacity = () => flag.evaluate((el) => getComputedStyle(el).opacity);
    await page.mouse.move(1, 1);
    expect(await opacity()).toBe('0');
    await block.hover();
    expect(await opacity()).toBe('1');
    await flag.click();
    await page.mouse.move(1, 1);
    expect(await opacity()).toBe('1');
    expect(await flag.getAttribute('aria-pressed')).toBe('true');
    expect(await flag.getAttribute('title')).toBe('Flagged');
    expect((await storedWork(page)).flags).toEqual([8]);
    // The gap in the context shows its flag badge; clicking it unflags.
    await page.getByRole('textbox', { name: '3', exact: true }).focus();
    await page.keyboard.press('Alt+F');
    await expect.poll(async () => (await storedWork(page)).flags).toEqual([3, 8]);
    await page.locator('.gap.flagged .gap-flag').click();
    await expect.poll(async () => (await storedWork(page)).flags).toEqual([8]);
    expect((await persisted('reading'))?.flags).toEqual([8]);
  });
});

describe('with the keyboard alone', () => {
  test('Reading: every type of Passage 1 to 3 answered from Alt+Right and the keys', async () => {
    await open({ section: 'reading' });
    const next = () => page.keyboard.press('Alt+ArrowRight');
    await next();
    expect(await focusedQuestion()).toBe('1');
    await page.keyboard.type('storm');
    await next();
    expect(await focusedQuestion()).toBe('2');
    await page.keyboard.type('shepherds');
    for (let n = 3; n <= 8; n += 1) await next();
    // A verdict block takes the focus on its first choice: Space picks it, arrows move it.
    expect(await focusedQuestion()).toBe('8');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowRight');
    // Shift+Tab reaches the question's flag button, which Space presses.
    await page.keyboard.press('Shift+Tab');
    expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe(
      'Flag for review 8',
    );
    await page.keyboard.press('Space');

    for (let n = 9; n <= 14; n += 1) await next();
    expect(await focusedQuestion()).toBe('14');
    expect(await page.evaluate(() => document.activeElement?.tagName)).toBe('SELECT');
    for (let i = 0; i < 4; i += 1) await page.keyboard.press('ArrowDown');
    for (let n = 15; n <= 25; n += 1) await next();
    expect(await focusedQuestion()).toBe('25');
    await page.keyboard.press('Space');
    await page.keyboard.press('ArrowDown');

    for (let n = 26; n <= 32; n += 1) await next();
    expect(await focusedQuestion()).toBe('32');
    await page.keyboard.press('ArrowRight');
    await page.keyboard.press('ArrowRight');
    for (let n = 33; n <= 37; n += 1) await next();
    await page.keyboard.type('satisfying activity');

    const work = await storedWork(page);
    expect(work.answers).toEqual({
      '1': 'storm',
      '2': 'shepherds',
      '8': 'FALSE',
      '14': 'iv',
      '25': 'B',
      '32': 'NOT GIVEN',
      '37': 'satisfying activity',
    });
    expect(work.flags).toEqual([8]);
    expect((await persisted('reading'))?.answers).toEqual(work.answers);
  });

  test('Listening: multiple choice ticked and unticked with Tab and Space', async () => {
    await open({ section: 'listening' });
    for (let n = 1; n <= 21; n += 1) await page.keyboard.press('Alt+ArrowRight');
    expect(await focusedQuestion()).toBe('21');
    const focusedKey = () =>
      page.evaluate(() => (document.activeElement as HTMLInputElement | null)?.value ?? null);
    expect(await focusedKey()).toBe('A');
    await page.keyboard.press('Space');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    expect(await focusedKey()).toBe('D');
    await page.keyboard.press('Space');
    expect((await storedWork(page)).answers).toEqual({ '21': 'A', '22': 'D' });
    // At the limit Tab passes over the disabled rows.
    await page.keyboard.press('Tab');
    expect(await focusedQuestion()).toBe('23');
    await page.keyboard.press('Shift+Tab');
    expect(await focusedKey()).toBe('D');
    await page.keyboard.press('Space');
    expect((await storedWork(page)).answers).toEqual({ '21': 'A', '22': '' });
    // Alt+Right passes 22 (a position in the same question) on to 23.
    await page.keyboard.press('Alt+ArrowRight');
    await page.keyboard.press('Alt+ArrowRight');
    expect(await focusedQuestion()).toBe('23');
  });

  test('Listening: matching answered and cleared with the arrow keys', async () => {
    await open({ section: 'listening' });
    for (let n = 1; n <= 17; n += 1) await page.keyboard.press('Alt+ArrowRight');
    expect(await focusedQuestion()).toBe('17');
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('ArrowDown');
    expect((await storedWork(page)).answers['17']).toBe('B');
    await page.keyboard.press('Home');
    expect((await storedWork(page)).answers['17']).toBe('');
  });
});

describe('layout', () => {
  test('gap widths, the heading box in one column and the sentence endings in several', async () => {
    await open({ section: 'reading' });
    const emWidth = (selector: string) =>
      page
        .locator(selector)
        .first()
        .evaluate((el) => {
          const style = getComputedStyle(el);
          return Math.round((parseFloat(style.width) / parseFloat(style.fontSize)) * 10) / 10;
        });
    expect(await emWidth('.gap.in-context .gap-field')).toBe(9.5);
    await openBlock(2);
    const columns = () =>
      page
        .locator('.q-options')
        .evaluateAll((boxes) =>
          boxes.map((box) => getComputedStyle(box).gridTemplateColumns.split(' ').length),
        );
    const [headings, endings] = await columns();
    expect(headings).toBe(1);
    expect(endings).toBeGreaterThan(1);
  });

  test('groups without a rubric join the set above; each set is headed by its range', async () => {
    await open({ section: 'listening' });
    await openBlock(2);
    expect(await page.locator('.q-set-heading').allTextContents()).toEqual([
      'Questions 11–16',
      'Questions 17–20',
    ]);
    expect(await page.locator('.q-set').first().locator('[role="radiogroup"]').count()).toBe(6);
  });
});

describe('content that breaks the package rules', () => {
  test('opens, shows what it can and throws nothing', async () => {
    await open({
      section: 'reading',
      content: {
        passages: [
          {
            number: 1,
            title: 'A damaged passage',
            text: 'A  First paragraph.\n\nB  Second paragraph.',
            image: 'missing.png',
            groups: [
              {
                type: 'diagram',
                instructions: 'Label the diagram.',
                questions: [{ number: 1, prompt: 'x' }],
              },
              {
                type: 'multi_choice',
                instructions: 'Choose TWO.',
                questions: [{ prompt: 'No numbers here', options: [{ key: 'A', text: 'a' }] }],
              },
              {
                type: 'tfng',
                instructions: 'True or false?',
                questions: [{ number: 2, prompt: 'A statement' }],
              },
              {
                type: 'completion',
                questions: [{ number: 3, prompt: 'A gap ____ and ____ here' }],
              },
            ],
          },
        ],
      },
    });
    // The set of the question without numbers has no range and so no heading; the completion
    // group without a rubric joins the verdicts above it.
    expect(await page.locator('.q-set-heading').allTextContents()).toEqual([
      'Question 1',
      'Questions 2–3',
    ]);
    expect(await page.locator('.q-rubric-first').allTextContents()).toEqual([
      'Label the diagram.',
      'Choose TWO.',
      'True or false?',
    ]);
    expect(await page.locator('.q-prompt').allTextContents()).toContain('No numbers here');
    await page.getByRole('radiogroup', { name: '2', exact: true }).getByText('TRUE').click();
    await page.getByRole('textbox', { name: '3', exact: true }).fill('one');
    expect(await page.getByRole('textbox', { name: '3', exact: true }).count()).toBe(1);
    expect((await storedWork(page)).answers).toEqual({ '2': 'TRUE', '3': 'one' });
  });
});
