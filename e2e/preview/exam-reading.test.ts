// Reading in the browser preview: the passage with its lettered paragraphs, highlights made with
// the mouse, the floating bar and Ctrl+H, notes, removal, and all of it surviving a reload.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { examPage, openSection, storedWork, type StoredWork } from './exam';
import { interactive } from './helpers';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const poll = <T>(read: () => Promise<T>) => expect.poll(read, { timeout: 5000, interval: 50 });

/** The text of a paragraph as the pane holds it. */
function paragraphText(page: Page, key: string): Promise<string> {
  return page.locator(`[data-paragraph="${key}"]`).evaluate((element) => element.textContent ?? '');
}

/** The screen point just inside the left edge of the character at `offset` of a paragraph. */
function charPoint(page: Page, key: string, offset: number): Promise<{ x: number; y: number }> {
  return page.evaluate(
    ({ key, offset }) => {
      const element = document.querySelector(`[data-paragraph="${key}"]`);
      if (!element) throw new Error(`no paragraph ${key}`);
      const walker = document.createTreeWalker(element, NodeFilter.SHOW_TEXT);
      let left = offset;
      let node = walker.nextNode();
      while (node && left >= (node.textContent?.length ?? 0)) {
        left -= node.textContent?.length ?? 0;
        node = walker.nextNode();
      }
      if (!node) throw new Error(`offset ${offset} is past ${key}`);
      const range = document.createRange();
      range.setStart(node, left);
      range.setEnd(node, left + 1);
      const box = range.getBoundingClientRect();
      return { x: box.left + 1, y: box.top + box.height / 2 };
    },
    { key, offset },
  );
}

/** Drags the mouse from one character's left edge to another's, as a candidate selects. */
async function drag(page: Page, from: [string, number], to: [string, number]): Promise<void> {
  await page
    .locator(`[data-paragraph="${from[0]}"]`)
    .evaluate((element) => element.scrollIntoView({ block: 'center', behavior: 'instant' }));
  const start = await charPoint(page, ...from);
  const end = await charPoint(page, ...to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(end.x, end.y, { steps: 6 });
  await page.mouse.up();
}

/** Offset of `word` (its `nth` occurrence) in a paragraph, plus `into` characters. */
async function offsetOf(page: Page, key: string, word: string, into = 0, nth = 0): Promise<number> {
  const text = await paragraphText(page, key);
  let at = -1;
  for (let seen = 0; seen <= nth; seen += 1) at = text.indexOf(word, at + 1);
  if (at < 0) throw new Error(`"${word}" is not in ${key}`);
  return at + into;
}

function highlighted(work: StoredWork, texts: Record<string, string>, key: string): string[] {
  return (work.highlights[key] ?? []).map((item) => (texts[key] ?? '').slice(item.start, item.end));
}

const bar = (page: Page) => page.locator('.passage-bar');

describe('the passage', () => {
  test('label, title and lettered paragraphs with their letter set apart', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const pane = page.locator('.passage');
    expect(await pane.locator('.passage-label').innerText()).toMatch(/passage 1/i);
    expect(await pane.locator('.passage-title').innerText()).toBe('A short history of the pencil');
    // Passage 2 is matched with headings: its paragraphs are lettered A, B, C…
    await page.locator('.exam-nav-label').nth(1).click();
    await page.waitForFunction(() => document.querySelector('.passage-letter') !== null);
    const letters = await page.locator('.passage-letter').allInnerTexts();
    expect(letters.slice(0, 3).map((letter) => letter.trim())).toEqual(['A', 'B', 'C']);
    // The letter stands outside the text the highlights count in.
    expect(/^A\s/.test(await paragraphText(page, 'r1:0'))).toBe(false);
    await page.close();
  });
});

describe('highlights and notes', () => {
  test('from the middle of one word to the middle of the next highlights both whole words', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const text = await paragraphText(page, 'r0:0');
    await drag(
      page,
      ['r0:0', await offsetOf(page, 'r0:0', 'everyday', 3)],
      ['r0:0', await offsetOf(page, 'r0:0', 'objects', 4)],
    );
    await poll(() => bar(page).isVisible()).toBe(true);
    expect(await bar(page).getByRole('button').allInnerTexts()).toEqual(['Highlight', 'Note']);
    await bar(page).getByRole('button', { name: 'Highlight' }).click();
    const work = await storedWork(page);
    expect(highlighted(work, { 'r0:0': text }, 'r0:0')).toEqual(['everyday objects']);
    expect(work.highlights['r0:0']?.[0]?.id).toMatch(/^[0-9a-f-]{36}$/);
    expect(await page.locator('mark.passage-mark').allInnerTexts()).toEqual(['everyday objects']);
    expect(await bar(page).count()).toBe(0);
    expect(await page.evaluate(() => window.getSelection()?.isCollapsed)).toBe(true);
    await page.close();
  });

  test.each([
    ['white space only', ' ', 0, 1],
    ['a curly apostrophe stops widening', 'plumbago’', 3, 5],
  ])('%s', async (name, word, from, to) => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const key = 'r0:1';
    const text = await paragraphText(page, key);
    const at = await offsetOf(page, key, word);
    await drag(page, [key, at + from], [key, at + to]);
    await page.keyboard.press('Control+KeyH');
    const work = await storedWork(page);
    if (name.startsWith('white')) {
      expect(await bar(page).count()).toBe(0);
      expect(work.highlights).toEqual({});
    } else {
      expect(highlighted(work, { [key]: text }, key)).toEqual(['plumbago']);
    }
    await page.close();
  });

  test('two paragraphs, a note, Ctrl+H, removal, and all of it after a reload', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const texts = {
      'r0:0': await paragraphText(page, 'r0:0'),
      'r0:1': await paragraphText(page, 'r0:1'),
      'r0:2': await paragraphText(page, 'r0:2'),
    };

    // Across two paragraphs, with a note: two highlights, the second from its paragraph's start.
    await drag(
      page,
      ['r0:0', await offsetOf(page, 'r0:0', 'almost every', 2)],
      ['r0:1', await offsetOf(page, 'r0:1', 'story', 2)],
    );
    await bar(page).getByRole('button', { name: 'Note' }).click();
    const editor = page.locator('.note-editor');
    await poll(() => editor.isVisible()).toBe(true);
    expect(await page.evaluate(() => document.activeElement?.tagName)).toBe('TEXTAREA');
    expect(await editor.locator('textarea').getAttribute('placeholder')).toBe('Your note…');
    await page.keyboard.type('  the pencil’s parts  ');
    await page.keyboard.press('Control+Enter');
    await poll(() => editor.count()).toBe(0);
    let work = await storedWork(page);
    expect(highlighted(work, texts, 'r0:0')).toEqual([
      'almost every part of it has a story of its own.',
    ]);
    expect(highlighted(work, texts, 'r0:1')).toEqual(['The story']);
    expect(work.highlights['r0:1']?.[0]?.start).toBe(0);
    expect(work.highlights['r0:0']?.[0]?.note).toBe('the pencil’s parts');
    expect(Object.keys(work.highlights['r0:1']?.[0] ?? {}).sort()).toEqual(['end', 'id', 'start']);

    // Ctrl+H with the bar showing, in a third paragraph.
    await drag(
      page,
      ['r0:2', await offsetOf(page, 'r0:2', 'remarkably', 1)],
      ['r0:2', await offsetOf(page, 'r0:2', 'pure', 2)],
    );
    await poll(() => bar(page).isVisible()).toBe(true);
    await page.keyboard.press('Control+KeyH');
    await poll(() => storedWork(page).then((w) => highlighted(w, texts, 'r0:2'))).toEqual([
      'remarkably pure',
    ]);

    // Reload and open the section again: every highlight and the note come back.
    await page.reload();
    await interactive(page);
    await openSection(page, { section: 'reading' });
    const marks = page.locator('mark.passage-mark');
    await poll(() => marks.allInnerTexts()).toEqual([
      'almost every part of it has a story of its own.',
      'The story',
      'remarkably pure',
    ]);
    const noted = marks.first();
    expect(await noted.getAttribute('title')).toBe('the pencil’s parts');
    expect(await noted.getByRole('img', { name: 'the pencil’s parts' }).count()).toBe(1);

    // Clicking the highlight opens its note; Escape closes without saving.
    await noted.click();
    await poll(() => editor.locator('textarea').inputValue()).toBe('the pencil’s parts');
    await page.keyboard.type(' and more');
    await page.keyboard.press('Escape');
    await poll(() => editor.count()).toBe(0);
    // A press outside closes it without saving too.
    await noted.click();
    await page.keyboard.type(' and more');
    await page.locator('.exam-reading-intro').click();
    await poll(() => editor.count()).toBe(0);
    work = await storedWork(page);
    expect(work.highlights['r0:0']?.[0]?.note).toBe('the pencil’s parts');

    // Saving only spaces removes the note; Remove deletes the highlight.
    await noted.click();
    await editor.locator('textarea').fill('   ');
    await editor.getByRole('button', { name: 'Save note' }).click();
    work = await storedWork(page);
    expect(Object.keys(work.highlights['r0:0']?.[0] ?? {}).sort()).toEqual(['end', 'id', 'start']);
    await marks.nth(1).click();
    await editor.getByRole('button', { name: 'Remove' }).click();
    await poll(() => marks.count()).toBe(2);
    work = await storedWork(page);
    expect(work.highlights['r0:1'] ?? []).toEqual([]);
    await page.close();
  });

  test('highlighting over an existing highlight replaces it, note and all', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const text = await paragraphText(page, 'r0:0');
    await drag(
      page,
      ['r0:0', await offsetOf(page, 'r0:0', 'cheap', 1)],
      ['r0:0', await offsetOf(page, 'r0:0', 'needs', 2)],
    );
    await bar(page).getByRole('button', { name: 'Note' }).click();
    await page.keyboard.type('price');
    await page.locator('.note-editor').getByRole('button', { name: 'Save note' }).click();
    await drag(
      page,
      ['r0:0', await offsetOf(page, 'r0:0', 'needs', 1)],
      ['r0:0', await offsetOf(page, 'r0:0', 'electricity', 3)],
    );
    await bar(page).getByRole('button', { name: 'Highlight' }).click();
    const work = await storedWork(page);
    expect(highlighted(work, { 'r0:0': text }, 'r0:0')).toEqual(['needs no electricity']);
    expect(Object.keys(work.highlights['r0:0']?.[0] ?? {}).sort()).toEqual(['end', 'id', 'start']);
    await page.close();
  });

  test('the context menu over a selection shows the bar instead', async () => {
    const page = await examPage(preview, url, { section: 'reading', fresh: true });
    const prevented = await page.evaluate(() => {
      const element = document.querySelector('[data-paragraph="r0:0"]');
      const node = element?.firstChild;
      if (!element || !node) return null;
      const range = document.createRange();
      range.setStart(node, 10);
      range.setEnd(node, 20);
      window.getSelection()?.removeAllRanges();
      window.getSelection()?.addRange(range);
      const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
      element.dispatchEvent(event);
      return event.defaultPrevented;
    });
    expect(prevented).toBe(true);
    await poll(() => bar(page).isVisible()).toBe(true);
    // Opening another passage drops the pending selection and its bar.
    await page.locator('.exam-nav-label').nth(1).click();
    await poll(() => bar(page).count()).toBe(0);
    await page.close();
  });
});

describe('content that breaks the package rules', () => {
  test('a picture that cannot be had is left out and the passage still shows', async () => {
    const page = await examPage(preview, url, {
      section: 'reading',
      fresh: true,
      content: {
        passages: [
          {
            number: 1,
            title: 'Lost picture',
            text: 'A  First lettered paragraph.\n\n\n\nB  Second one.',
            image: 'nowhere.png',
            groups: [{ type: 'diagram_labels', questions: [{ number: 1, prompt: 'Label it.' }] }],
          },
        ],
      },
    });
    await poll(() => page.locator('[data-paragraph]').allInnerTexts()).toEqual([
      'First lettered paragraph.',
      'Second one.',
    ]);
    await poll(() => page.locator('.passage-image').count()).toBe(0);
    expect(await page.locator('.passage-letter').allInnerTexts()).toHaveLength(2);
    await page.close();
  });
});
