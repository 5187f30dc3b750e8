import { describe, expect, test } from 'vitest';
import {
  DEFAULT_PREFERENCES,
  feedbackLanguageOf,
  parsePreferences,
  resolvedTheme,
  toggledTheme,
  validatePreferences,
  type Preferences,
} from './preferences';

describe('reading the stored record', () => {
  test.each([
    ['missing', null],
    ['empty text', ''],
    ['not JSON', '{lang:'],
    ['JSON null', 'null'],
    ['a list', '["en"]'],
    ['a number', '42'],
    ['a text', '"en"'],
  ])('%s gives the defaults', (_name, text) => {
    expect(parsePreferences(text)).toEqual(DEFAULT_PREFERENCES);
  });

  test.each([
    ['lang', 'de', 'uz'],
    ['lang', 'EN', 'uz'],
    ['lang', 'ru', 'ru'],
    ['lang', 7, 'uz'],
    ['theme', 'night', 'system'],
    ['theme', 'dark', 'dark'],
    ['contrast', 'yellow-on-black', 'yellow-on-black'],
    ['contrast', 'red-on-green', 'standard'],
    ['textSize', 'xlarge', 'xlarge'],
    ['textSize', 'huge', 'standard'],
    ['volume', 1.7, 1],
    ['volume', -0.2, 0],
    ['volume', 0, 0],
    ['volume', 1, 1],
    ['volume', '0.5', 0.5],
    ['volume', 'loud', 0.8],
    ['volume', null, 0.8],
    ['volume', '', 0.8],
    ['volume', true, 0.8],
    ['volume', 'Infinity', 0.8],
    ['reducedMotion', true, true],
    ['feedbackLanguage', 'en', 'en'],
    ['feedbackLanguage', 'auto', 'auto'],
    ['candidateName', 'Dilnoza Karimova', 'Dilnoza Karimova'],
  ] as const)('stored %s %j becomes %j', (field, stored, expected) => {
    const prefs = parsePreferences(JSON.stringify({ [field]: stored }));
    expect(prefs[field]).toBe(expected);
  });

  // Taken as stored in kind; a value of the wrong kind would break the screens that use it.
  test.each([
    ['reducedMotion', 'yes', false],
    ['feedbackLanguage', 'de', 'auto'],
    ['candidateName', 42, ''],
  ] as const)('stored %s of the wrong kind (%j) falls back', (field, stored, expected) => {
    expect(validatePreferences({ [field]: stored })[field]).toBe(expected);
  });

  test('invalid fields fall back one by one and unknown members are kept', () => {
    const prefs = validatePreferences({
      lang: 'de',
      theme: 'light',
      volume: 0.3,
      future: { x: 1 },
    });
    expect(prefs).toEqual({
      ...DEFAULT_PREFERENCES,
      theme: 'light',
      volume: 0.3,
      future: { x: 1 },
    });
  });

  test('a hostile prototype member does not leak into the record', () => {
    const prefs = parsePreferences('{"__proto__": {"lang": "en"}, "theme": "dark"}');
    expect(prefs.lang).toBe('uz');
    expect(prefs.theme).toBe('dark');
    expect(Object.getPrototypeOf(prefs)).toBe(Object.prototype);
  });
});

const withTheme = (theme: Preferences['theme']): Preferences => ({ ...DEFAULT_PREFERENCES, theme });

describe('theme', () => {
  test.each([
    ['system', false, 'light', 'dark'],
    ['system', true, 'dark', 'light'],
    ['light', true, 'light', 'dark'],
    ['dark', false, 'dark', 'light'],
  ] as const)(
    '%s with a dark system %s shows %s; the button sets %s',
    (theme, dark, shown, next) => {
      expect(resolvedTheme(withTheme(theme), dark)).toBe(shown);
      expect(toggledTheme(withTheme(theme), dark)).toBe(next);
    },
  );
});

describe('feedback language', () => {
  test.each([
    ['auto', 'ru', 'ru'],
    ['auto', 'uz', 'uz'],
    ['en', 'ru', 'en'],
    ['uz', 'en', 'uz'],
  ] as const)('%s with the interface in %s sends %s', (feedbackLanguage, lang, expected) => {
    expect(feedbackLanguageOf({ ...DEFAULT_PREFERENCES, feedbackLanguage, lang })).toBe(expected);
  });
});
