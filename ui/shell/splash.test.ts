import { describe, expect, test } from 'vitest';
import { splashEnding, type SplashState } from './splash';

const state = (change: Partial<SplashState>): SplashState => ({
  start: 100,
  reduced: false,
  skip: false,
  ...change,
});

describe('when the boot sequence ends the splash', () => {
  test.each([
    ['no splash element', state({}), false, 200, 'now'],
    ['no recorded state', undefined, true, 200, 'now'],
    ['skipped by the query', state({ skip: true }), true, 200, 'quietly'],
    ['skipped by the user', state({ skipped: true }), true, 200, 'now'],
    ['skipped by the user, reduced', state({ skipped: true, reduced: true }), true, 150, 'now'],
    ['ready at once', state({}), true, 100, { afterMs: 1380 }],
    ['ready after 1 s', state({}), true, 1100, { afterMs: 380 }],
    ['ready on the minimum', state({}), true, 1480, 'now'],
    ['ready late', state({}), true, 5000, 'now'],
    ['reduced, ready after 200 ms', state({ reduced: true }), true, 300, { afterMs: 300 }],
    ['reduced, ready after 600 ms', state({ reduced: true }), true, 700, 'now'],
  ] as const)('%s', (_name, recorded, present, now, expected) => {
    expect(splashEnding(recorded, present, now)).toEqual(expected);
  });
});
