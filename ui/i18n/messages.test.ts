// @vitest-environment jsdom
import { beforeEach, describe, expect, test } from 'vitest';
import { preferencesStore, toggleTheme, updatePreferences } from './apply';
import { en } from './catalogues/en';
import { ru } from './catalogues/ru';
import { loadMessages, messagesStore, setLanguage } from './messages';
import { DEFAULT_PREFERENCES, PREFS_KEY } from './preferences';

const stored = () => JSON.parse(localStorage.getItem(PREFS_KEY) ?? 'null');
const attr = (name: string) => document.documentElement.getAttribute(name);

beforeEach(() => {
  localStorage.clear();
  preferencesStore.set(DEFAULT_PREFERENCES);
});

describe('languages', () => {
  test('setLanguage keeps the choice, loads the catalogue and sets the document language', async () => {
    await setLanguage('ru');
    expect(stored().lang).toBe('ru');
    expect(messagesStore.get()?.m).toBe(ru);
    // The formatters follow the language: Russian 3 takes the `few` form.
    expect(messagesStore.get()?.plural({ one: 'a', few: 'b', many: 'c', other: 'd' }, 3)).toBe('b');
    expect(attr('lang')).toBe('ru');
  });

  test.each([
    [['ru', 'en'], 'en'],
    [['en', 'ru', 'uz'], 'uz'],
    [['uz', 'uz'], 'uz'],
  ] as const)('after loading %j quickly, %s is current', async (order, current) => {
    await Promise.all(order.map((lang) => loadMessages(lang)));
    expect(messagesStore.get()?.lang).toBe(current);
    expect(attr('lang')).toBe(current);
  });

  test('the English catalogue is the one loaded for en', async () => {
    await loadMessages('en');
    expect(messagesStore.get()?.m).toBe(en);
  });
});

describe('applying preferences', () => {
  test('a change is kept whole, unknown members included, and applied to the root', () => {
    localStorage.setItem(PREFS_KEY, '{"future":1}');
    preferencesStore.set({ ...DEFAULT_PREFERENCES, future: 1 });
    updatePreferences({ contrast: 'yellow-on-black', textSize: 'large', reducedMotion: true });
    expect(stored()).toEqual({
      ...DEFAULT_PREFERENCES,
      future: 1,
      contrast: 'yellow-on-black',
      textSize: 'large',
      reducedMotion: true,
    });
    expect([attr('data-contrast'), attr('data-text-size'), attr('data-motion')]).toEqual([
      'yellow-on-black',
      'large',
      'reduced',
    ]);
    updatePreferences({ reducedMotion: false });
    expect(attr('data-motion')).toBe('');
  });

  test('the theme button leaves "system" for the opposite of what is shown', () => {
    // This environment reports a light system setting.
    toggleTheme();
    expect(preferencesStore.get().theme).toBe('dark');
    expect(attr('data-theme')).toBe('dark');
    toggleTheme();
    expect(stored().theme).toBe('light');
    expect(attr('data-theme')).toBe('light');
  });
});
