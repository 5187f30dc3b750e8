import { describe, expect, test } from 'vitest';
import { shortcutOf, type ExamShortcut, type KeyPress } from './keyboard';
import { SHARE_MAX, SHARE_MIN, SHARE_START, shareAt, steppedShare } from './split';

const press = (key: string, mods: Partial<KeyPress> = {}): KeyPress => ({
  key,
  altKey: false,
  ctrlKey: false,
  metaKey: false,
  shiftKey: false,
  ...mods,
});

describe('shortcuts', () => {
  test.each<[string, KeyPress, boolean, ExamShortcut | null]>([
    ['Alt+Right', press('ArrowRight', { altKey: true }), false, 'next'],
    ['Alt+Left', press('ArrowLeft', { altKey: true }), false, 'previous'],
    ['Alt+F', press('f', { altKey: true, code: 'KeyF' }), false, 'flag'],
    ['Alt+Shift-less capital F', press('F', { altKey: true }), false, 'flag'],
    ['Alt+R', press('r', { altKey: true, code: 'KeyR' }), false, 'review'],
    // A Mac keyboard types ƒ for Alt+F; the physical key still counts.
    ['Alt+F typing another character', press('ƒ', { altKey: true, code: 'KeyF' }), false, 'flag'],
    ['Ctrl+H in Reading', press('h', { ctrlKey: true, code: 'KeyH' }), true, 'highlight'],
    ['Command+H in Reading', press('H', { metaKey: true }), true, 'highlight'],
    ['Ctrl+H elsewhere', press('h', { ctrlKey: true }), false, null],
    ['Right arrow alone', press('ArrowRight'), false, null],
    ['Ctrl+Alt+Right', press('ArrowRight', { altKey: true, ctrlKey: true }), false, null],
    ['Alt+Shift+F', press('F', { altKey: true, shiftKey: true }), false, null],
    ['plain f while typing', press('f', { code: 'KeyF' }), true, null],
    ['Ctrl+Shift+H', press('H', { ctrlKey: true, shiftKey: true }), true, null],
    ['Alt+G', press('g', { altKey: true, code: 'KeyG' }), false, null],
  ])('%s', (_name, key, reading, expected) => {
    expect(shortcutOf(key, reading)).toBe(expected);
  });
});

describe('the divider', () => {
  test.each<[string, number, number, number, number]>([
    ['the middle', 600, 100, 1000, 0.5],
    ['beyond 72 % stops at 72 %', 950, 100, 1000, SHARE_MAX],
    ['beyond the right edge', 5000, 0, 1000, SHARE_MAX],
    ['below 28 % stops at 28 %', 150, 100, 1000, SHARE_MIN],
    ['left of the view', -40, 100, 1000, SHARE_MIN],
    ['exactly at the lower limit', 380, 100, 1000, 0.28],
    ['a view with no width keeps the start', 10, 0, 0, SHARE_START],
  ])('%s', (_name, x, left, width, share) => {
    expect(shareAt(x, left, width)).toBeCloseTo(share, 10);
  });

  test.each<[number, 1 | -1, number]>([
    [0.52, 1, 0.55],
    [0.52, -1, 0.49],
    [0.7, 1, 0.72],
    [0.72, 1, 0.72],
    [0.3, -1, 0.28],
    [0.28, -1, 0.28],
  ])('an arrow from %f in direction %i gives %f', (from, direction, to) => {
    expect(steppedShare(from, direction)).toBe(to);
  });

  test('eight Right arrows from the start reach the upper limit and stay', () => {
    let share = SHARE_START;
    for (let i = 0; i < 8; i += 1) share = steppedShare(share, 1);
    expect(share).toBe(SHARE_MAX);
  });
});
