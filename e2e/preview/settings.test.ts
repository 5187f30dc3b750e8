// The settings screen in the browser preview: every change applied to the window and kept at
// once, the language switch reaching every text, the sound check's sample and volume, and the
// data card without a host.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { interactive, visibleTexts } from './helpers';

const url = inject('previewUrl');
const shots = process.env.KESTRELON_SHOTS_DIR;
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

interface MediaLog {
  plays: { src: string; volume: number }[];
  refused: number;
  pauses: number;
  last: HTMLMediaElement | null;
}

/** Records what the page asks of its media elements, which are never part of the document. */
function recordMedia(): void {
  const log: MediaLog = { plays: [], refused: 0, pauses: 0, last: null };
  (window as unknown as { __media: MediaLog }).__media = log;
  const { play, pause } = HTMLMediaElement.prototype;
  HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
    log.plays.push({ src: this.src, volume: this.volume });
    log.last = this;
    const playing = play.call(this);
    playing.catch(() => (log.refused += 1));
    return playing;
  };
  HTMLMediaElement.prototype.pause = function (this: HTMLMediaElement) {
    log.pauses += 1;
    pause.call(this);
  };
}

const navigate = (page: Page, screen: string) =>
  page.evaluate(
    (name) =>
      (
        window as unknown as { __kestrelonTest: { navigate(r: object): void } }
      ).__kestrelonTest.navigate({ screen: name }),
    screen,
  );

async function settingsPage(prefs: object = {}): Promise<Page> {
  const page = await preview.newPage();
  await page.addInitScript(recordMedia);
  await loadEnglish(page, url);
  await page.evaluate((extra) => {
    const key = 'ielts.prefs.v1';
    const stored = JSON.parse(localStorage.getItem(key) ?? '{}') as object;
    localStorage.setItem(key, JSON.stringify({ ...stored, ...extra }));
  }, prefs);
  await page.reload();
  await interactive(page);
  await navigate(page, 'settings');
  await page.waitForSelector('.settings');
  return page;
}

const stored = (page: Page) =>
  page.evaluate(
    () => JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}') as Record<string, unknown>,
  );
const rootAttribute = (page: Page, name: string) =>
  page.evaluate((n) => document.documentElement.getAttribute(n), name);
const setting = (page: Page, name: string) =>
  page.locator('.setting', { has: page.locator('.setting-name', { hasText: name }) });

describe('the settings', () => {
  let page: Page;
  beforeAll(async () => {
    page = await settingsPage({ lang: 'en', theme: 'system', textSize: 'standard' });
  });
  afterAll(async () => {
    await page.close();
  });

  test('shows the three cards with the preview’s library place and version', async () => {
    const titles = await page.locator('.settings-card-title').allInnerTexts();
    // The centre's card, when there is one, comes before these three.
    expect(titles.slice(-3)).toEqual(['Appearance', 'The exam screen', 'Your data']);
    await expect(page.locator('.settings-path').innerText()).resolves.toBe(
      'localStorage › ielts.library.v1',
    );
    await expect(page.locator('.settings-version').innerText()).resolves.toBe(
      'Version 2.0.0 · Linux · x86_64',
    );
    // Without a host there is no folder to open.
    expect(await page.getByRole('button', { name: 'Open the folder' }).count()).toBe(0);
  });

  test.each([
    ['Theme', 'Dark', 'data-theme', 'dark', { theme: 'dark' }],
    ['Theme', 'Light', 'data-theme', 'light', { theme: 'light' }],
    ['Text size', 'Extra large', 'data-text-size', 'xlarge', { textSize: 'xlarge' }],
    ['Text size', 'Large', 'data-text-size', 'large', { textSize: 'large' }],
  ])('%s: %s is applied and kept at once', async (name, option, attribute, value, prefs) => {
    const choice = setting(page, name).getByRole('radio', { name: option, exact: true });
    await choice.click();
    expect(await rootAttribute(page, attribute)).toBe(value);
    expect(await choice.getAttribute('aria-checked')).toBe('true');
    expect(await stored(page)).toMatchObject(prefs);
  });

  test('System theme follows the system again', async () => {
    await setting(page, 'Theme').getByRole('radio', { name: 'Dark' }).click();
    await setting(page, 'Theme').getByRole('radio', { name: 'System' }).click();
    // The preview's browser is in light mode.
    expect(await rootAttribute(page, 'data-theme')).toBe('light');
    expect(await stored(page)).toMatchObject({ theme: 'system' });
  });

  test('a colour scheme is pressed and applied', async () => {
    const swatch = page.getByRole('button', { name: 'Yellow on black' });
    await swatch.click();
    expect(await swatch.getAttribute('aria-pressed')).toBe('true');
    expect(
      await page
        .getByRole('button', { name: 'Standard', exact: true })
        .getAttribute('aria-pressed'),
    ).toBe('false');
    expect(await rootAttribute(page, 'data-contrast')).toBe('yellow-on-black');
    expect(await stored(page)).toMatchObject({ contrast: 'yellow-on-black' });
  });

  test('reduce motion switches the window’s motion off and on', async () => {
    const toggle = page.getByRole('switch', { name: 'Reduce motion' });
    await toggle.click();
    expect(await rootAttribute(page, 'data-motion')).toBe('reduced');
    expect(await toggle.getAttribute('aria-checked')).toBe('true');
    await toggle.click();
    expect(await rootAttribute(page, 'data-motion')).toBe('');
    expect(await stored(page)).toMatchObject({ reducedMotion: false });
  });

  test('the Writing feedback language is kept', async () => {
    const select = page.getByRole('combobox', { name: 'Writing feedback language' });
    await expect(select.locator('option').allInnerTexts()).resolves.toEqual([
      'Same as the app',
      'Oʻzbekcha',
      'Русский',
      'English',
    ]);
    await select.selectOption('ru');
    expect(await stored(page)).toMatchObject({ feedbackLanguage: 'ru' });
  });

  test('volume 0 shows the muted speaker and plays the sample silently', async () => {
    const slider = page.getByRole('slider', { name: 'Volume' });
    await slider.fill('0');
    expect(await stored(page)).toMatchObject({ volume: 0 });
    expect(await page.locator('.settings-volume svg').getAttribute('class')).toContain(
      'lucide-volume-x',
    );
    await page.getByRole('button', { name: 'Play the sample' }).click();
    const plays = await page.waitForFunction(() => {
      const log = (window as unknown as { __media: MediaLog }).__media;
      return log.plays.length > 0 ? log.plays : null;
    });
    const [first] = (await plays.jsonValue()) as MediaLog['plays'];
    expect(first?.src.startsWith('blob:')).toBe(true);
    expect(first?.volume).toBe(0);
    await slider.fill('0.55');
    expect(await page.locator('.settings-volume svg').getAttribute('class')).toContain(
      'lucide-volume-2',
    );
    // The sample follows the slider while it plays.
    expect(
      await page.evaluate(() => (window as unknown as { __media: MediaLog }).__media.last?.volume),
    ).toBeCloseTo(0.55);
  });
});

describe('the sound check', () => {
  test('shows Playing… while the sample plays and pauses it when the screen is left', async () => {
    const page = await settingsPage({ lang: 'en', volume: 0.8 });
    await page.getByRole('button', { name: 'Play the sample' }).click();
    const playing = page.getByRole('button', { name: 'Playing…' });
    await playing.waitFor();
    expect(await playing.isDisabled()).toBe(true);
    expect(await playing.locator('svg').getAttribute('class')).toContain('lucide-volume-2');
    await navigate(page, 'home');
    await page.waitForSelector('.home');
    const paused = await page.evaluate(
      () => (window as unknown as { __media: MediaLog }).__media.last?.paused,
    );
    expect(paused).toBe(true);
    await page.close();
  });
});

describe('a sample that cannot be fetched', () => {
  test('leaves the button enabled and silent', async () => {
    const page = await preview.newPage();
    await page.route('**/practice/soundcheck.ogg', (route) => route.fulfill({ status: 404 }));
    await page.addInitScript(recordMedia);
    await loadEnglish(page, url);
    await navigate(page, 'settings');
    const button = page.getByRole('button', { name: 'Play the sample' });
    await button.click();
    // The player is asked and refuses; nothing is left waiting on it.
    await page.waitForFunction(
      () => (window as unknown as { __media: MediaLog }).__media.refused > 0,
    );
    // One frame for the screen to draw whatever the refusal changed.
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(done)));
    expect(await button.isDisabled()).toBe(false);
    expect(await page.getByRole('button', { name: 'Playing…' }).count()).toBe(0);
    await page.close();
  });
});

describe('the segmented choices', () => {
  test('arrow keys move the choice and apply it', async () => {
    const page = await settingsPage({ lang: 'en', textSize: 'standard' });
    const sizes = setting(page, 'Text size');
    await sizes.getByRole('radio', { name: 'Standard' }).focus();
    await page.keyboard.press('ArrowRight');
    expect(await rootAttribute(page, 'data-text-size')).toBe('large');
    await page.keyboard.press('ArrowLeft');
    await page.keyboard.press('ArrowLeft');
    expect(await rootAttribute(page, 'data-text-size')).toBe('xlarge');
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Extra large');
    await page.close();
  });
});

describe('the language', () => {
  test('Русский switches every text at once, the settings screen included', async () => {
    const page = await settingsPage({ lang: 'en' });
    const english = await visibleTexts(page);
    expect(english).toContain('Appearance');
    await setting(page, 'Language').getByRole('radio', { name: 'Русский' }).click();
    await page.waitForFunction(() => document.documentElement.lang === 'ru');
    const russian = await visibleTexts(page);
    for (const text of ['Настройки', 'Оформление', 'Язык', 'Экран экзамена', 'Главная']) {
      expect(russian).toContain(text);
    }
    // No English interface text is left; test titles and language names are not translated.
    const untranslated = [
      'Kestrelon IELTS',
      'Oʻzbekcha',
      'English',
      'localStorage › ielts.library.v1',
    ];
    const left = russian.filter(
      (t) => english.includes(t) && /[a-z]{3}/i.test(t) && !untranslated.includes(t),
    );
    expect(left).toEqual([]);
    expect(await stored(page)).toMatchObject({ lang: 'ru' });
    await page.close();
  });
});

describe.skipIf(!shots)('screenshots', () => {
  const cases = (['light', 'dark'] as const).flatMap((theme) =>
    (['uz', 'ru', 'en'] as const).map((lang) => [theme, lang] as const),
  );
  test.each(cases)('settings, %s theme, %s', async (theme, lang) => {
    const page = await settingsPage({
      lang,
      theme,
      contrast: 'standard',
      textSize: 'standard',
      reducedMotion: false,
      feedbackLanguage: 'auto',
      volume: 0.8,
    });
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.evaluate(() => document.fonts.ready);
    mkdirSync(shots as string, { recursive: true });
    const name = (part: string) => join(shots as string, `settings-${theme}-${lang}-${part}.png`);
    await page.screenshot({ path: name('top') });
    await page.locator('.settings-card').last().scrollIntoViewIfNeeded();
    await page.screenshot({ path: name('bottom') });
    await page.close();
  });
});
