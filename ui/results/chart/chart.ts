// The progress chart's geometry: which attempts become points, the band axis, and where each
// point, line and label goes. Everything here is a pure function of the summaries and the
// drawing's size, so the component only turns these numbers into SVG.
import type { SectionKey } from '../../../domain/package/types';
import { presentedOverall } from '../../library/bandScope';
import type { AttemptSummary } from '../../library/types';
import type { Band } from '../../../domain/scoring/bands';

export type ChartSeries = SectionKey | 'overall';

/** Drawing order: the section lines first, the overall line over them. */
export const CHART_SERIES: readonly ChartSeries[] = ['listening', 'reading', 'writing', 'overall'];

/** A longer history would crowd the dates under the points. */
export const MAX_CHART_POINTS = 12;

export const DEFAULT_CHART_WIDTH = 640;
export const DEFAULT_CHART_HEIGHT = 200;

export interface ChartPoint {
  readonly summary: AttemptSummary;
  readonly values: Readonly<Record<ChartSeries, Band>>;
}

export interface ChartAxis {
  readonly lo: number;
  readonly hi: number;
}

function sectionBandOf(summary: AttemptSummary, section: SectionKey): Band {
  return summary.sections.find((s) => s.section === section)?.band ?? null;
}

/** Summaries with at least one section band, oldest first, the newest twelve of them. */
export function chartPoints(summaries: readonly AttemptSummary[]): ChartPoint[] {
  const points = summaries
    .filter((s) => s.sections.some((section) => section.band !== null))
    .map((summary): ChartPoint => ({
      summary,
      values: {
        listening: sectionBandOf(summary, 'listening'),
        reading: sectionBandOf(summary, 'reading'),
        writing: sectionBandOf(summary, 'writing'),
        // A section practised alone keeps its section dot but is no point of the overall line.
        overall: presentedOverall(summary),
      },
    }));
  // A stable sort keeps the caller's order for attempts of the same moment.
  points.sort((a, b) => a.summary.date - b.summary.date);
  return points.slice(-MAX_CHART_POINTS);
}

/** Whole bands one below the lowest and one above the highest known value, within 0…9. */
export function chartAxis(points: readonly ChartPoint[]): ChartAxis {
  const known = points.flatMap((p) =>
    CHART_SERIES.map((series) => p.values[series]).filter((v): v is number => v !== null),
  );
  if (known.length === 0) return { lo: 0, hi: 9 };
  return {
    lo: Math.max(0, Math.floor(Math.min(...known)) - 1),
    hi: Math.min(9, Math.ceil(Math.max(...known)) + 1),
  };
}

export function pointX(index: number, count: number, width: number): number {
  if (count <= 1) return width / 2;
  return 56 + (index * (width - 100)) / (count - 1);
}

export function bandY(band: number, axis: ChartAxis, height: number): number {
  const span = axis.hi === axis.lo ? 1 : axis.hi - axis.lo;
  return 18 + (1 - (band - axis.lo) / span) * (height - 58);
}

const oneDecimal = (n: number): string => String(Math.round(n * 10) / 10);

/**
 * The series line through the points that have a value, skipping the others so that their
 * neighbours are joined; null when fewer than two values are known.
 */
export function seriesPath(
  points: readonly ChartPoint[],
  series: ChartSeries,
  axis: ChartAxis,
  width: number,
  height: number,
): string | null {
  const corners: string[] = [];
  points.forEach((point, i) => {
    const value = point.values[series];
    if (value === null) return;
    const x = oneDecimal(pointX(i, points.length, width));
    const y = oneDecimal(bandY(value, axis, height));
    corners.push(`${corners.length === 0 ? 'M' : 'L'}${x} ${y}`);
  });
  return corners.length < 2 ? null : corners.join(' ');
}

/** The whole numbers of the axis, lowest first. */
export function gridValues(axis: ChartAxis): number[] {
  const values: number[] = [];
  for (let v = axis.lo; v <= axis.hi; v += 1) values.push(v);
  return values;
}

// A year at the end ("12 Dec 2026"), or a year with the Russian year mark ("12 дек. 2026 г.").
const TRAILING_YEAR = /\s\d{4}(?:\s\u0433\.)?$/u;

/** A date under a point without its year: the chart covers a short stretch of time. */
export function shortDate(text: string): string {
  return text.replace(TRAILING_YEAR, '');
}
