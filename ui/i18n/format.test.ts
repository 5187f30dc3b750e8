import { describe, expect, test } from 'vitest';
import { fmt, formatters, roomTime } from './format';
import type { Language } from './preferences';

const NBSP = '\u00a0';

describe('fmt', () => {
  test.each([
    ['{section} of {n}', { section: 'Reading', n: 3 }, 'Reading of 3'],
    ['{a} and {a}', { a: 'x' }, 'x and x'],
    ['{missing} stays', {}, '{missing} stays'],
    ['{a}{b}', { a: 1 }, '1{b}'],
    ['no placeholders', { a: 1 }, 'no placeholders'],
    ['{ spaced }', { spaced: 1 }, '{ spaced }'],
    ['{{a}}', { a: 'x' }, '{x}'],
    ['{a}', { a: '$&$1' }, '$&$1'],
    ['{toString}', {}, '{toString}'],
    ['{a}', { a: 0 }, '0'],
    ['', { a: 1 }, ''],
  ])('%j with %j gives %j', (text, values, expected) => {
    expect(fmt(text, values)).toBe(expected);
  });
});

describe('plural', () => {
  const ru = { one: '{n} вопрос', few: '{n} вопроса', many: '{n} вопросов', other: '{n} вопроса' };
  const en = { one: '{n} question', other: '{n} questions' };
  const uz = { other: '{n} ta savol' };
  test.each([
    ['ru', ru, 1, '1 вопрос'],
    ['ru', ru, 3, '3 вопроса'],
    ['ru', ru, 5, '5 вопросов'],
    ['ru', ru, 11, '11 вопросов'],
    ['ru', ru, 21, '21 вопрос'],
    ['ru', ru, 22, '22 вопроса'],
    ['ru', ru, 1.5, '1,5 вопроса'],
    ['ru', ru, 12345, `12${NBSP}345 вопросов`],
    ['en', en, 0, '0 questions'],
    ['en', en, 1, '1 question'],
    ['en', en, 2, '2 questions'],
    ['en', en, 1000, '1,000 questions'],
    ['uz', uz, 0, '0 ta savol'],
    ['uz', uz, 1, '1 ta savol'],
    ['uz', uz, 3, '3 ta savol'],
  ] as const)('%s %j with n = %d', (lang, entry, n, expected) => {
    expect(formatters(lang).plural(entry, n)).toBe(expected);
  });

  test('a missing category falls back to other, and other values are formatted too', () => {
    const entry = { other: '{n} of {total} left' };
    expect(formatters('ru').plural(entry, 1, { total: 40 })).toBe('1 of 40 left');
  });
});

describe('number', () => {
  test.each([
    ['ru', 1234, `1${NBSP}234`],
    ['ru', 1234567, `1${NBSP}234${NBSP}567`],
    ['ru', 999, '999'],
    ['ru', 6.5, '6,5'],
    ['uz', 1234567, `1${NBSP}234${NBSP}567`],
    ['en', 1234567, '1,234,567'],
    ['en', 6.5, '6.5'],
    ['en', -1200, '-1,200'],
  ] as const)('%s %d gives %j', (lang, n, expected) => {
    expect(formatters(lang).number(n)).toBe(expected);
  });

  test.each(['uz', 'ru', 'en'] as const)('%s never leaves a breaking or narrow space', (lang) => {
    expect(formatters(lang).number(98765432.25)).not.toMatch(/[ \u202f]/);
  });
});

describe('date', () => {
  // Local times, as the interface makes them.
  const march = new Date(2025, 2, 5, 9, 7).getTime();
  const december = new Date(2024, 11, 31, 23, 59).getTime();
  test.each([
    ['uz', march, false, '5-mart 2025'],
    ['uz', march, true, '5-mart 2025, 09:07'],
    ['uz', december, true, '31-dekabr 2024, 23:59'],
    ['ru', march, false, '5 мар. 2025 г.'],
    ['ru', march, true, '5 мар. 2025 г., 09:07'],
    ['en', march, false, '5 Mar 2025'],
    ['en', december, true, '31 Dec 2024, 23:59'],
  ] as const)('%s %d (time of day %s) gives %j', (lang: Language, time, withTime, expected) => {
    expect(formatters(lang).date(time, withTime)).toBe(expected);
  });

  test.each([
    [0, 'yanvar'],
    [4, 'may'],
    [8, 'sentabr'],
    [11, 'dekabr'],
  ])('Uzbek month %d is %s', (month, name) => {
    expect(formatters('uz').date(new Date(2025, month, 1).getTime())).toBe(`1-${name} 2025`);
  });
});

describe('roomTime', () => {
  // Local times, as the interface makes them.
  const now = new Date(2025, 2, 5, 14, 20).getTime();
  test.each([
    ['uz', new Date(2025, 2, 5, 9, 30), '09:30'],
    ['ru', new Date(2025, 2, 5, 0, 0), '00:00'],
    ['en', new Date(2025, 2, 5, 23, 59), '23:59'],
    ['uz', new Date(2025, 2, 6, 9, 30), '6.03, 09:30'],
    ['uz', new Date(2025, 10, 25, 18, 5), '25.11, 18:05'],
    ['ru', new Date(2025, 2, 4, 9, 30), '4 мар., 09:30'],
    ['en', new Date(2025, 2, 6, 9, 30), '6 Mar, 09:30'],
    ['en', new Date(2026, 2, 5, 9, 30), '5 Mar, 09:30'],
  ] as const)('%s %s gives %j', (lang: Language, time, expected) => {
    expect(roomTime(time.getTime(), now, lang)).toBe(expected);
  });
});
