import { describe, expect, test } from 'vitest';
import { emptyWork } from '../library/types';
import type { ExamSession } from './examState';
import { canLeave, sectionPosition } from './ExamHeader';
import { shortcutOf, type ExamShortcut, type KeyPress } from './keyboard';
import { numberName } from './Navigator';
import { answerPreview, reviewTally } from './ReviewScreen';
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

describe('the review grid', () => {
  test.each([
    ['a short answer', 'tuesday', 'tuesday'],
    ['exactly fourteen', 'abcdefghijklmn', 'abcdefghijklmn'],
    ['a long answer is cut at fourteen', 'the north entrance of the park', 'the north entr'],
    ['surrounding spaces count as typed', '  two words', '  two words'],
    ['nothing', undefined, ''],
    ['characters outside the basic plane count once', '😀'.repeat(20), '😀'.repeat(14)],
  ])('%s', (_name, answer, shown) => {
    expect(answerPreview(answer)).toBe(shown);
  });

  test('the tally counts answered questions over every block', () => {
    const blocks = [
      { index: 0, label: 1, numbers: [1, 2, 3] },
      { index: 1, label: 2, numbers: [4] },
    ];
    const work = { ...emptyWork(), answers: { '1': 'a', '2': '   ', '4': 'B', '9': 'x' } };
    expect(reviewTally(blocks, work)).toEqual({ answered: 2, total: 4 });
  });

  test.each<[boolean, boolean, string]>([
    [false, false, '7'],
    [true, false, '7 ✓'],
    [false, true, '7 ⚑'],
    [true, true, '7 ✓ ⚑'],
  ])('a number button answered %s, flagged %s is named %j', (answered, flagged, name) => {
    expect(numberName(7, answered, flagged)).toBe(name);
  });
});

describe('the header', () => {
  const base: ExamSession = {
    kind: 'practice',
    id: 'a',
    section: 'reading',
    order: ['listening', 'reading', 'writing'],
    title: 'T',
    candidate: '',
    content: { passages: [] },
    media: {},
    policy: { pause: false, replay: false },
    deadline: null,
    proctored: false,
  };

  test.each<[string, Partial<ExamSession>, { a: number; b: number } | null]>([
    ['second of three', {}, { a: 2, b: 3 }],
    ['one section shows no position', { order: ['reading'] }, null],
    ['a section missing from the order', { order: ['listening', 'writing'] }, null],
  ])('%s', (_name, change, position) => {
    expect(sectionPosition({ ...base, ...change })).toEqual(position);
  });

  test.each<[string, Partial<ExamSession>, boolean]>([
    ['relaxed practice can be left', {}, true],
    ['practice under exam conditions cannot', { deadline: 1 }, false],
    ['a room cannot', { kind: 'room', proctored: true }, false],
  ])('%s', (_name, change, allowed) => {
    expect(canLeave({ ...base, ...change })).toBe(allowed);
  });
});
