import { describe, expect, test } from 'vitest';
import { createStore } from './store';

describe('identity rule', () => {
  const record = { a: 1 };
  test.each([
    ['the same primitive', 5, 5, 0],
    ['another primitive', 5, 6, 1],
    ['NaN again', NaN, NaN, 0],
    ['the identical object', record, record, 0],
    ['an equal but new object', record, { a: 1 }, 1],
    ['null after null', null, null, 0],
    ['undefined after null', null, undefined, 1],
  ] as const)('setting %s notifies %i time(s)', (_name, initial, next, calls) => {
    const store = createStore<unknown>(initial);
    let count = 0;
    store.subscribe(() => count++);
    store.set(next);
    expect(count).toBe(calls);
    expect(store.get()).toBe(calls ? next : initial);
  });

  test('an updater returning the current value notifies nobody', () => {
    const store = createStore({ n: 1 });
    let count = 0;
    store.subscribe(() => count++);
    store.set((v) => v);
    store.set((v) => ({ ...v, n: 2 }));
    expect(count).toBe(1);
    expect(store.get()).toEqual({ n: 2 });
  });
});

describe('subscribers', () => {
  test('are called synchronously, in subscription order, without arguments', () => {
    const store = createStore(0);
    const calls: string[] = [];
    for (const name of ['a', 'b', 'c']) {
      store.subscribe((...args: unknown[]) => calls.push(`${name}:${args.length}:${store.get()}`));
    }
    store.set(1);
    expect(calls).toEqual(['a:0:1', 'b:0:1', 'c:0:1']);
  });

  test('a removed subscriber is not called again; the others keep their order', () => {
    const store = createStore(0);
    const calls: string[] = [];
    store.subscribe(() => calls.push('a'));
    const removeB = store.subscribe(() => calls.push('b'));
    store.subscribe(() => calls.push('c'));
    removeB();
    removeB();
    store.set(1);
    expect(calls).toEqual(['a', 'c']);
  });

  test('the same function subscribed twice is called twice and removed one at a time', () => {
    const store = createStore(0);
    let count = 0;
    const listener = () => count++;
    const first = store.subscribe(listener);
    store.subscribe(listener);
    store.set(1);
    first();
    store.set(2);
    expect(count).toBe(3);
  });

  test('a subscriber added during a notification waits for the next change', () => {
    const store = createStore(0);
    const calls: string[] = [];
    store.subscribe(() => {
      calls.push('a');
      if (store.get() === 1) store.subscribe(() => calls.push('late'));
    });
    store.set(1);
    expect(calls).toEqual(['a']);
    store.set(2);
    expect(calls).toEqual(['a', 'a', 'late']);
  });
});
