import { describe, expect, test } from 'vitest';
import {
  clockText,
  clockTone,
  isTimeUp,
  remainingMs,
  stepWarnings,
  WARNING_THRESHOLDS,
  type WarningThreshold,
} from './clock';

const NOW = Date.parse('2026-03-02T10:00:00Z');

describe('remainingMs', () => {
  test.each([
    ['no deadline', null, null],
    ['an hour ahead', NOW + 3_600_000, 3_600_000],
    ['one millisecond ahead', NOW + 1, 1],
    ['exactly now', NOW, 0],
    ['long past', NOW - 90_000, 0],
    ['not a number', Number.NaN, null],
  ])('%s', (_, deadline, expected) => {
    expect(remainingMs({ deadline }, NOW)).toBe(expected);
  });
});

describe('clockText', () => {
  test.each([
    [62 * 60_000, '1:02:00'],
    [24 * 60_000, '24:00'],
    [60 * 60_000, '1:00:00'],
    [60 * 60_000 - 1, '1:00:00'],
    [59 * 60_000 + 59_000, '59:59'],
    [10 * 60_000 + 5_000, '10:05'],
    [9 * 60_000 + 45_000, '09:45'],
    // A started second counts as a whole one, so the clock reads 0 only at the deadline.
    [1, '00:01'],
    [999, '00:01'],
    [1000, '00:01'],
    [1001, '00:02'],
    [0, '00:00'],
    [-5000, '00:00'],
    [Number.NaN, '00:00'],
    [25 * 3_600_000 + 61_000, '25:01:01'],
  ])('%i ms reads %s', (ms, text) => {
    expect(clockText(ms)).toBe(text);
  });
});

describe('clockTone', () => {
  test.each([
    [300_001, 'normal'],
    [300_000, 'warning'],
    [60_001, 'warning'],
    [60_000, 'danger'],
    [0, 'danger'],
  ] as const)('%i ms is %s', (ms, tone) => {
    expect(clockTone(ms)).toBe(tone);
  });
});

describe('stepWarnings', () => {
  const s = (seconds: number) => seconds * 1000;
  test.each<[string, number, WarningThreshold[], WarningThreshold | null, WarningThreshold[]]>([
    ['10:05 left: nothing due', s(605), [], null, []],
    ['exactly 10:00 warns', s(600), [], 600, [600]],
    ['9:59 warns', s(599), [], 600, [600]],
    ['9:45 still inside the window', s(585), [], 600, [600]],
    ['9:40 and 1 ms is the last moment of the window', s(580) + 1, [], 600, [600]],
    ['9:40 is past the window: recorded silently', s(580), [], null, [600]],
    ['9:30 left on opening: no ten-minute warning', s(570), [], null, [600]],
    ['already announced: not again', s(590), [600], null, [600]],
    ['5:00 left', s(300), [600], 300, [600, 300]],
    ['opened at 4:50: the earlier warning passes silently', s(290), [], 300, [600, 300]],
    ['1:00 left', s(60), [600, 300], 60, [600, 300, 60]],
    ['0:39 on opening: every warning passed', s(39), [], null, [600, 300, 60]],
    ['time up on opening', 0, [], null, [600, 300, 60]],
  ])('%s', (_, remaining, before, show, after) => {
    const step = stepWarnings(before, remaining);
    expect(step.show).toBe(show);
    expect([...step.announced].sort()).toEqual([...after].sort());
  });

  test('ticking every 500 ms through a whole section shows each warning exactly once', () => {
    let announced: readonly WarningThreshold[] = [];
    const shown: [WarningThreshold, number][] = [];
    for (let remaining = 11 * 60_000; remaining >= 0; remaining -= 500) {
      const step = stepWarnings(announced, remaining);
      announced = step.announced;
      if (step.show !== null) shown.push([step.show, remaining]);
    }
    expect(shown).toEqual(WARNING_THRESHOLDS.map((t) => [t, t * 1000]));
  });

  test('does not change the list it is given', () => {
    const before: WarningThreshold[] = [600];
    stepWarnings(before, 300_000);
    expect(before).toEqual([600]);
  });
});

describe('isTimeUp', () => {
  test.each([
    [null, false],
    [1, false],
    [0, true],
  ])('%s remaining is %s', (remaining, up) => {
    expect(isTimeUp(remaining)).toBe(up);
  });
});
