import { describe, expect, test } from 'vitest';
import { en } from '../i18n/catalogues/en';
import { ru } from '../i18n/catalogues/ru';
import { uz } from '../i18n/catalogues/uz';
import type { Catalogue } from '../i18n/catalogues/en';
import type { SectionKey } from '../../domain/package/types';
import type { Band } from '../../domain/scoring/bands';
import { scopeLabel, scopeTexts } from './scopeTexts';

const only = (section: SectionKey, overall: Band) => ({
  sections: [{ section, band: overall }],
  overall,
});
const full = (overall: Band) => ({
  sections: (['listening', 'reading', 'writing'] as const).map((section) => ({
    section,
    band: overall,
  })),
  overall,
});
const writingAssessed = { busy: false, noOverall: 'Overall band after Writing is assessed' };
const writingBusy = { busy: true, noOverall: 'Overall band after Writing is assessed' };

describe('the words around an attempt’s band', () => {
  test.each<[string, ReturnType<typeof only>, typeof writingBusy, object]>([
    [
      'Reading alone, 2 of 40',
      only('reading', 1),
      writingAssessed,
      {
        scope: 'reading',
        band: 1,
        label: 'Reading band',
        sectionNote: 'A practice estimate of Reading alone — not an overall band',
      },
    ],
    [
      'Writing alone, 7.0',
      only('writing', 7),
      writingAssessed,
      { scope: 'writing', band: 7, label: 'Writing band' },
    ],
    [
      'Writing alone while it is assessed',
      only('writing', null),
      writingBusy,
      { scope: 'writing', band: null, noBand: 'Writing band after it is assessed' },
    ],
    [
      'Writing alone that will not be assessed by itself',
      only('writing', null),
      writingAssessed,
      { scope: 'writing', band: null, noBand: 'No Writing band' },
    ],
    [
      'Listening alone',
      only('listening', 6.5),
      writingAssessed,
      { scope: 'listening', label: 'Listening band' },
    ],
    [
      'a full test',
      full(5),
      writingAssessed,
      { scope: 'overall', band: 5, label: 'Overall band', sectionNote: null },
    ],
    [
      'a full test waiting for Writing keeps Writing’s own heading',
      full(null),
      writingBusy,
      { scope: 'overall', band: null, noBand: 'Overall band after Writing is assessed' },
    ],
  ])('%s', (_name, summary, writing, expected) => {
    expect(scopeTexts(summary, en, writing)).toMatchObject(expected);
  });

  // A section's texts never call its band an overall band, in any language.
  test.each<[string, Catalogue]>([
    ['en', en],
    ['ru', ru],
    ['uz', uz],
  ])('%s: a section alone is named by its section, never as the overall band', (_lang, m) => {
    for (const section of ['listening', 'reading', 'writing'] as const) {
      const name = m.sections[section].name;
      const texts = scopeTexts(only(section, null), m, writingBusy);
      for (const text of [texts.label, texts.noBand, texts.sectionNote ?? '']) {
        expect(text).toContain(name);
        expect(text).not.toBe(m.results.overall);
        expect(text).not.toContain('{');
      }
      expect(scopeTexts(only(section, null), m, writingAssessed).noBand).toContain(name);
      expect(scopeLabel(section, m)).toBe(texts.label);
    }
    expect(scopeLabel('overall', m)).toBe(m.results.overall);
  });
});
