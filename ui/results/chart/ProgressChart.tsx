// The candidate's bands over time: one column per finished test, a line per section and a bolder
// line for the overall band. Colours come from the theme's variables through the series classes.
import type { KeyboardEvent } from 'react';
import { useMessages } from '../../i18n/useMessages';
import { soleSection } from '../../library/bandScope';
import type { AttemptSummary } from '../../library/types';
import { bandText } from '../../../domain/scoring/bands';
import {
  bandY,
  CHART_SERIES,
  chartAxis,
  chartPoints,
  DEFAULT_CHART_HEIGHT,
  DEFAULT_CHART_WIDTH,
  gridValues,
  pointX,
  seriesPath,
  shortDate,
  type ChartSeries,
} from './chart';
import './chart.css';

export interface ProgressChartProps {
  readonly summaries: readonly AttemptSummary[];
  readonly pick?: (summary: AttemptSummary) => void;
  readonly width?: number;
  readonly height?: number;
}

const SECTIONS = ['listening', 'reading', 'writing'] as const;

export function ProgressChart({
  summaries,
  pick,
  width = DEFAULT_CHART_WIDTH,
  height = DEFAULT_CHART_HEIGHT,
}: ProgressChartProps) {
  const { m, date } = useMessages();
  const points = chartPoints(summaries);
  if (points.length === 0) return null;
  const axis = chartAxis(points);
  const y = (band: number) => bandY(band, axis, height);
  const label = (series: ChartSeries) =>
    series === 'overall' ? m.results.overall : m.sections[series].name;

  return (
    <figure className="progress-chart">
      <svg
        className="chart-drawing"
        viewBox={`0 0 ${width} ${height}`}
        role="img"
        aria-label={m.home.progressTitle}
      >
        {gridValues(axis).map((v) => (
          <g key={v} className="chart-grid">
            <line x1={40} x2={width - 24} y1={y(v)} y2={y(v)} />
            <text x={30} y={y(v) + 4} textAnchor="end">
              {v}
            </text>
          </g>
        ))}
        {CHART_SERIES.map((series) => {
          const d = seriesPath(points, series, axis, width, height);
          return d ? <path key={series} className={`chart-line c-${series}`} d={d} /> : null;
        })}
        {points.map((point, i) => {
          const x = pointX(i, points.length, width);
          const overall = point.values.overall;
          // Named by what its band is: the overall band, or the one section practised alone.
          const sole = soleSection(point.summary);
          const named = sole
            ? `${m.sections[sole].name} ${bandText(point.values[sole])}`
            : bandText(overall);
          const when = shortDate(date(point.summary.date));
          const choose = pick ? () => pick(point.summary) : undefined;
          const onKeyDown = pick
            ? (event: KeyboardEvent) => {
                if (event.key !== 'Enter' && event.key !== ' ') return;
                event.preventDefault();
                pick(point.summary);
              }
            : undefined;
          return (
            <g
              key={`${point.summary.kind}:${point.summary.id}`}
              className={`chart-point${pick ? ' pickable' : ''}`}
              data-id={point.summary.id}
              data-scope={sole ?? 'overall'}
              role={pick ? 'button' : undefined}
              tabIndex={pick ? 0 : undefined}
              aria-label={pick ? `${when}: ${named}` : undefined}
              onClick={choose}
              onKeyDown={onKeyDown}
            >
              {SECTIONS.map((section) => {
                const v = point.values[section];
                return v === null ? null : (
                  <circle
                    key={section}
                    className={`chart-dot c-${section}`}
                    cx={x}
                    cy={y(v)}
                    r={3.2}
                  />
                );
              })}
              {overall === null ? null : (
                <>
                  <circle className="chart-overall c-overall" cx={x} cy={y(overall)} r={6} />
                  <text className="chart-value" x={x} y={y(overall) - 12} textAnchor="middle">
                    {bandText(overall)}
                  </text>
                </>
              )}
              <text className="chart-date" x={x} y={height - 12} textAnchor="middle">
                {when}
              </text>
            </g>
          );
        })}
      </svg>
      <figcaption className="chart-legend">
        {(['overall', ...SECTIONS] as const).map((series) => (
          <span key={series} className="chart-legend-entry">
            <span className={`chart-legend-bar c-${series}`} />
            {label(series)}
          </span>
        ))}
      </figcaption>
    </figure>
  );
}
