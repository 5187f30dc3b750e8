// Text formatting bound to one interface language: placeholders, plural choice, numbers and
// dates. Plural, number and date rules come from the platform's locale data.
import type { PluralEntry } from './catalogues/en';
import { LOCALE_TAGS, type Language } from './preferences';

export type FormatValues = Readonly<Record<string, string | number>>;

export interface Formatters {
  fmt(text: string, values?: FormatValues): string;
  plural(entry: PluralEntry, n: number, values?: FormatValues): string;
  number(n: number): string;
  date(time: number, withTime?: boolean): string;
}

const PLACEHOLDER = /\{([^{}]+)\}/g;

/** Replaces each {name} that has a value; a placeholder without one stays as written. */
export function fmt(text: string, values: FormatValues = {}): string {
  return text.replace(PLACEHOLDER, (whole, name: string) =>
    Object.hasOwn(values, name) ? String(values[name]) : whole,
  );
}

// Grouping may come as a space, a no-break space or a narrow no-break space depending on the
// locale data; a no-break space everywhere keeps a number on one line and makes it comparable.
const SPACE_LIKE = /[ \u00a0\u202f]/g;

const UZBEK_MONTHS = [
  'yanvar',
  'fevral',
  'mart',
  'aprel',
  'may',
  'iyun',
  'iyul',
  'avgust',
  'sentabr',
  'oktabr',
  'noyabr',
  'dekabr',
] as const;

const two = (n: number): string => String(n).padStart(2, '0');

function uzbekDate(time: number, withTime: boolean): string {
  const d = new Date(time);
  const day = `${d.getDate()}-${UZBEK_MONTHS[d.getMonth()]} ${d.getFullYear()}`;
  return withTime ? `${day}, ${two(d.getHours())}:${two(d.getMinutes())}` : day;
}

const shortDates = new Map<Language, Intl.DateTimeFormat>();

function shortDate(lang: Language, d: Date): string {
  if (lang === 'uz') return `${d.getDate()}.${two(d.getMonth() + 1)}`;
  let format = shortDates.get(lang);
  if (!format) {
    format = new Intl.DateTimeFormat(LOCALE_TAGS[lang], { day: 'numeric', month: 'short' });
    shortDates.set(lang, format);
  }
  return format.format(d);
}

/**
 * A room's opening or closing time: the hour and minute for a time of today (the local calendar
 * day of `now`), with the short date before them for any other day.
 */
export function roomTime(time: number, now: number, lang: Language): string {
  const d = new Date(time);
  const today = new Date(now);
  const clock = `${two(d.getHours())}:${two(d.getMinutes())}`;
  const sameDay =
    d.getFullYear() === today.getFullYear() &&
    d.getMonth() === today.getMonth() &&
    d.getDate() === today.getDate();
  return sameDay ? clock : `${shortDate(lang, d)}, ${clock}`;
}

const cache = new Map<Language, Formatters>();

export function formatters(lang: Language): Formatters {
  const known = cache.get(lang);
  if (known) return known;
  const tag = LOCALE_TAGS[lang];
  const rules = new Intl.PluralRules(tag);
  const numbers = new Intl.NumberFormat(tag);
  const dateOnly = new Intl.DateTimeFormat(tag, {
    day: 'numeric',
    month: 'short',
    year: 'numeric',
  });
  const dateTime = new Intl.DateTimeFormat(tag, {
    day: 'numeric',
    month: 'short',
    year: 'numeric',
    hour: '2-digit',
    minute: '2-digit',
    hourCycle: 'h23',
  });
  const number = (n: number): string => numbers.format(n).replace(SPACE_LIKE, '\u00a0');
  const made: Formatters = {
    fmt,
    number,
    plural(entry, n, values = {}) {
      const text = entry[rules.select(n)] ?? entry.other;
      return fmt(text, { ...values, n: number(n) });
    },
    date(time, withTime = false) {
      if (lang === 'uz') return uzbekDate(time, withTime);
      return (withTime ? dateTime : dateOnly).format(new Date(time));
    },
  };
  cache.set(lang, made);
  return made;
}
