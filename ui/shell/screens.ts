// Screen modules. Home loads with the interface; every other screen is its own module, loaded on
// first use. Each loader remembers its promise, so an early fetch and the first use share one load.
import { lazy, type ComponentType, type LazyExoticComponent } from 'react';
import Home from '../screens/HomeScreen';
import type { ScreenName } from '../state/route';

type ScreenModule = { default: ComponentType };
type Loader = () => Promise<ScreenModule>;

function once(load: Loader): Loader {
  let pending: Promise<ScreenModule> | null = null;
  return () => {
    // A failed load is forgotten so that the next use can try again.
    pending ??= load().catch((error: unknown) => {
      pending = null;
      throw error;
    });
    return pending;
  };
}

const loaders: Readonly<Record<Exclude<ScreenName, 'home'>, Loader>> = {
  practice: once(() => import('../practice/PracticeScreen')),
  room: once(() => import('../screens/Room')),
  sitting: once(() => import('../screens/Sitting')),
  exam: once(() => import('../exam/ExamScreen')),
  results: once(() => import('../results/ResultsScreen')),
  history: once(() => import('../screens/History')),
  notebook: once(() => import('../screens/Notebook')),
  settings: once(() => import('../screens/Settings')),
  about: once(() => import('../screens/About')),
};

export const screens: Readonly<
  Record<ScreenName, ComponentType | LazyExoticComponent<ComponentType>>
> = {
  home: Home,
  practice: lazy(loaders.practice),
  room: lazy(loaders.room),
  sitting: lazy(loaders.sitting),
  exam: lazy(loaders.exam),
  results: lazy(loaders.results),
  history: lazy(loaders.history),
  notebook: lazy(loaders.notebook),
  settings: lazy(loaders.settings),
  about: lazy(loaders.about),
};

/** Fetches the screens most urgently needed on the way to a test, without showing them. */
export function prefetchUrgentScreens(): void {
  loaders.exam().catch(() => undefined);
  loaders.room().catch(() => undefined);
}
