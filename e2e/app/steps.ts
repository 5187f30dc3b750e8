// Steps the real-window tests share: clicking what a person would click, and connecting the
// program to a centre with a pasted link.
import { existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { LibraryDocument, RoomRecord } from '../../ui/library/types';
import { AppSession, sleep, type AppOptions } from './webdriver';

/** Clicks through the driver, waiting out a screen that is still entering and covers the target. */
export async function clickWhenFree(app: AppSession, selector: string): Promise<void> {
  for (let tries = 0; ; tries++) {
    try {
      await app.click(selector);
      return;
    } catch (error) {
      if (tries >= 30 || !String(error).includes('intercepted')) throw error;
      await sleep(100);
    }
  }
}

/** Clicks, through the driver, the element matching `selector` whose text starts with `text`. */
export async function clickText(app: AppSession, selector: string, text: string): Promise<void> {
  await app.waitFor<boolean>(
    `document.querySelectorAll('[data-target]').forEach((e) => e.removeAttribute('data-target'));
     const found = [...document.querySelectorAll(arguments[0])]
       .find((e) => e.innerText.trim().startsWith(arguments[1]));
     if (found) found.setAttribute('data-target', '');
     return !!found;`
      .replace('arguments[0]', JSON.stringify(selector))
      .replace('arguments[1]', JSON.stringify(text)),
  );
  await clickWhenFree(app, '[data-target]');
}

/** Sets a field's whole value at once, as a paste does (typing through the driver is slow). */
export async function pasteInto(app: AppSession, selector: string, value: string): Promise<void> {
  await clickWhenFree(app, selector);
  await app.run(
    `const field = document.querySelector(arguments[0]);
     const proto = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
     Object.getOwnPropertyDescriptor(proto, 'value').set.call(field, arguments[1]);
     field.dispatchEvent(new Event('input', { bubbles: true }));`,
    selector,
    value,
  );
}

/** Settings → "Your centre": pastes the link and presses Connect (the English interface). */
export async function connectWithLink(app: AppSession, link: string): Promise<void> {
  await clickText(app, '.sidebar .nav-item', 'Settings');
  await app.waitFor<boolean>(`return !!document.querySelector('.centre-form input');`);
  await pasteInto(app, '.centre-form input', link);
  await app.waitFor<boolean>(
    `return !document.querySelector('.centre-form input[type="password"]');`,
  );
  await clickWhenFree(app, '.centre-form button[type="submit"]');
}

/** The sidebar's centre card once it shows. */
export function sidebarCentre(app: AppSession): Promise<string> {
  return app.waitFor<string>(
    `const card = document.querySelector('.sidebar .centre-card'); return card ? card.innerText : null;`,
    30_000,
  );
}

/**
 * A fresh program with the English interface, ready for input; with `library`, over a data folder
 * whose library file holds that text (the caller removes `app.dataDir` after closing).
 */
export async function startInEnglish(library?: string): Promise<AppSession> {
  let dataDir: string | undefined;
  if (library !== undefined) {
    dataDir = mkdtempSync(join(tmpdir(), 'kestrelon-data-'));
    writeFileSync(join(dataDir, 'ielts-library.json'), library);
  }
  const app = await AppSession.start(dataDir ? { dataDir } : {});
  await app.waitFor<boolean>(
    `return performance.getEntriesByName('ielts:interactive').length > 0;`,
  );
  // The interface starts in Uzbek; the tests read the English texts.
  await app.useLanguage('en');
  return app;
}

/**
 * A program over a data folder and web storage the caller keeps (`options.dataDir`,
 * `options.storageDir`), ready for input in English; started again over the same folders it
 * finds its library, its centre and its language as it left them.
 */
export async function startKept(
  options: AppOptions & { dataDir: string; storageDir: string },
): Promise<AppSession> {
  const app = await AppSession.start(options);
  await app.waitFor<boolean>(
    `return performance.getEntriesByName('ielts:interactive').length > 0 && !document.getElementById('splash');`,
    30_000,
  );
  if ((await app.run<string>('return document.documentElement.lang;')) !== 'en')
    await app.useLanguage('en');
  return app;
}

/** The library file in a data folder as it is on disk now (null before the first write). */
export function libraryOnDisk(dataDir: string): LibraryDocument | null {
  const file = join(dataDir, 'ielts-library.json');
  if (!existsSync(file)) return null;
  return JSON.parse(readFileSync(file, 'utf8')) as LibraryDocument;
}

/** A room attempt's record in the library file on disk. */
export function roomOnDisk(dataDir: string, attemptId: string): RoomRecord | undefined {
  return libraryOnDisk(dataDir)?.rooms.find((r) => r.attemptId === attemptId);
}

/**
 * Types `text` into the focused field one key at a time, a key every `intervalMs` by the test's
 * clock without pauses (a slow key is made up by the next ones); gives when each key was sent.
 */
export async function typeSteadily(
  app: AppSession,
  text: string,
  intervalMs: number,
): Promise<number[]> {
  const sent: number[] = [];
  const start = Date.now();
  const keys = [...text];
  for (let i = 0; i < keys.length; i++) {
    const wait = start + i * intervalMs - Date.now();
    if (wait > 0) await sleep(wait);
    await app.keys(keys[i]!);
    sent.push(Date.now());
  }
  return sent;
}

/**
 * Closes the program as a person does: the window's close button (or the window manager's close),
 * and "Close the app" when the program asks first (a room section is running); waits until the
 * program has ended, then ends the driver.
 */
export async function closeNormally(app: AppSession): Promise<void> {
  const pid = app.programPid();
  // A proctored exam hides the window's own buttons; the request is then the one the window
  // manager's close sends.
  if (await app.run<boolean>(`return !!document.querySelector('.window-buttons .window-close');`))
    await clickWhenFree(app, '.window-buttons .window-close');
  else await app.command('window_close');
  for (let i = 0; i < 50; i++) {
    let asked: boolean;
    try {
      asked = await app.run<boolean>(
        `return [...document.querySelectorAll("[role='dialog'] button")].some((b) => b.innerText.trim() === 'Close the app');`,
      );
    } catch {
      break; // the page is gone: the program is closing
    }
    if (asked) {
      await clickText(app, "[role='dialog'] button", 'Close the app').catch(() => undefined);
      break;
    }
    await sleep(100);
  }
  await app.waitForExit(pid);
  await app.close();
}

/**
 * Starts keeping, in the page, every change of the exam header's save indicator with its time
 * (`Date.now()`, the same clock as the test's); read it with `indicatorChanges`.
 */
export async function watchIndicator(app: AppSession): Promise<void> {
  await app.run(
    `const w = window;
     if (w.__indicator) return;
     w.__indicator = [];
     const read = () => {
       const el = document.querySelector('.save-indicator');
       const state = el ? (/state-(\\w+)/.exec(el.className) || [])[1] || '?' : null;
       const last = w.__indicator[w.__indicator.length - 1];
       if (!last || last.state !== state) w.__indicator.push({ at: Date.now(), state });
     };
     read();
     new MutationObserver(read).observe(document.documentElement,
       { subtree: true, childList: true, attributes: true, attributeFilter: ['class'] });`,
  );
}

/** The save indicator's states since `watchIndicator`, oldest first (state null: not shown). */
export function indicatorChanges(app: AppSession): Promise<{ at: number; state: string | null }[]> {
  return app.run(`return window.__indicator || [];`);
}
