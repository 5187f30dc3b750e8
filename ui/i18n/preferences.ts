// The user's preferences: one small record in the web view's own storage (never in the library
// file), validated field by field so that a damaged record degrades to defaults, not to a crash.

export const PREFS_KEY = 'ielts.prefs.v1';

export const LANGUAGES = ['uz', 'ru', 'en'] as const;
export type Language = (typeof LANGUAGES)[number];

export const THEMES = ['system', 'light', 'dark'] as const;
export type ThemeSetting = (typeof THEMES)[number];
export type Theme = 'light' | 'dark';

export const CONTRASTS = [
  'standard',
  'black-on-white',
  'white-on-black',
  'yellow-on-black',
] as const;
export type Contrast = (typeof CONTRASTS)[number];

export const TEXT_SIZES = ['standard', 'large', 'xlarge'] as const;
export type TextSize = (typeof TEXT_SIZES)[number];

export const FEEDBACK_LANGUAGES = ['auto', 'uz', 'ru', 'en'] as const;
/** The preference: a language, or `auto` to follow the interface. */
export type FeedbackLanguageSetting = (typeof FEEDBACK_LANGUAGES)[number];

export interface Preferences {
  readonly lang: Language;
  readonly theme: ThemeSetting;
  readonly reducedMotion: boolean;
  readonly contrast: Contrast;
  readonly textSize: TextSize;
  readonly volume: number;
  readonly feedbackLanguage: FeedbackLanguageSetting;
  readonly candidateName: string;
  /** Members written by other versions stay in the record and are written back unchanged. */
  readonly [extra: string]: unknown;
}

export const DEFAULT_PREFERENCES: Preferences = {
  lang: 'uz',
  theme: 'system',
  reducedMotion: false,
  contrast: 'standard',
  textSize: 'standard',
  volume: 0.8,
  feedbackLanguage: 'auto',
  candidateName: '',
};

function oneOf<T extends string>(allowed: readonly T[], value: unknown, fallback: T): T {
  return typeof value === 'string' && (allowed as readonly string[]).includes(value)
    ? (value as T)
    : fallback;
}

function volumeOf(value: unknown): number {
  // Number(null) is 0 and Number('') is 0: neither is a stored volume, so both fall back.
  const n = value === null || value === '' || typeof value === 'boolean' ? NaN : Number(value);
  if (!Number.isFinite(n)) return DEFAULT_PREFERENCES.volume;
  return Math.min(1, Math.max(0, n));
}

/** Builds a valid record from whatever was stored; never fails. */
export function validatePreferences(stored: unknown): Preferences {
  if (typeof stored !== 'object' || stored === null || Array.isArray(stored)) {
    return DEFAULT_PREFERENCES;
  }
  const raw = { ...DEFAULT_PREFERENCES, ...(stored as Record<string, unknown>) };
  return {
    ...raw,
    lang: oneOf(LANGUAGES, raw.lang, 'uz'),
    theme: oneOf(THEMES, raw.theme, 'system'),
    contrast: oneOf(CONTRASTS, raw.contrast, 'standard'),
    textSize: oneOf(TEXT_SIZES, raw.textSize, 'standard'),
    volume: volumeOf(raw.volume),
    // These three are otherwise taken as stored; only a value of the wrong kind, which the
    // screens could not use, falls back.
    reducedMotion: typeof raw.reducedMotion === 'boolean' ? raw.reducedMotion : false,
    feedbackLanguage: oneOf(FEEDBACK_LANGUAGES, raw.feedbackLanguage, 'auto'),
    candidateName: typeof raw.candidateName === 'string' ? raw.candidateName : '',
  };
}

/** Parses the stored text (missing counts as an empty record; unreadable gives the defaults). */
export function parsePreferences(text: string | null): Preferences {
  if (text === null) return validatePreferences({});
  try {
    return validatePreferences(JSON.parse(text));
  } catch {
    return DEFAULT_PREFERENCES;
  }
}

export function resolvedTheme(prefs: Preferences, systemDark: boolean): Theme {
  if (prefs.theme === 'system') return systemDark ? 'dark' : 'light';
  return prefs.theme;
}

/** The theme button's change: the opposite of what is on screen, which leaves `system`. */
export function toggledTheme(prefs: Preferences, systemDark: boolean): Theme {
  return resolvedTheme(prefs, systemDark) === 'dark' ? 'light' : 'dark';
}

export function feedbackLanguageOf(prefs: Preferences): Language {
  return prefs.feedbackLanguage === 'auto' ? prefs.lang : prefs.feedbackLanguage;
}

/** Locale tags for plural rules, numbers and dates. */
export const LOCALE_TAGS: Readonly<Record<Language, string>> = {
  uz: 'uz-Latn-UZ',
  ru: 'ru-RU',
  en: 'en-GB',
};
