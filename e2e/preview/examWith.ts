// Opening a section in the player with stored preferences (language, theme, colours) and stored
// work, as a candidate would find them, and leaving screenshots when KESTRELON_SHOTS_DIR is set.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Locator, Page } from 'playwright-core';
import type { Preview } from './browser';
import { openSection, type OpenOptions, type StoredWork } from './exam';
import { interactive } from './helpers';

export type Lang = 'uz' | 'ru' | 'en';
export type Contrast = 'standard' | 'black-on-white' | 'white-on-black' | 'yellow-on-black';

export interface ExamWith {
  readonly lang?: Lang;
  readonly theme?: 'light' | 'dark';
  readonly contrast?: Contrast;
  /** The section's work as an earlier opening left it (the development opener's storage). */
  readonly work?: Partial<StoredWork>;
}

export const LANGS: readonly Lang[] = ['uz', 'ru', 'en'];

/** A new page with the preferences and work stored, and the section open. */
export async function examWith(
  preview: Preview,
  url: string,
  open: OpenOptions,
  setup: ExamWith = {},
): Promise<Page> {
  const page = await preview.newPage();
  const prefs = {
    lang: setup.lang ?? 'en',
    theme: setup.theme ?? 'light',
    contrast: setup.contrast ?? 'standard',
  };
  const work = { answers: {}, flags: [], highlights: {}, ...setup.work };
  await page.addInitScript(
    ([prefsText, key, workText]) => {
      // Once per page: a reload inside the test keeps what the test changed since.
      if (sessionStorage.getItem('examWith')) return;
      sessionStorage.setItem('examWith', '1');
      localStorage.setItem('ielts.prefs.v1', prefsText!);
      localStorage.setItem(key!, workText!);
    },
    [JSON.stringify(prefs), `ielts.devexam.v1.${open.section}`, JSON.stringify(work)],
  );
  await page.goto(`${url}?nosplash`);
  await interactive(page);
  await openSection(page, { ...open, fresh: false });
  return page;
}

/** Writes a PNG of the page (or of one element) when KESTRELON_SHOTS_DIR names a folder. */
export async function shot(page: Page, name: string, element?: Locator): Promise<void> {
  const folder = process.env.KESTRELON_SHOTS_DIR;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await page.evaluate(() => document.fonts.ready);
  const path = join(folder, `${name}.png`);
  if (element) await element.screenshot({ path });
  else await page.screenshot({ path });
}
