// Ending the splash that the start page painted. The page's own scripts record when the splash
// started, whether it is reduced or skipped by the query, and whether the user skipped it.

export interface SplashState {
  readonly start: number;
  readonly reduced: boolean;
  readonly skip: boolean;
  skipped?: boolean;
  /** Installed by the boot sequence; the splash script calls it when the user skips. */
  onSkip?: () => void;
}

declare global {
  interface Window {
    __ieltsSplash?: SplashState;
  }
}

const MIN_MS = 1380;
const MIN_REDUCED_MS = 500;
const REMOVE_AFTER_MS = 600;

export type SplashEnding = 'now' | 'quietly' | { readonly afterMs: number };

/** When to end the splash once the interface is ready. */
export function splashEnding(
  state: SplashState | undefined,
  present: boolean,
  now: number,
): SplashEnding {
  if (!present || !state) return 'now';
  if (state.skip) return 'quietly';
  if (state.skipped) return 'now';
  const rest = (state.reduced ? MIN_REDUCED_MS : MIN_MS) - (now - state.start);
  return rest > 0 ? { afterMs: rest } : 'now';
}

export function endSplash(): void {
  const state = window.__ieltsSplash;
  const root = document.documentElement;
  const splash = document.getElementById('splash');
  let ended = false;
  const end = (fade: boolean): void => {
    if (ended) return;
    ended = true;
    if (state) state.onSkip = undefined;
    performance.mark('ielts:splash-end');
    root.classList.remove('splashing');
    if (!splash) return;
    if (!fade) {
      splash.remove();
      return;
    }
    root.classList.add('app-in');
    splash.classList.add('out');
    setTimeout(() => splash.remove(), REMOVE_AFTER_MS);
  };
  const ending = splashEnding(state, splash !== null, performance.now());
  if (ending === 'now') end(true);
  else if (ending === 'quietly') end(false);
  else {
    if (state) state.onSkip = () => end(true);
    setTimeout(() => end(true), ending.afterMs);
  }
}
