import { describe, expect, test } from 'vitest';
import { en, type Catalogue } from './en';
import { ru } from './ru';
import { uz } from './uz';

// The checks return a list of problems rather than asserting, so that the same
// checks can be run against deliberately broken catalogues below.

type Leaf =
  | { kind: 'text'; text: string }
  | { kind: 'list'; items: readonly string[] }
  | { kind: 'pairs'; items: readonly (readonly string[])[] }
  | { kind: 'plural'; forms: Readonly<Record<string, string>> };

type Lang = 'en' | 'ru' | 'uz';

const LOCALE: Record<Lang, string> = { en: 'en-GB', ru: 'ru-RU', uz: 'uz-Latn-UZ' };
const CATEGORIES = new Set(['zero', 'one', 'two', 'few', 'many', 'other']);

// A plural entry is an object whose every member is a plural category and that
// has `other`; any other object is a group (`exam.warnings` has `one` beside
// non-category keys, so it stays a group).
function isPlural(value: object): boolean {
  const keys = Object.keys(value);
  return keys.includes('other') && keys.every((k) => CATEGORIES.has(k));
}

function leaves(node: unknown, path = '', out = new Map<string, Leaf>()): Map<string, Leaf> {
  if (typeof node === 'string') {
    out.set(path, { kind: 'text', text: node });
  } else if (Array.isArray(node)) {
    if (node.every((item) => typeof item === 'string')) {
      out.set(path, { kind: 'list', items: node as string[] });
    } else if (
      node.every((item) => Array.isArray(item) && item.every((s) => typeof s === 'string'))
    ) {
      out.set(path, { kind: 'pairs', items: node as string[][] });
    } else {
      throw new Error(`${path}: a list holds texts or pairs of texts only`);
    }
  } else if (typeof node === 'object' && node !== null) {
    if (path !== '' && isPlural(node)) {
      out.set(path, { kind: 'plural', forms: node as Record<string, string> });
    } else {
      for (const [key, child] of Object.entries(node)) {
        leaves(child, path === '' ? key : `${path}.${key}`, out);
      }
    }
  } else {
    throw new Error(`${path}: unexpected ${typeof node}`);
  }
  return out;
}

/** Every text of a catalogue, each labelled with where it sits. */
function allTexts(catalogue: unknown): [string, string][] {
  return [...leaves(catalogue)].flatMap(([path, leaf]): [string, string][] => {
    switch (leaf.kind) {
      case 'text':
        return [[path, leaf.text]];
      case 'list':
        return leaf.items.map((t, i) => [`${path}[${i}]`, t]);
      case 'pairs':
        return leaf.items.flatMap((pair, i) =>
          pair.map((t, j): [string, string] => [`${path}[${i}][${j}]`, t]),
        );
      case 'plural':
        return Object.entries(leaf.forms).map(([c, t]) => [`${path}.${c}`, t]);
    }
  });
}

function placeholders(text: string): string {
  const names = [...text.matchAll(/\{([A-Za-z_][A-Za-z0-9_]*)\}/g)].map((m) => m[1]);
  return [...new Set(names)].sort().join(',');
}

/** The placeholders of each slot of a leaf; every plural form must match English `other`. */
function slots(leaf: Leaf): Map<string, string> {
  switch (leaf.kind) {
    case 'text':
      return new Map([['', placeholders(leaf.text)]]);
    case 'list':
      return new Map(leaf.items.map((t, i) => [`[${i}]`, placeholders(t)]));
    case 'pairs':
      return new Map(
        leaf.items.flatMap((pair, i) => pair.map((t, j) => [`[${i}][${j}]`, placeholders(t)])),
      );
    case 'plural':
      return new Map(Object.entries(leaf.forms).map(([c, t]) => [`.${c}`, placeholders(t)]));
  }
}

const english = leaves(en);

function shapeProblems(catalogue: unknown): string[] {
  const own = leaves(catalogue);
  const problems: string[] = [];
  for (const path of own.keys())
    if (!english.has(path)) problems.push(`${path}: not an English key`);
  for (const [path, leaf] of english) {
    const other = own.get(path);
    if (!other) problems.push(`${path}: missing`);
    else if (other.kind !== leaf.kind)
      problems.push(`${path}: ${other.kind} instead of ${leaf.kind}`);
    else if ('items' in leaf && 'items' in other && other.items.length !== leaf.items.length)
      problems.push(`${path}: ${other.items.length} items instead of ${leaf.items.length}`);
    else if (
      leaf.kind === 'pairs' &&
      other.kind === 'pairs' &&
      other.items.some((p) => p.length !== 2)
    )
      problems.push(`${path}: an item is not a pair`);
  }
  return problems;
}

function placeholderProblems(catalogue: unknown): string[] {
  const problems: string[] = [];
  for (const [path, leaf] of leaves(catalogue)) {
    const base = english.get(path);
    if (!base) continue;
    const expected = base.kind === 'plural' ? placeholders(base.forms.other ?? '') : null;
    const baseSlots = slots(base);
    for (const [slot, names] of slots(leaf)) {
      const want = expected ?? baseSlots.get(slot);
      if (names !== want) problems.push(`${path}${slot}: {${names}} instead of {${want ?? ''}}`);
    }
  }
  for (const [where, text] of allTexts(catalogue)) {
    if (/[{}]/.test(text.replace(/\{[A-Za-z_][A-Za-z0-9_]*\}/g, '')))
      problems.push(`${where}: a stray brace`);
  }
  return problems;
}

// Uzbek nouns keep one form after any numeral ("1 daqiqa", "5 daqiqa"), so its
// entries hold only `other` even though the locale data also knows `one`; the
// formatter falls back to `other` for a category an entry lacks.
function requiredCategories(lang: Lang): string[] {
  if (lang === 'uz') return ['other'];
  return [...new Intl.PluralRules(LOCALE[lang]).resolvedOptions().pluralCategories].sort();
}

function pluralProblems(lang: Lang, catalogue: unknown): string[] {
  const need = requiredCategories(lang).join(',');
  const problems: string[] = [];
  for (const [path, leaf] of leaves(catalogue)) {
    if (leaf.kind !== 'plural') continue;
    const has = Object.keys(leaf.forms).sort().join(',');
    if (has !== need) problems.push(`${path}: ${has} instead of ${need}`);
  }
  return problems;
}

function textProblems(catalogue: unknown): string[] {
  const problems: string[] = [];
  for (const [where, text] of allTexts(catalogue)) {
    if (text.trim() === '') problems.push(`${where}: empty`);
    else if (text !== text.trim()) problems.push(`${where}: padded with white space`);
    for (const word of text.split(/[^\p{L}]+/u)) {
      if (/\p{Script=Latin}/u.test(word) && /\p{Script=Cyrillic}/u.test(word))
        problems.push(`${where}: "${word}" mixes Latin and Cyrillic letters`);
    }
  }
  return problems;
}

function uzbekProblems(catalogue: unknown): string[] {
  const problems: string[] = [];
  for (const [where, text] of allTexts(catalogue)) {
    if (/[oOgG]['`\u2018\u2019\u02BC]/.test(text))
      problems.push(`${where}: oʻ or gʻ not written with U+02BB`);
    if (/(^|[^oOgG])\u02BB/.test(text))
      problems.push(`${where}: U+02BB after a letter other than o or g`);
    if (/['`\u02BC]/.test(text)) problems.push(`${where}: apostrophe other than U+2019`);
  }
  return problems;
}

// Texts made of names, codes, placeholders and symbols read the same in every language.
const SAME_EVERYWHERE = new Set([
  'lang.uz',
  'lang.ru',
  'lang.en',
  'home.greetingName',
  'home.greeting',
  'practice.academic',
  'practice.general',
  'room.eyebrow',
  'room.windowValue',
  'room.nameHolder',
  'room.test',
  'results.cefr',
  'results.bandTableRow',
  'results.blank',
  'exam.wordsReached',
  'pdf.generated',
  'pdf.test',
]);

function untranslated(catalogue: unknown): string[] {
  const own = new Map(allTexts(catalogue));
  return allTexts(en)
    .filter(
      ([where]) => !SAME_EVERYWHERE.has(where) && !/^about\.shortcuts\[\d+\]\[1\]$/.test(where),
    )
    .filter(([where, text]) => own.get(where) === text)
    .map(([where]) => where);
}

const catalogues: [Lang, Catalogue][] = [
  ['en', en],
  ['ru', ru],
  ['uz', uz],
];
const translations = catalogues.filter(([lang]) => lang !== 'en');

describe('the three catalogues', () => {
  test.each(translations)(
    '%s has exactly the English keys, leaf kinds and list lengths',
    (_l, c) => {
      expect(shapeProblems(c)).toEqual([]);
    },
  );

  test.each(translations)('%s keeps the placeholders of every key', (_l, c) => {
    expect(placeholderProblems(c)).toEqual([]);
  });

  test.each(catalogues)('%s plural entries carry the categories the language needs', (lang, c) => {
    expect(pluralProblems(lang, c)).toEqual([]);
  });

  test.each(catalogues)('%s texts are neither empty nor padded nor mixed-script', (_l, c) => {
    expect(textProblems(c)).toEqual([]);
  });

  test.each(translations)('%s translates every text but names, codes and symbols', (_l, c) => {
    expect(untranslated(c)).toEqual([]);
  });

  test('English plural entries are exactly the counted texts, with the same placeholders per form', () => {
    const plurals = [...english].filter(([, leaf]) => leaf.kind === 'plural').map(([path]) => path);
    expect(plurals.sort()).toEqual([
      'common.minutes',
      'common.questions',
      'common.tasks',
      'exam.handInUnanswered',
      'exam.handInWords',
      'exam.wordCount',
      'exam.wordsToGo',
      'home.assessWaiting',
      'practice.attempts',
      'report.issueCount',
    ]);
    expect(placeholderProblems(en)).toEqual([]);
  });

  test('the locale data agrees with what the entries are written for', () => {
    expect(requiredCategories('en')).toEqual(['one', 'other']);
    expect(requiredCategories('ru')).toEqual(['few', 'many', 'one', 'other']);
    expect(new Intl.PluralRules(LOCALE.ru).select(3)).toBe('few');
    expect(new Intl.PluralRules(LOCALE.ru).select(11)).toBe('many');
  });

  test('every catalogue names each language by its own name', () => {
    expect(ru.lang).toEqual(en.lang);
    expect(uz.lang).toEqual(en.lang);
    expect(en.lang.uz).toBe('O\u02BBzbekcha');
  });
});

describe('Uzbek typesetting', () => {
  test('the Uzbek catalogue writes oʻ, gʻ and the tutuq belgisi as Uzbek typesetting does', () => {
    expect(uzbekProblems(uz)).toEqual([]);
    expect(uz.sections.reading.name).toBe('O\u02BBqish');
    expect(uz.results.correct).toBe('To\u02BBg\u02BBri');
    expect(uz.settings.data).toBe('Ma\u2019lumotlaringiz');
  });
});

// Each broken catalogue must be caught, or the checks above prove nothing.
describe('the checks catch broken catalogues', () => {
  const clone = (c: Catalogue): Record<string, Record<string, unknown>> =>
    structuredClone(c) as unknown as Record<string, Record<string, unknown>>;
  const broken = (
    change: (c: Record<string, Record<string, unknown>>) => void,
    from: Catalogue = ru,
  ) => {
    const c = clone(from);
    change(c);
    return c;
  };

  test.each([
    ['a missing key', broken((c) => delete c.nav?.home), shapeProblems],
    ['an extra key', broken((c) => Object.assign(c.nav ?? {}, { extra: 'x' })), shapeProblems],
    ['a missing group', broken((c) => delete c.pdf), shapeProblems],
    [
      'a shorter list',
      broken((c) => Object.assign(c.home ?? {}, { joinSteps: ['a', 'b'] })),
      shapeProblems,
    ],
    [
      'a plural turned text',
      broken((c) => Object.assign(c.common ?? {}, { tasks: '{n}' })),
      shapeProblems,
    ],
    [
      'a shortcut that is not a pair',
      broken((c) =>
        Object.assign(c.about ?? {}, {
          shortcuts: [['a'], ['b', 'c'], ['d', 'e'], ['f', 'g'], ['h', 'i']],
        }),
      ),
      shapeProblems,
    ],
    [
      'a renamed placeholder',
      broken((c) => Object.assign(c.exam ?? {}, { part: 'Часть {m}' })),
      placeholderProblems,
    ],
    [
      'a dropped placeholder',
      broken((c) => Object.assign(c.pdf ?? {}, { page: 'Страница {n}' })),
      placeholderProblems,
    ],
    [
      'a plural form without {n}',
      broken((c) =>
        Object.assign(c.common ?? {}, {
          minutes: { one: 'минута', few: '{n} минуты', many: '{n} минут', other: '{n} минуты' },
        }),
      ),
      placeholderProblems,
    ],
    [
      'a placeholder in a list item moved',
      broken((c) =>
        Object.assign(c.sitting ?? {}, {
          instructions: {
            listening: ['a {review}', 'b', 'c'],
            reading: ['a', 'b', 'c'],
            writing: ['a', 'b', 'c'],
          },
        }),
      ),
      placeholderProblems,
    ],
    [
      'an unclosed brace',
      broken((c) => Object.assign(c.exam ?? {}, { part: 'Часть {n} {' })),
      placeholderProblems,
    ],
    ['an empty text', broken((c) => Object.assign(c.nav ?? {}, { home: ' ' })), textProblems],
    [
      'a Latin o in a Russian word',
      broken((c) => Object.assign(c.nav ?? {}, { home: 'Главнaя' })),
      textProblems,
    ],
  ])('%s', (_what, catalogue, check) => {
    expect(check(catalogue).length).toBeGreaterThan(0);
  });

  test.each([
    [
      'ru',
      'a Russian entry without few',
      broken((c) =>
        Object.assign(c.common ?? {}, { tasks: { one: '{n}', many: '{n}', other: '{n}' } }),
      ),
    ],
    [
      'uz',
      'an Uzbek entry with one',
      broken((c) => Object.assign(c.common ?? {}, { tasks: { one: '{n}', other: '{n}' } }), uz),
    ],
    [
      'en',
      'an English entry without one',
      broken((c) => Object.assign(c.common ?? {}, { tasks: { other: '{n}' } }), en),
    ],
  ] as const)('%s: %s', (lang, _what, catalogue) => {
    expect(pluralProblems(lang, catalogue).length).toBeGreaterThan(0);
  });

  test.each([
    ['an ASCII apostrophe after o', "O'qish"],
    ['a backquote after g', 'Yorug` mavzu'],
    ['a turned comma quotation mark', 'O\u2018qish'],
    ['a right quotation mark after o', 'O\u2019qish'],
    ['a modifier apostrophe as the tutuq', 'Ma\u02BClumot'],
    ['U+02BB as the tutuq', 'Ma\u02BBlumot'],
  ])('Uzbek: %s', (_what, text) => {
    expect(
      uzbekProblems(broken((c) => Object.assign(c.nav ?? {}, { home: text }), uz)).length,
    ).toBeGreaterThan(0);
  });

  test('an untranslated text is reported', () => {
    expect(untranslated(broken((c) => Object.assign(c.nav ?? {}, { home: 'Home' })))).toEqual([
      'nav.home',
    ]);
  });
});
