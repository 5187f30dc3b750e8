import { describe, expect, test } from 'vitest';
import {
  ACADEMIC_READING_TABLE,
  GENERAL_READING_TABLE,
  LISTENING_TABLE,
  bandTable,
  bandText,
  cefrLevel,
  lowestSection,
  overallBand,
  roundBand,
  sectionBand,
  writingBand,
  type Band,
  type BandedSection,
} from './bands';

// Expected bands for raw scores 0 to 40 out of 40, written out independently of the tables so
// that a wrong row (or a wrong boundary in the lookup) shows up as a wrong band. Every raw score is
// listed, so each band's lowest score and the score just below it are both checked.
const LISTENING_BY_RAW = [
  0, 1, 2, 2, 2.5, 2.5, 3, 3, 3.5, 3.5, 4, 4, 4, 4.5, 4.5, 4.5, 5, 5, 5.5, 5.5, 5.5, 5.5, 5.5, 6, 6,
  6, 6.5, 6.5, 6.5, 6.5, 7, 7, 7.5, 7.5, 7.5, 8, 8, 8.5, 8.5, 9, 9,
];
const ACADEMIC_READING_BY_RAW = [
  0, 1, 2, 2, 2.5, 2.5, 3, 3, 3.5, 3.5, 4, 4, 4, 4.5, 4.5, 5, 5, 5, 5, 5.5, 5.5, 5.5, 5.5, 6, 6, 6,
  6, 6.5, 6.5, 6.5, 7, 7, 7, 7.5, 7.5, 8, 8, 8.5, 8.5, 9, 9,
];
const GENERAL_READING_BY_RAW = [
  0, 1, 1, 2, 2, 2, 2.5, 2.5, 2.5, 3, 3, 3, 3.5, 3.5, 3.5, 4, 4, 4, 4, 4.5, 4.5, 4.5, 4.5, 5, 5, 5,
  5, 5.5, 5.5, 5.5, 6, 6, 6.5, 6.5, 7, 7, 7.5, 8, 8, 8.5, 9,
];

describe('sectionBand over 40 questions', () => {
  const rows = (section: 'listening' | 'reading', variant: string, bands: number[]) =>
    bands.map((band, raw) => [section, variant, raw, band] as const);

  test.each([
    ...rows('listening', 'academic', LISTENING_BY_RAW),
    ...rows('reading', 'academic', ACADEMIC_READING_BY_RAW),
    ...rows('reading', 'general', GENERAL_READING_BY_RAW),
  ])('%s (%s) raw %i gives %d', (section, variant, raw, band) => {
    expect(sectionBand(section, variant, raw, 40)).toBe(band);
  });
});

describe('sectionBand scaling', () => {
  test.each([
    // 3 of 16 scales to 7.5, half to even gives 8 (band 3.5, not 3 for 7).
    ['listening', 3, 16, 3.5],
    // 5 of 16 scales to 12.5, half to even gives 12 (band 4, not 4.5 for 13).
    ['listening', 5, 16, 4],
    // 20 of 39 scales to 20.51 and rounds to 21.
    ['reading', 20, 39, 5.5],
    // 1 of 80 scales to 0.5, which rounds to the even 0: no row qualifies.
    ['reading', 1, 80, 0],
    // 3 of 80 scales to 1.5, which rounds to 2.
    ['reading', 3, 80, 2],
    ['listening', 13, 13, 9],
    ['listening', 7, 0, 0],
    ['listening', 0, 0, 0],
    ['reading', 5, -4, 0],
  ] as const)('%s %i of %i gives %d', (section, raw, total, band) => {
    expect(sectionBand(section, 'academic', raw, total)).toBe(band);
  });
});

describe('bandTable', () => {
  test.each([
    ['reading', 'general', GENERAL_READING_TABLE],
    ['reading', 'academic', ACADEMIC_READING_TABLE],
    ['reading', 'something else', ACADEMIC_READING_TABLE],
    ['listening', 'general', LISTENING_TABLE],
    ['writing', 'academic', LISTENING_TABLE],
  ] as const)('%s of a %s test uses the right table', (section, variant, table) => {
    expect(bandTable(section, variant)).toBe(table);
  });

  test.each([
    ['Listening', LISTENING_TABLE],
    ['Academic Reading', ACADEMIC_READING_TABLE],
    ['General Training Reading', GENERAL_READING_TABLE],
  ] as const)('%s table has 16 descending rows without band 0 or 1.5', (_name, table) => {
    expect(table).toHaveLength(16);
    const mins = table.map((row) => row.min);
    expect([...mins].sort((a, b) => b - a)).toEqual(mins);
    expect(table.map((row) => row.band)).not.toContain(0);
    expect(table.map((row) => row.band)).not.toContain(1.5);
  });
});

describe('roundBand', () => {
  test.each([
    [6, 6],
    [6.125, 6],
    [6.24, 6],
    [6.25, 6.5],
    [6.25 - 1e-12, 6.5],
    [6.5, 6.5],
    [6.625, 6.5],
    [6.74, 6.5],
    [6.75, 7],
    [6.75 - 1e-12, 7],
    [6.9, 7],
    [20 / 3, 6.5],
    [19 / 3, 6.5],
    [6 - 1e-12, 6],
    [0, 0],
    [0.24, 0],
    [0.25, 0.5],
    [0.75, 1],
    [4.25, 4.5],
    [4.74, 4.5],
    [5.5, 5.5],
    [8.25, 8.5],
    [8.75, 9],
    [8.875, 9],
    [9, 9],
  ])('%d rounds to %d', (value, band) => {
    expect(roundBand(value)).toBe(band);
  });
});

describe('writingBand', () => {
  test.each([
    [null, null, null],
    [5, null, 5],
    [null, 6.5, 6.5],
    [6, 7, 6.5],
    [0, 7, 4.5],
    [1, 6, 4.5],
    [6.5, 6, 6],
    [7, 6.5, 6.5],
    [6, 6.5, 6.5],
    [9, 9, 9],
  ] as [Band, Band, Band][])('task 1 %s and task 2 %s give %s', (task1, task2, band) => {
    expect(writingBand(task1, task2)).toBe(band);
  });
});

describe('overallBand', () => {
  test.each([
    [[6, 6.5, 6.5], 6.5],
    [[6, 6.5, 7, 7], 6.5],
    [[5.5, 6, 6], 6],
    [[6, 6.5], 6.5],
    [[6.5, 7], 7],
    [[6.5, 6, 6, 6], 6],
    [[7.5], 7.5],
    [[6, null], null],
    [[null], null],
    [[], null],
  ] as [Band[], Band][])('%j gives %s', (bands, band) => {
    expect(overallBand(bands)).toBe(band);
  });
});

describe('bandText', () => {
  test.each([
    [9, '9.0'],
    [0, '0.0'],
    [7, '7.0'],
    [4.5, '4.5'],
    [null, '\u2014'],
    [undefined, '\u2014'],
    [Number.NaN, '\u2014'],
    ['7', '\u2014'],
  ])('%j is written %s', (band, text) => {
    expect(bandText(band)).toBe(text);
  });
});

describe('cefrLevel', () => {
  test.each([
    [9, 'C2'],
    [8.5, 'C2'],
    [8, 'C1'],
    [7, 'C1'],
    [6.5, 'B2'],
    [5.5, 'B2'],
    [5, 'B1'],
    [4, 'B1'],
    [3.5, 'A2'],
    [0, 'A2'],
  ])('band %d is %s', (band, level) => {
    expect(cefrLevel(band)).toBe(level);
  });
});

describe('lowestSection', () => {
  const summary = (listening?: Band, reading?: Band, writing?: Band) => {
    const sections: BandedSection[] = [];
    if (listening !== undefined) sections.push({ section: 'listening', band: listening });
    if (reading !== undefined) sections.push({ section: 'reading', band: reading });
    if (writing !== undefined) sections.push({ section: 'writing', band: writing });
    return { sections };
  };

  test.each([
    ['one lowest', summary(6, 6.5, 5.5), 'writing'],
    ['lowest first', summary(5, 6.5, 5.5), 'listening'],
    ['two sections', summary(7, 6.5), 'reading'],
    ['a tie for lowest', summary(6, 6, 7), null],
    ['a missing band', summary(6, undefined, null), null],
    ['a missing band among three', summary(5, 6, null), null],
    ['a single section', summary(undefined, 6), null],
    ['no sections', summary(), null],
    ['band 0 is a known band', summary(0, 6), 'listening'],
  ])('%s', (_name, attempt, expected) => {
    expect(lowestSection(attempt)).toBe(expected);
  });

  test('a section entry without a band field blocks the suggestion', () => {
    expect(
      lowestSection({ sections: [{ section: 'listening', band: 5 }, { section: 'reading' }] }),
    ).toBe(null);
  });
});
