import { useSyncExternalStore } from 'react';
import type { ObservableStore } from './store';

/** Reads a store and re-renders when its value is replaced. */
export function useStore<T>(store: ObservableStore<T>): T {
  return useSyncExternalStore(store.subscribe, store.get);
}

/**
 * Reads a derived part of a store and re-renders only when that part changes. The selector must
 * return a value that keeps its identity while the part is unchanged (a member, a primitive).
 */
export function useStoreSelect<T, S>(store: ObservableStore<T>, select: (value: T) => S): S {
  return useSyncExternalStore(store.subscribe, () => select(store.get()));
}
