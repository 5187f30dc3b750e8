// The one navigation state. Navigation replaces the whole record; there is no history stack, so
// every "back" names its target screen.
import { createStore } from './store';

/** The results screen's tabs: the overview and one per section. */
export type ResultsTab = 'overview' | 'listening' | 'reading' | 'writing';

export type AttemptKind = 'practice' | 'room';

export type Route =
  | { readonly screen: 'home' }
  | { readonly screen: 'practice' }
  | { readonly screen: 'room'; readonly code?: string }
  | { readonly screen: 'sitting'; readonly kind: AttemptKind; readonly id: string }
  | { readonly screen: 'exam' }
  | {
      readonly screen: 'results';
      readonly kind: AttemptKind;
      readonly id: string;
      readonly tab?: ResultsTab;
    }
  | { readonly screen: 'history' }
  | { readonly screen: 'notebook' }
  | { readonly screen: 'settings' }
  | { readonly screen: 'about' };

export type ScreenName = Route['screen'];

export const routeStore = createStore<Route>({ screen: 'home' });

export function navigate(route: Route): void {
  routeStore.set(route);
}

/** Screens drawn over the whole window, without the sidebar and the top bar. */
export function isWholeWindow(screen: ScreenName): boolean {
  return screen === 'sitting' || screen === 'exam';
}
