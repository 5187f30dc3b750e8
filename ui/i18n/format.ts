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
