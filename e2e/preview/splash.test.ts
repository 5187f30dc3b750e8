import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { START } from './helpers';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const rootHas = (name: string) =>
  `document.documentElement.classList.contains(${JSON.stringify(name)})`;

describe('splash', () => {
  // The page's clock is paused, so the splash's minimum time passes only when the test says. The
  // clock belongs to the browser context, so each of these tests has a context of its own.
  test('paints first, then gives way to the interface after its minimum time', async () => {
    const own = await openPreview();
    const page = await own.newPage();
    await page.clock.install({ time: START });
    await page.clock.pauseAt(START + 1000);
    await page.goto(url);
    await page.clock.runFor(100);
    await page.waitForSelector('.sidebar', { state: 'attached' });
    expect(await page.locator('#splash.play').count()).toBe(1);
    expect(await page.evaluate(rootHas('splashing'))).toBe(true);
    await page.clock.runFor(1400);
    await page.waitForFunction(`!${rootHas('splashing')}`);
    expect(await page.evaluate(rootHas('app-in'))).toBe(true);
    expect(await page.locator('#splash.out').count()).toBe(1);
    await page.clock.runFor(700);
    await page.waitForFunction(() => document.getElementById('splash') === null);
    await own.close();
  });

  test('a key pressed before the interface is ready ends the splash as soon as it is', async () => {
    const own = await openPreview();
    const page = await own.newPage();
    await page.clock.install({ time: START });
    await page.clock.pauseAt(START + 1000);
    await page.goto(url);
    await page.waitForSelector('#splash.play');
    expect(
      await page.evaluate(() => performance.getEntriesByName('ielts:interactive').length),
    ).toBe(0);
    await page.keyboard.press('Space');
    expect(await page.evaluate(() => window.__ieltsSplash?.skipped)).toBe(true);
    // Not ended yet: the interface counts as ready only after two display frames.
    expect(await page.evaluate(rootHas('splashing'))).toBe(true);
    await page.waitForSelector('.sidebar', { state: 'attached' });
    // Two display frames, far less than the minimum time.
    await page.clock.runFor(100);
    await page.waitForFunction(`!${rootHas('splashing')}`);
    expect(await page.evaluate(rootHas('app-in'))).toBe(true);
    await own.close();
  });

  test('reduced motion shows a still picture without the skip hint', async () => {
    const reduced = await openPreview({ reducedMotion: 'reduce' });
    const page = await reduced.newPage();
    await page.clock.install({ time: START });
    await page.clock.pauseAt(START + 1000);
    await page.goto(url);
    await page.waitForSelector('#splash.reduced');
    expect(await page.locator('#splash.play').count()).toBe(0);
    expect(await page.locator('#splash-hint').textContent()).toBe('');
    await page.waitForSelector('.sidebar', { state: 'attached' });
    await page.clock.runFor(100);
    expect(await page.evaluate(rootHas('splashing'))).toBe(true);
    await page.clock.runFor(500);
    await page.waitForFunction(`!${rootHas('splashing')}`);
    await reduced.close();
  });

  test('nosplash shows the interface at once, without splash or fade', async () => {
    const page = await preview.newPage();
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(error.message));
    await page.goto(`${url}?lang=en&nosplash`);
    expect(await page.evaluate(() => document.getElementById('splash'))).toBeNull();
    expect(await page.evaluate(rootHas('splashing'))).toBe(false);
    await page.waitForSelector('.sidebar');
    expect(await page.evaluate(rootHas('app-in'))).toBe(false);
    expect(errors).toEqual([]);
    await page.close();
  });

  test('a query that merely contains the word keeps the splash', async () => {
    const page = await preview.newPage();
    await page.goto(`${url}?x=nosplash`);
    expect(await page.evaluate(() => window.__ieltsSplash?.skip)).toBe(false);
    await page.close();
  });
});

declare global {
  interface Window {
    __ieltsSplash?: { skip: boolean; skipped?: boolean };
  }
}
