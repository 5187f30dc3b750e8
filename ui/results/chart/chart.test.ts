import { describe, expect, test } from 'vitest';
import type { SectionKey } from '../../../domain/package/types';
import type { AttemptSummary } from '../../library/types';
import type { Band } from '../../../domain/scoring/bands';
import {
  bandY,
  chartAxis,
  chartPoints,
  gridValues,
  pointX,
  seriesPath,
  shortDate,
  type ChartPoint,
} from './chart';

const DAY = 86_400_000;

function summary(
  date: number,
  bands: Partial<Record<SectionKey, Band>>,
  overall: Band = null,
  id = `a${date}`,
): AttemptSummary {
  return {
    kind: 'practice',
    id,
    title: 'Academic Practice Test 1',
    variant: 'academic',
    candidate: '',
    date,
    state: 'done',
    sections: (Object.keys(bands) as SectionKey[]).map((section) => ({
      section,
      band: bands[section] ?? null,
    })),
    overall,
    writing: [],
  };
}

/** A test of all three sections, each with the same band, and its overall band. */
const fullTest = (date: number, band: Band, overall: Band = band) =>
  summary(date, { listening: band, reading: band, writing: band }, overall);

const pointsOf = (values: readonly Band[]): ChartPoint[] =>
  chartPoints(values.map((v, i) => summary(i * DAY, { listening: v }, v)));

describe('chartPoints', () => {
  test('keeps the newest twelve of thirteen, oldest first', () => {
    const thirteen = Array.from({ length: 13 }, (_, i) => summary((13 - i) * DAY, { reading: 6 }));
    const points = chartPoints(thirteen);
    expect(points).toHaveLength(12);
    expect(points.map((p) => p.summary.date)).toEqual(
      Array.from({ length: 12 }, (_, i) => (i + 2) * DAY),
    );
  });

  test('drops summaries without any section band', () => {
    const points = chartPoints([
      summary(1, { listening: null, reading: null }, null, 'none'),
      summary(2, {}, null, 'no-sections'),
      summary(3, { listening: null, reading: 5.5 }, null, 'one'),
    ]);
    expect(points.map((p) => p.summary.id)).toEqual(['one']);
  });

  test('a point while Writing is assessed has section values and no overall', () => {
    const [point] = chartPoints([summary(1, { listening: 7, reading: 6.5, writing: null })]);
    expect(point?.values).toEqual({ listening: 7, reading: 6.5, writing: null, overall: null });
  });

  // A section practised alone has its band computed as an overall band; the chart shows it as
  // that section's dot only, never on the overall line.
  test.each<[string, AttemptSummary, Record<string, Band>]>([
    [
      'Reading alone, 2 of 40',
      summary(1, { reading: 1 }, 1),
      { listening: null, reading: 1, writing: null, overall: null },
    ],
    [
      'Writing alone, 7.0',
      summary(1, { writing: 7 }, 7),
      { listening: null, reading: null, writing: 7, overall: null },
    ],
    [
      'Listening alone',
      summary(1, { listening: 6.5 }, 6.5),
      { listening: 6.5, reading: null, writing: null, overall: null },
    ],
    [
      'a full test',
      summary(1, { listening: 5, reading: 4.5, writing: 5 }, 5),
      { listening: 5, reading: 4.5, writing: 5, overall: 5 },
    ],
  ])('%s gives the values %j', (_name, attempt, values) => {
    expect(chartPoints([attempt])[0]?.values).toEqual(values);
  });

  test('a Writing-only 7.0 between full tests of 4.5 and 5.0 stays off the overall line', () => {
    const points = chartPoints([
      summary(1, { listening: 4.5, reading: 4.5, writing: 4.5 }, 4.5),
      summary(2, { writing: 7 }, 7),
      summary(3, { listening: 5, reading: 5, writing: 5 }, 5),
    ]);
    const axis = chartAxis(points);
    // The overall line joins the two full tests straight past the Writing-only point…
    expect(seriesPath(points, 'overall', axis, 640, 200)).toBe(
      `M56 ${Math.round(bandY(4.5, axis, 200) * 10) / 10} L596 ${Math.round(bandY(5, axis, 200) * 10) / 10}`,
    );
    // …which keeps its dot on the Writing line, and the axis still reaches its band.
    expect(seriesPath(points, 'writing', axis, 640, 200)).toContain(
      `L326 ${Math.round(bandY(7, axis, 200) * 10) / 10}`,
    );
    expect(axis).toEqual({ lo: 3, hi: 8 });
  });

  test('no summaries give no points', () => {
    expect(chartPoints([])).toEqual([]);
  });
});

describe('chartAxis', () => {
  test.each<[string, Band[], number, number]>([
    ['bands between 5.5 and 7', [5.5, 6, 7], 4, 8],
    ['bands of 8.5 and 9', [8.5, 9], 7, 9],
    ['bands of 0', [0, 0], 0, 1],
    ['one whole band', [6], 5, 7],
    ['one whole band at the top', [9], 8, 9],
    ['one half band', [6.5], 5, 8],
    ['unknown values ignored', [null, 4, null], 3, 5],
  ])('%s', (_, values, lo, hi) => {
    expect(chartAxis(pointsOf(values))).toEqual({ lo, hi });
  });

  test('section bands count as well as the overall band', () => {
    const points = chartPoints([summary(1, { listening: 3, reading: 8.5 }, 6)]);
    expect(chartAxis(points)).toEqual({ lo: 2, hi: 9 });
  });
});

describe('positions', () => {
  test.each([
    [0, 1, 640, 320],
    [0, 2, 640, 56],
    [1, 2, 640, 596],
    [1, 3, 560, 286],
    [11, 12, 1040, 996],
  ])('point %i of %i across %i is at x %d', (index, count, width, x) => {
    expect(pointX(index, count, width)).toBeCloseTo(x, 6);
  });

  test.each([
    [8, { lo: 4, hi: 8 }, 200, 18],
    [4, { lo: 4, hi: 8 }, 200, 160],
    [6, { lo: 4, hi: 8 }, 200, 89],
    [5, { lo: 5, hi: 5 }, 250, 210],
  ])('band %d on %o in height %i is at y %d', (band, axis, height, y) => {
    expect(bandY(band, axis, height)).toBeCloseTo(y, 6);
  });

  test('grid values run from lo to hi inclusive', () => {
    expect(gridValues({ lo: 4, hi: 8 })).toEqual([4, 5, 6, 7, 8]);
    expect(gridValues({ lo: 9, hi: 9 })).toEqual([9]);
  });
});

describe('seriesPath', () => {
  const axis = { lo: 4, hi: 8 };

  test('joins the neighbours of a point without a value, to one decimal', () => {
    const points = chartPoints([fullTest(1, 6), fullTest(2, 7, null), fullTest(3, 5, 5.5)]);
    expect(seriesPath(points, 'overall', axis, 640, 200)).toBe('M56 89 L596 106.8');
    expect(seriesPath(points, 'listening', axis, 640, 200)).toBe('M56 89 L326 53.5 L596 124.5');
  });

  test.each<[string, Band[]]>([
    ['a single point', [6]],
    ['one known value among unknown ones', [null, 6, null]],
    ['no values', [null, null]],
  ])('%s draws no line', (_, values) => {
    const points = chartPoints(values.map((v, i) => fullTest(i, 6, v)));
    expect(seriesPath(points, 'overall', axis, 640, 200)).toBeNull();
  });
});

describe('shortDate', () => {
  test.each([
    ['12 Dec 2026', '12 Dec'],
    ['Dec 12, 2026', 'Dec 12,'],
    ['12 дек. 2026 г.', '12 дек.'],
    ['12\u00a0дек.\u00a02026\u00a0г.', '12\u00a0дек.'],
    ['12-dekabr 2026', '12-dekabr'],
    ['12 Dec', '12 Dec'],
    ['2026', '2026'],
    ['12 Dec 20261', '12 Dec 20261'],
    ['', ''],
  ])('%j becomes %j', (text, short) => {
    expect(shortDate(text)).toBe(short);
  });
});
