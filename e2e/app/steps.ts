// Steps the real-window tests share: clicking what a person would click, and connecting the
// program to a centre with a pasted link.
import { mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { AppSession, sleep } from './webdriver';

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
