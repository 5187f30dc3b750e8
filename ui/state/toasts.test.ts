import { describe, expect, test } from 'vitest';
import { createToastList } from './toasts';

function harness() {
  const timers: { run: () => void; ms: number }[] = [];
  const list = createToastList({
    now: () => 0,
    after(ms, run) {
      timers.push({ run, ms });
      return () => undefined;
    },
  });
  const messages = () => list.store.get().map((t) => t.message);
  return { list, timers, messages };
}

const noop = (): void => undefined;

describe('showToast', () => {
  test('a fourth toast pushes out the oldest of three', () => {
    const { list, messages } = harness();
    for (const text of ['one', 'two', 'three', 'four']) list.show(text);
    expect(messages()).toEqual(['two', 'three', 'four']);
    list.show('five');
    expect(messages()).toEqual(['three', 'four', 'five']);
  });

  test.each([
    ['plain', {}, 3200, 'info'],
    ['with an action', { action: { label: 'Undo', run: noop } }, 6000, 'info'],
    ['with its own time', { ms: 900, tone: 'error' as const }, 900, 'error'],
    [
      'with an action and its own time',
      { ms: 1500, action: { label: 'x', run: noop } },
      1500,
      'info',
    ],
  ])('%s stays %i ms with tone %s', (_name, options, ms, tone) => {
    const { list, timers } = harness();
    list.show('saved', options);
    expect(list.store.get()[0]).toMatchObject({ id: 1, ms, tone });
    expect(timers.map((t) => t.ms)).toEqual([ms]);
  });

  test('ids count up from 1 and each toast leaves when its own time is up', () => {
    const { list, timers, messages } = harness();
    list.show('a');
    list.show('b');
    expect(list.store.get().map((t) => t.id)).toEqual([1, 2]);
    timers[1]?.run();
    expect(messages()).toEqual(['a']);
    timers[1]?.run();
    timers[0]?.run();
    expect(messages()).toEqual([]);
  });

  test('a timer of a toast already pushed out changes nothing', () => {
    const { list, timers } = harness();
    for (const text of ['a', 'b', 'c', 'd']) list.show(text);
    const before = list.store.get();
    timers[0]?.run();
    expect(list.store.get()).toBe(before);
  });

  test('the action runs once and removes its toast at once', () => {
    const { list, messages } = harness();
    let runs = 0;
    const id = list.show('Result deleted', { action: { label: 'Undo', run: () => runs++ } });
    list.show('other');
    list.runAction(id);
    list.runAction(id);
    expect(runs).toBe(1);
    expect(messages()).toEqual(['other']);
  });
});
