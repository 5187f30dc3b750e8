import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { interactive, openReady, switchLanguage, visibleTexts } from './helpers';

const url = inject('previewUrl');
let preview: Preview;
let page: Page;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

async function freshPage(): Promise<Page> {
  page = await preview.newPage();
  await page.goto(`${url}?nosplash`);
  await page.evaluate(() => localStorage.clear());
  await openReady(page, url);
  return page;
}

// The brand, the language codes and the languages' own names read the same in every language.
const NEUTRAL = new Set([
  // The room-code prefix and its dash are part of every code (KL-4827), not words of any language.
  'KL-',
  'KL',
  '–',
  'Kestrelon IELTS',
  'Kestrelon',
  'IELTS',
  'UZ',
  'RU',
  'EN',
  'Oʻzbekcha',
  'Русский',
  'English',
]);

describe('language switch', () => {
  test.each([['home'], ['about']])(
    'redraws every visible text on the %s screen',
    async (screen) => {
      await freshPage();
      if (screen === 'about') await page.locator('.nav-item').nth(5).click();
      await page.waitForSelector(screen === 'about' ? '.about' : '.home');
      const texts: Record<string, string[]> = {};
      for (const code of ['EN', 'RU', 'UZ', 'EN'] as const) {
        await switchLanguage(page, code);
        texts[code] = (await visibleTexts(page)).filter((t) => !NEUTRAL.has(t));
      }
      expect(texts.EN?.length).toBeGreaterThan(8);
      for (const [a, b] of [
        ['EN', 'RU'],
        ['EN', 'UZ'],
        ['RU', 'UZ'],
      ] as const) {
        const other = new Set(texts[b]);
        // Key names ("Alt+F") and bare numbers are not words of any language.
        const shared = texts[a]?.filter(
          (t) => other.has(t) && !/^\S*\+\S*$/.test(t) && !/^[\d.\s/]+$/.test(t),
        );
        expect(shared).toEqual([]);
      }
      expect(
        await page.evaluate(() => JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}').lang),
      ).toBe('en');
      await page.close();
    },
  );

  test("only the current language's catalogue is fetched; another loads when chosen", async () => {
    // A profile of its own: a language chosen by an earlier test must not be in storage.
    const own = await openPreview();
    page = await own.newPage();
    const catalogues: string[] = [];
    page.on('request', (request) => {
      const name = /\/assets\/(en|ru|uz)-[\w-]+\.js$/.exec(request.url());
      if (name?.[1]) catalogues.push(name[1]);
    });
    await openReady(page, url);
    expect(catalogues).toEqual(['uz']);
    await switchLanguage(page, 'RU');
    expect(catalogues).toEqual(['uz', 'ru']);
    await own.close();
  });

  test('the chosen language survives a restart, with the pressed button on it', async () => {
    await freshPage();
    await switchLanguage(page, 'RU');
    await page.reload();
    await interactive(page);
    expect(await page.evaluate(() => document.documentElement.lang)).toBe('ru');
    expect(
      await page.getByRole('button', { name: 'RU', exact: true }).getAttribute('aria-pressed'),
    ).toBe('true');
    expect(
      await page.getByRole('button', { name: 'UZ', exact: true }).getAttribute('aria-pressed'),
    ).toBe('false');
    await page.close();
  });
});

describe('theme', () => {
  const theme = () => page.evaluate(() => document.documentElement.getAttribute('data-theme'));
  const canvas = () =>
    page.evaluate(() => getComputedStyle(document.documentElement).backgroundColor);

  test('the button flips the theme, leaves "system" and keeps the choice', async () => {
    await freshPage();
    await switchLanguage(page, 'EN');
    expect(await theme()).toBe('light');
    expect(await canvas()).toBe('rgb(247, 243, 236)');
    await page.getByRole('button', { name: 'Dark theme' }).click();
    expect(await theme()).toBe('dark');
    expect(await canvas()).toBe('rgb(20, 18, 16)');
    expect(await page.getByRole('button', { name: 'Light theme' }).count()).toBe(1);
    expect(
      await page.evaluate(() => JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}').theme),
    ).toBe('dark');
    await page.reload();
    // Applied by the pre-paint script, before any module runs.
    expect(await theme()).toBe('dark');
    await interactive(page);
    await page.getByRole('button', { name: 'Light theme' }).click();
    expect(await theme()).toBe('light');
    await page.close();
  });

  test('"system" follows the system setting at once; a chosen theme does not', async () => {
    await freshPage();
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.waitForFunction(
      () => document.documentElement.getAttribute('data-theme') === 'dark',
    );
    await page.emulateMedia({ colorScheme: 'light' });
    await page.waitForFunction(
      () => document.documentElement.getAttribute('data-theme') === 'light',
    );
    await page.locator('.theme-button').click();
    expect(await theme()).toBe('dark');
    await page.emulateMedia({ colorScheme: 'light' });
    await page.emulateMedia({ colorScheme: 'dark' });
    await page.emulateMedia({ colorScheme: 'light' });
    expect(await theme()).toBe('dark');
    await page.close();
  });
});

describe('toasts', () => {
  test('four toasts leave the three newest', async () => {
    await freshPage();
    await page.evaluate(() => {
      const shell = window.__kestrelonTest as {
        showToast: (m: string, o?: object) => void;
      };
      for (const n of [1, 2, 3, 4]) shell.showToast(`Notice ${n}`, { ms: 60_000 });
    });
    await page.waitForSelector('.toast >> nth=2');
    expect(await page.locator('.toast-message').allTextContents()).toEqual([
      'Notice 2',
      'Notice 3',
      'Notice 4',
    ]);
    await page.close();
  });

  test('the action runs and removes its toast; the error tone has its own icon', async () => {
    await freshPage();
    await page.evaluate(() => {
      const shell = window.__kestrelonTest as {
        showToast: (m: string, o?: object) => void;
      };
      shell.showToast('Deleted', {
        action: {
          label: 'Undo',
          run: () => document.body.setAttribute('data-undone', '1'),
        },
      });
      shell.showToast('Failed', { tone: 'error' });
    });
    expect(await page.locator('.toast-error').count()).toBe(1);
    await page.getByRole('button', { name: 'Undo' }).click();
    expect(await page.evaluate(() => document.body.getAttribute('data-undone'))).toBe('1');
    expect(await page.locator('.toast-message').allTextContents()).toEqual(['Failed']);
    await page.close();
  });
});

describe('global input rules', () => {
  test.each([['F5'], ['Control+r'], ['Control+Shift+R'], ['Meta+r'], ['Control+p']])(
    '%s is swallowed and the page is not reloaded',
    async (key) => {
      page = await preview.newPage();
      // Registered before the shell's own handler, so it sees every key; it reads the outcome
      // once the event has been fully dispatched.
      await page.addInitScript(() => {
        const seen: boolean[] = [];
        (window as unknown as { __keys: boolean[] }).__keys = seen;
        window.addEventListener(
          'keydown',
          (e) => {
            if (['Control', 'Shift', 'Meta', 'Alt'].includes(e.key)) return;
            setTimeout(() => seen.push(e.defaultPrevented));
          },
          true,
        );
      });
      await openReady(page, url);
      let navigations = 0;
      page.on('framenavigated', () => navigations++);
      await page.evaluate(() => ((window as unknown as { __marker: number }).__marker = 7));
      await page.keyboard.press(key);
      await page.waitForFunction(
        () => (window as unknown as { __keys: boolean[] }).__keys.length > 0,
      );
      expect(
        await page.evaluate(() => (window as unknown as { __keys: boolean[] }).__keys),
      ).toEqual([true]);
      expect(await page.evaluate(() => (window as unknown as { __marker?: number }).__marker)).toBe(
        7,
      );
      expect(navigations).toBe(0);
      await page.close();
    },
  );

  test('an ordinary key still reaches the page, and the context menu is kept for text inputs only', async () => {
    page = await preview.newPage();
    await openReady(page, url);
    await page.evaluate(() => {
      window.addEventListener('keydown', (e) => document.body.setAttribute('data-key', e.key));
    });
    await page.keyboard.press('a');
    expect(await page.evaluate(() => document.body.getAttribute('data-key'))).toBe('a');
    const prevented = await page.evaluate(() => {
      const outcome = (target: EventTarget) => {
        const event = new MouseEvent('contextmenu', {
          bubbles: true,
          cancelable: true,
        });
        target.dispatchEvent(event);
        return event.defaultPrevented;
      };
      const input = document.createElement('input');
      document.body.append(input);
      return { page: outcome(document.body), input: outcome(input) };
    });
    expect(prevented).toEqual({ page: true, input: false });
    await page.close();
  });
});

declare global {
  interface Window {
    __kestrelonTest?: Record<string, unknown>;
  }
}
