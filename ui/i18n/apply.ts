// Holds the preferences for the run and applies them to the document root, where every style
// rule keys on its attributes.
import { createStore } from '../state/store';
import {
  PREFS_KEY,
  parsePreferences,
  resolvedTheme,
  toggledTheme,
  type Preferences,
} from './preferences';

const DARK_QUERY = '(prefers-color-scheme: dark)';

function readStored(): string | null {
  try {
    return localStorage.getItem(PREFS_KEY);
  } catch {
    return null;
  }
}

export function systemDark(): boolean {
  return typeof matchMedia === 'function' && matchMedia(DARK_QUERY).matches;
}

export const preferencesStore = createStore<Preferences>(parsePreferences(readStored()));

/** The operating system's dark-mode setting, kept current by `followSystemTheme`. */
export const systemDarkStore = createStore<boolean>(systemDark());

export function applyPreferences(prefs: Preferences = preferencesStore.get()): void {
  const root = document.documentElement;
  const theme = resolvedTheme(prefs, systemDarkStore.get());
  // Rewriting an unchanged theme would restart every colour transition on the page.
  if (root.getAttribute('data-theme') !== theme) root.setAttribute('data-theme', theme);
  root.setAttribute('data-motion', prefs.reducedMotion ? 'reduced' : '');
  root.setAttribute('data-contrast', prefs.contrast);
  root.setAttribute('data-text-size', prefs.textSize);
}

export function updatePreferences(change: Partial<Preferences>): void {
  const next: Preferences = { ...preferencesStore.get(), ...change };
  preferencesStore.set(next);
  try {
    localStorage.setItem(PREFS_KEY, JSON.stringify(next));
  } catch {
    // The preferences stay in force for this run even when they cannot be kept.
  }
  applyPreferences(next);
}

export function toggleTheme(): void {
  updatePreferences({ theme: toggledTheme(preferencesStore.get(), systemDarkStore.get()) });
}

/** While the theme follows the system, a change of the system's setting applies at once. */
export function followSystemTheme(): () => void {
  if (typeof matchMedia !== 'function') return () => undefined;
  const query = matchMedia(DARK_QUERY);
  const onChange = (): void => {
    systemDarkStore.set(query.matches);
    if (preferencesStore.get().theme === 'system') applyPreferences();
  };
  query.addEventListener('change', onChange);
  return () => query.removeEventListener('change', onChange);
}

export function reducedMotion(): boolean {
  if (preferencesStore.get().reducedMotion) return true;
  return typeof matchMedia === 'function' && matchMedia('(prefers-reduced-motion: reduce)').matches;
}
