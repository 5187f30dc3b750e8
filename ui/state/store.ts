// One observable value. Values are replaced, never changed in place, so identity is the change
// test: setting the identical value notifies nobody, and screens can compare snapshots cheaply.

export type Updater<T> = T | ((current: T) => T);

export interface ObservableStore<T> {
  get(): T;
  set(next: Updater<T>): void;
  /** Registers a callback and returns the function that removes it. */
  subscribe(listener: () => void): () => void;
}

export function createStore<T>(initial: T): ObservableStore<T> {
  let value = initial;
  const listeners = new Set<() => void>();
  return {
    get: () => value,
    set(next) {
      // A stored function value would be indistinguishable from an updater; containers hold
      // records, never functions.
      const resolved = typeof next === 'function' ? (next as (current: T) => T)(value) : next;
      if (Object.is(resolved, value)) return;
      value = resolved;
      // Copy first: a callback that unsubscribes (or subscribes) must not disturb this round.
      for (const listener of [...listeners]) listener();
    },
    subscribe(listener) {
      // A wrapper per registration, so the same function subscribed twice is called twice and
      // each returned remover takes away only its own registration.
      const entry = () => listener();
      listeners.add(entry);
      return () => {
        listeners.delete(entry);
      };
    },
  };
}
