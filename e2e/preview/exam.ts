// Opening a section of the built-in test in the player, through the development opener that the
// shell's test hook makes reachable (see ui/practice/dev/hook.ts).
import type { Page } from 'playwright-core';
import type { Preview } from './browser';
import { interactive } from './helpers';

export type Section = 'listening' | 'reading' | 'writing';

export interface OpenOptions {
  readonly section: Section;
  readonly kind?: 'practice' | 'room';
  readonly deadlineMs?: number | null;
  readonly proctored?: boolean;
  readonly candidate?: string;
  readonly order?: readonly Section[];
  readonly policy?: { pause: boolean; replay: boolean };
  readonly fresh?: boolean;
  readonly content?: unknown;
  readonly omitMedia?: readonly string[];
  readonly submitMs?: number;
  readonly leave?: boolean;
  readonly store?: 'own' | 'library';
}

export interface StoredWork {
  answers: Record<string, string>;
  flags: number[];
  highlights: Record<string, { id: string; start: number; end: number; note?: string }[]>;
  audioStartedAt?: number;
}

interface Hook {
  devExam: {
    open(options: OpenOptions): Promise<void>;
    record(): { submits: string[]; leaves: number; persists: number };
    work(): StoredWork;
  };
}

/** Loads the interface in English (keeping the other stored preferences) with no splash. */
export async function loadEnglish(page: Page, url: string): Promise<void> {
  await page.goto(`${url}?nosplash`);
  await page.evaluate(() => {
    const key = 'ielts.prefs.v1';
    const prefs = JSON.parse(localStorage.getItem(key) ?? '{}') as Record<string, unknown>;
    if (prefs.lang !== 'en') {
      localStorage.setItem(key, JSON.stringify({ ...prefs, lang: 'en' }));
      location.reload();
    }
  });
  await interactive(page);
}

/** Opens the section in the player on a page that has the interface loaded. */
export async function openSection(page: Page, options: OpenOptions): Promise<void> {
  await page.waitForFunction(() => {
    const hook = (window as unknown as { __kestrelonTest?: Partial<Hook> }).__kestrelonTest;
    return hook?.devExam !== undefined;
  });
  await page.evaluate(
    (o) => (window as unknown as { __kestrelonTest: Hook }).__kestrelonTest.devExam.open(o),
    options,
  );
  await page.waitForSelector(`.exam[data-section="${options.section}"]`);
}

/** A new page in English with the section open. */
export async function examPage(preview: Preview, url: string, options: OpenOptions): Promise<Page> {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await openSection(page, options);
  return page;
}

/** The working state as the player holds it. */
export function storedWork(page: Page): Promise<StoredWork> {
  return page.evaluate(() =>
    (window as unknown as { __kestrelonTest: Hook }).__kestrelonTest.devExam.work(),
  );
}

/** Hand-ins and leaves the test controller has seen. */
export function controllerRecord(
  page: Page,
): Promise<{ submits: string[]; leaves: number; persists: number }> {
  return page.evaluate(() =>
    (window as unknown as { __kestrelonTest: Hook }).__kestrelonTest.devExam.record(),
  );
}
