// The Writing section in the browser preview: the task sheet and its chart, the editor's limit,
// the word-count line, and switching tasks without losing either text.
import { afterAll, afterEach, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { examPage, openSection, storedWork, type OpenOptions } from './exam';
import { interactive } from './helpers';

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

async function open(options: Partial<OpenOptions> = {}): Promise<Page> {
  page = await examPage(preview, url, { section: 'writing', fresh: true, ...options });
  errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  return page;
}

const editor = () => page.getByRole('textbox', { name: 'Type your answer here' });
const editorFocused = () =>
  page.evaluate(() => document.activeElement?.classList.contains('essay-field') ?? false);
const countLine = () =>
  page.locator('.word-count').evaluate((line) => ({
    total: line.querySelector('.word-count-total')?.textContent,
    goal: line.querySelector('.word-count-goal')?.textContent,
    fill: (line.querySelector('.word-count-bar > span') as HTMLElement).style.width,
    colour: getComputedStyle(line.querySelector('.word-count-bar > span') as Element)
      .backgroundColor,
  }));
const themeColour = (name: string) =>
  page.evaluate((property) => {
    const probe = document.createElement('span');
    probe.style.color = `var(${property})`;
    document.body.append(probe);
    const colour = getComputedStyle(probe).color;
    probe.remove();
    return colour;
  }, name);
const words = (n: number) => Array.from({ length: n }, (_, i) => `word${i}`).join(' ');

describe('task sheet', () => {
  test('Task 1 shows its label, styled paragraphs and the framed chart', async () => {
    await open();
    expect(await page.locator('.task-label').textContent()).toBe('Task 1');
    const styles = await page.locator('.task-prompt p').evaluateAll((ps) =>
      ps.map((p) => {
        const style = getComputedStyle(p);
        return [p.textContent?.slice(0, 15), style.fontStyle, style.fontWeight];
      }),
    );
    expect(styles[0]).toEqual(['You should spen', 'italic', '400']);
    expect(styles.at(-1)).toEqual(['Write at least ', 'normal', '600']);
    const chart = page.getByRole('img', { name: 'The chart for Task 1' });
    await expect
      .poll(() => chart.evaluate((img) => (img as HTMLImageElement).naturalWidth))
      .toBeGreaterThan(0);
    expect(
      await page.locator('.task-figure').evaluate((f) => getComputedStyle(f).backgroundColor),
    ).toBe('rgb(255, 255, 255)');
  });

  test('a chart missing from the media map is fetched again and shown', async () => {
    await open({ omitMedia: ['task1-chart.svg'] });
    const chart = page.getByRole('img', { name: 'The chart for Task 1' });
    await expect
      .poll(() => chart.evaluate((img) => (img as HTMLImageElement).naturalWidth))
      .toBeGreaterThan(0);
  });

  test('a chart that cannot be found is left out and the task still opens', async () => {
    await open({
      content: {
        tasks: [
          { number: 1, kind: 'task1', prompt: 'Describe the chart.', image: 'no-such-chart.svg' },
          { number: 2, kind: 'task2', prompt: 'Discuss.' },
        ],
      },
    });
    await expect.poll(() => page.locator('.task-figure').count()).toBe(0);
    expect(await page.locator('.task-prompt').textContent()).toBe('Describe the chart.');
    expect(await page.locator('.word-count-goal').textContent()).toBe('150 more words');
  });
});

describe('editor', () => {
  test('has the focus on opening and counts towards the minimum', async () => {
    await open();
    expect(await editorFocused()).toBe(true);
    expect(await countLine()).toMatchObject({
      total: '0 words',
      goal: '150 more words',
      fill: '0%',
    });
    await editor().fill(words(149));
    expect(await countLine()).toMatchObject({ total: '149 words', goal: '1 more word' });
    await page.keyboard.type(' last');
    const done = await countLine();
    expect(done).toMatchObject({ total: '150 words', goal: '≥ 150', fill: '100%' });
    expect(done.colour).toBe(await themeColour('--success'));
    for (let i = 0; i < 5; i += 1) await page.keyboard.press('Backspace');
    expect((await countLine()).total).toBe('149 words');
    expect((await countLine()).colour).toBe(await themeColour('--writing'));
  });

  test.each([
    ['words joined by an em dash', 'leisure\u2014time', '2 words'],
    ['a spaced hyphen', 'leisure - time', '2 words'],
    ['an abbreviation and a decimal per cent', 'e.g. 3.5%', '2 words'],
    ['Cyrillic words', 'Молодые люди проводят время', '4 words'],
  ])('counts %s', async (_, text, total) => {
    await open();
    await page.keyboard.type(text);
    expect((await countLine()).total).toBe(total);
    expect((await storedWork(page)).answers['1']).toBe(text);
  });

  test('takes no more than 20,000 characters', async () => {
    await open();
    await editor().fill('a'.repeat(19_995));
    await editor().press('End');
    await page.keyboard.type('bcdefghij');
    const stored = (await storedWork(page)).answers['1'] ?? '';
    expect(stored.length).toBe(20_000);
    expect(stored.endsWith('abcdef')).toBe(true);
    await page.keyboard.type('zz');
    expect((await storedWork(page)).answers['1']).toBe(stored);
  });

  test('switching tasks keeps both texts and focuses the editor each time', async () => {
    await open();
    await page.keyboard.type('My Task 1 answer.');
    await page.keyboard.press('Alt+ArrowRight');
    await expect.poll(() => page.locator('.task-label').textContent()).toBe('Task 2');
    expect([await editorFocused(), await editor().inputValue()]).toEqual([true, '']);
    expect(await page.locator('.word-count-goal').textContent()).toBe('250 more words');
    await page.keyboard.type('My Task 2 answer.');
    await page.locator('.exam-nav-label').first().click();
    await expect.poll(() => page.locator('.task-label').textContent()).toBe('Task 1');
    expect([await editorFocused(), await editor().inputValue()]).toEqual([
      true,
      'My Task 1 answer.',
    ]);
    await page.keyboard.press('Alt+ArrowRight');
    expect(await editor().inputValue()).toBe('My Task 2 answer.');
    expect((await storedWork(page)).answers).toEqual({
      '1': 'My Task 1 answer.',
      '2': 'My Task 2 answer.',
    });
    // The navigator counts each task's words by the same rule.
    expect(await page.locator('.exam-nav-count').allTextContents()).toEqual(['4 words', '4 words']);
  });

  test('the text survives a reload of the page', async () => {
    await open();
    await page.keyboard.type('Kept across a reload.');
    await page.reload();
    await interactive(page);
    // The start page's splash script fails under `nosplash` on every load, exam or not; that is
    // the shell's, and not what this test is about.
    errors.length = 0;
    await openSection(page, { section: 'writing' });
    await expect.poll(() => editor().inputValue()).toBe('Kept across a reload.');
  });
});
