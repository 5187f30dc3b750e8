// Debian's chromium, driven by Playwright, with a fresh profile per test file. Never a
// downloaded browser.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';

const CHROMIUM = process.env.CHROMIUM_PATH ?? '/usr/bin/chromium';
const FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export interface Preview {
  readonly context: BrowserContext;
  newPage(): Promise<Page>;
  close(): Promise<void>;
}

export async function openPreview(
  options: { reducedMotion?: 'reduce' | 'no-preference' } = {},
): Promise<Preview> {
  const profile = mkdtempSync(join(tmpdir(), 'kestrelon-e2e-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    args: FLAGS,
    viewport: { width: 1440, height: 900 },
    reducedMotion: options.reducedMotion ?? 'no-preference',
    colorScheme: 'light',
  });
  return {
    context,
    async newPage() {
      const page = await context.newPage();
      // Lets the shell lend its toast and navigation operations to the tests.
      await page.addInitScript(() => {
        (window as unknown as { __kestrelonTest: object }).__kestrelonTest = {};
      });
      return page;
    },
    async close() {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}
