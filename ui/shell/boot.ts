// The boot sequence: everything between the splash on screen and the interface ready for input.
import { installDevHook } from '../practice/dev/hook';
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { applyPreferences, followSystemTheme, preferencesStore } from '../i18n/apply';
import { loadMessages } from '../i18n/messages';
import { libraryStore, loadLibraryDocument, saveLibraryNow } from '../library/store';
import { practiceAssessments } from '../practice/assessments';
import { App } from './App';
import { bridge } from '../bridge/bridge';
import { centreSessionStore, restoreCentreSession } from '../centre/session';
import { installDragRegions } from './dragRegions';
import { installInputRules } from './inputRules';
import { navigate } from '../state/route';
import { prefetchUrgentScreens } from './screens';
import { endSplash } from './splash';
import { bootFactsStore } from '../bridge/bootFacts';
import { setUiFlags } from './state';
import { showToast } from '../state/toasts';
import { windowControls } from '../bridge/window';

const IDLE_FALLBACK_MS = 600;

declare global {
  interface Window {
    /** Set by browser tests before any page script runs; the shell then lends them its operations. */
    __kestrelonTest?: Record<string, unknown>;
  }
}

function nextFrame(): Promise<void> {
  return new Promise((resolve) => requestAnimationFrame(() => resolve()));
}

function whenIdle(run: () => void): void {
  if (typeof requestIdleCallback === 'function') requestIdleCallback(run);
  else setTimeout(run, IDLE_FALLBACK_MS);
}

function saveQuietly(): Promise<void> {
  return saveLibraryNow().catch(() => undefined);
}

function closeAnyway(): void {
  void saveQuietly().then(() => {
    windowControls.guardClose(null);
    windowControls.destroy();
  });
}

export async function boot(container: HTMLElement): Promise<void> {
  installInputRules(window);
  installDragRegions(document, windowControls.startDrag);
  applyPreferences();
  followSystemTheme();

  const [facts] = await Promise.all([
    bridge.boot().catch(() => null),
    loadMessages(preferencesStore.get().lang),
    loadLibraryDocument(bridge),
    restoreCentreSession(),
  ]);
  bootFactsStore.set(facts);

  const root = createRoot(container);
  flushSync(() => root.render(createElement(App, { closeAnyway })));
  if (window.__kestrelonTest) Object.assign(window.__kestrelonTest, { showToast, navigate });
  installDevHook();

  await nextFrame();
  await nextFrame();
  performance.mark('ielts:interactive');
  endSplash();
  // Writing assessments that were still running when the app last closed go on, now or as soon
  // as the computer is connected to its centre (a loop already running is left alone); so do
  // room hand-ins the centre had not confirmed, and sections whose deadline passed meanwhile.
  const resume = () => {
    void practiceAssessments.resumeAssessments(libraryStore.get().practice);
    if (libraryStore.get().rooms.length > 0) {
      void import('../room/rooms').then((rooms) => rooms.resumeHandIns());
    }
  };
  resume();
  centreSessionStore.subscribe(() => {
    if (centreSessionStore.get()) resume();
  });

  windowControls.onCloseRequested(
    saveLibraryNow,
    () => setUiFlags({ confirmClose: true }),
    () => setUiFlags({ closeUnsaved: true }),
  );
  window.addEventListener('pagehide', () => void saveQuietly());
  whenIdle(prefetchUrgentScreens);
}
