import { useStore } from '../state/useStore';
import { preferencesStore, systemDarkStore } from './apply';
import { resolvedTheme, type Theme } from './preferences';

/** The theme on screen, following the system's setting while the preference is `system`. */
export function useResolvedTheme(): Theme {
  return resolvedTheme(useStore(preferencesStore), useStore(systemDarkStore));
}
