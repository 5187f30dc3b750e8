import type { Page } from 'playwright-core';

export const START = Date.parse('2026-03-02T10:00:00Z');

/** Resolves once the boot sequence has drawn the interface and ended (or skipped) the splash. */
export async function interactive(page: Page): Promise<void> {
  await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
}

export async function openReady(page: Page, url: string): Promise<void> {
  await page.goto(`${url}?nosplash`);
  await interactive(page);
}

/** Every visible line of text and every tooltip and accessible name on the page. */
export async function visibleTexts(page: Page): Promise<string[]> {
  return page.evaluate(() => {
    const lines = document.body.innerText
      .split('\n')
      .map((line) => line.trim())
      .filter(Boolean);
    const labels = [...document.querySelectorAll('[title], [aria-label]')].flatMap((el) =>
      [el.getAttribute('title'), el.getAttribute('aria-label')].filter((t): t is string => !!t),
    );
    return [...lines, ...labels];
  });
}

export async function switchLanguage(page: Page, code: 'UZ' | 'RU' | 'EN'): Promise<void> {
  await page.getByRole('button', { name: code, exact: true }).click();
  await page.waitForFunction((lang) => document.documentElement.lang === lang, code.toLowerCase());
}

/** Writes the library document into the page's storage and reloads until the app is ready. */
export async function withLibrary(page: Page, text: string): Promise<void> {
  await page.evaluate((document) => {
    localStorage.setItem('ielts.library.v1', document);
    location.reload();
  }, text);
  await interactive(page);
}

/** Moves the app to a route through the shell's test hook. */
export async function goTo(page: Page, route: Record<string, string>): Promise<void> {
  await page.evaluate(
    (to) =>
      (
        window as unknown as { __kestrelonTest: { navigate(route: object): void } }
      ).__kestrelonTest.navigate(to),
    route,
  );
}

/** Settings → "Your centre": pastes the connection link, connects, and waits for the sidebar card. */
export async function connectCentre(page: Page, link: string): Promise<void> {
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByLabel('Connection link or centre address').fill(link);
  await page.getByRole('button', { name: 'Connect', exact: true }).click();
  await page.locator('.sidebar .centre-card').waitFor();
}
