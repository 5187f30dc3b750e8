// Component tests under jsdom: a fresh React root in a fresh element for every test, the English
// catalogue as the current one, and both removed after the test.
import { act } from 'react';
import { createRoot, type Root } from 'react-dom/client';
import { afterEach, beforeAll, beforeEach } from 'vitest';
import { en } from '../../i18n/catalogues/en';
import { formatters } from '../../i18n/format';
import { messagesStore } from '../../i18n/messages';

/** Registers the hooks; `use` receives each test's element and root. */
export function installDomRoot(use: (host: HTMLDivElement, root: Root) => void): void {
  let host: HTMLDivElement;
  let root: Root;
  beforeAll(() => {
    (globalThis as { IS_REACT_ACT_ENVIRONMENT?: boolean }).IS_REACT_ACT_ENVIRONMENT = true;
    messagesStore.set({ lang: 'en', m: en, ...formatters('en') });
  });
  beforeEach(() => {
    host = document.createElement('div');
    document.body.append(host);
    root = createRoot(host);
    use(host, root);
  });
  afterEach(() => {
    act(() => root.unmount());
    host.remove();
  });
}

/** A keydown on `target`, bubbling and cancelable, inside `act`. */
export function pressKey(target: Element, init: KeyboardEventInit): void {
  act(() => {
    target.dispatchEvent(
      new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }),
    );
  });
}

/** The text of the focused element, or null when nothing is focused. */
export function activeText(): string | null {
  return (document.activeElement as HTMLElement | null)?.textContent ?? null;
}
