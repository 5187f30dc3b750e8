// Every rule that produces or presents an IELTS band: the raw-score tables, half-band rounding,
// the Writing and overall bands, the written form, the approximate CEFR level and the section
// to practise next. Pure functions over plain values.
import type { SectionKey, TestVariant } from '../package/types';

/** 0 to 9 in steps of 0.5, or null while the band is still missing. */
export type Band = number | null;

export interface BandRow {
  /** Lowest rounded scaled score (out of 40) that earns the band. */
  min: number;
  band: number;
}

export type BandTable = readonly BandRow[];

function table(rows: [number, number][]): BandTable {
  return rows.map(([min, band]) => ({ min, band }));
}

export const LISTENING_TABLE = table([
  [39, 9],
  [37, 8.5],
  [35, 8],
  [32, 7.5],
  [30, 7],
  [26, 6.5],
  [23, 6],
  [18, 5.5],
  [16, 5],
  [13, 4.5],
  [10, 4],
  [8, 3.5],
  [6, 3],
  [4, 2.5],
  [2, 2],
  [1, 1],
]);

export const ACADEMIC_READING_TABLE = table([
  [39, 9],
  [37, 8.5],
  [35, 8],
  [33, 7.5],
  [30, 7],
  [27, 6.5],
  [23, 6],
  [19, 5.5],
  [15, 5],
  [13, 4.5],
  [10, 4],
  [8, 3.5],
  [6, 3],
  [4, 2.5],
  [2, 2],
  [1, 1],
]);

export const GENERAL_READING_TABLE = table([
  [40, 9],
  [39, 8.5],
  [37, 8],
  [36, 7.5],
  [34, 7],
  [32, 6.5],
  [30, 6],
  [27, 5.5],
  [23, 5],
  [19, 4.5],
  [15, 4],
  [12, 3.5],
  [9, 3],
  [6, 2.5],
  [3, 2],
  [1, 1],
]);

// Allowance for averages and scaled scores that floating-point arithmetic leaves a hair off.
const EPSILON = 1e-9;

export function bandTable(section: SectionKey, variant: TestVariant | string): BandTable {
  if (section !== 'reading') return LISTENING_TABLE;
  return variant === 'general' ? GENERAL_READING_TABLE : ACADEMIC_READING_TABLE;
}

function roundHalfToEven(value: number): number {
  const whole = Math.floor(value);
  if (Math.abs(value - whole - 0.5) < EPSILON) return whole % 2 === 0 ? whole : whole + 1;
  return Math.round(value);
}

/** The band of a raw score, scaled to 40 questions first; never null. */
export function sectionBand(
  section: SectionKey,
  variant: TestVariant | string,
  raw: number,
  total: number,
): number {
  if (!(total > 0)) return 0;
  const scaled = roundHalfToEven((raw * 40) / total);
  const row = bandTable(section, variant).find((candidate) => candidate.min <= scaled);
  return row === undefined ? 0 : row.band;
}

/** Rounds an average of bands: .25 goes up to the half band, .75 up to the whole band. */
export function roundBand(value: number): number {
  const whole = Math.floor(value + EPSILON);
  const fraction = value - whole;
  if (fraction < 0.25 - EPSILON) return whole;
  if (fraction < 0.75 - EPSILON) return whole + 0.5;
  return whole + 1;
}

/** Task 2 counts twice as much as Task 1; null when neither task has a band. */
export function writingBand(task1: Band, task2: Band): Band {
  let sum = 0;
  let weights = 0;
  if (task1 !== null) {
    sum += task1;
    weights += 1;
  }
  if (task2 !== null) {
    sum += task2 * 2;
    weights += 2;
  }
  return weights === 0 ? null : roundBand(sum / weights);
}

/** The rounded mean of the section bands; null while any is missing or there are none. */
export function overallBand(bands: readonly Band[]): Band {
  if (bands.length === 0) return null;
  let sum = 0;
  for (const band of bands) {
    if (band === null) return null;
    sum += band;
  }
  return roundBand(sum / bands.length);
}

/** "7.0", "6.5", or an em dash for a missing band. */
export function bandText(band: unknown): string {
  if (typeof band !== 'number' || !Number.isFinite(band)) return '\u2014';
  return band.toFixed(1);
}

export type CefrLevel = 'C2' | 'C1' | 'B2' | 'B1' | 'A2';

export function cefrLevel(band: number): CefrLevel {
  if (band >= 8.5) return 'C2';
  if (band >= 7) return 'C1';
  if (band >= 5.5) return 'B2';
  if (band >= 4) return 'B1';
  return 'A2';
}

export interface BandedSection {
  section: SectionKey;
  band?: Band;
}

/** The one section with the lowest band, when every section has a band and there are two or more. */
export function lowestSection(summary: { sections: readonly BandedSection[] }): SectionKey | null {
  const sections = summary.sections;
  if (sections.length < 2) return null;
  if (sections.some((entry) => typeof entry.band !== 'number')) return null;
  const lowest = Math.min(...sections.map((entry) => entry.band as number));
  const holders = sections.filter((entry) => entry.band === lowest);
  return holders.length === 1 && holders[0] ? holders[0].section : null;
}
