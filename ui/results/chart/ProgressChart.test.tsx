// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { describe, expect, test, vi } from 'vitest';
import type { AttemptSummary } from '../../library/types';
import { ProgressChart } from './ProgressChart';
import { installDomRoot } from '../../widgets/testing/domRoot';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

function summary(id: string, date: number, overall: number | null, writing: number | null) {
  return {
    kind: 'practice',
    id,
    title: 'Academic Practice Test 1',
    variant: 'academic',
    candidate: '',
    date,
    state: overall === null ? 'partial' : 'done',
    sections: [
      { section: 'listening', band: 6.5 },
      { section: 'reading', band: 7 },
      { section: 'writing', band: writing },
    ],
    overall,
    writing: [],
  } satisfies AttemptSummary;
}

const DEC_12 = new Date(2026, 11, 12, 10).getTime();
const DEC_14 = new Date(2026, 11, 14, 10).getTime();
const DEC_16 = new Date(2026, 11, 16, 10).getTime();
const history = [
  summary('newest', DEC_16, 6.5, 6),
  summary('assessing', DEC_14, null, null),
  summary('oldest', DEC_12, 7, 7),
];

describe('ProgressChart', () => {
  test('draws nothing without points', () => {
    act(() =>
      root.render(
        <ProgressChart
          summaries={[summary('x', 1, null, null)].map((s) => ({ ...s, sections: [] }))}
        />,
      ),
    );
    expect(host.innerHTML).toBe('');
  });

  test('draws a column per test in date order, overall circles only where known', () => {
    act(() => root.render(<ProgressChart summaries={history} width={560} height={250} />));
    const groups = [...host.querySelectorAll('.chart-point')];
    expect(groups.map((g) => g.getAttribute('data-id'))).toEqual(['oldest', 'assessing', 'newest']);
    expect(groups.map((g) => g.querySelectorAll('.chart-dot').length)).toEqual([3, 2, 3]);
    expect(groups.map((g) => g.querySelector('.chart-value')?.textContent ?? null)).toEqual([
      '7.0',
      null,
      '6.5',
    ]);
    expect(groups.map((g) => g.querySelector('.chart-date')?.textContent)).toEqual([
      '12 Dec',
      '14 Dec',
      '16 Dec',
    ]);
    // The overall line joins the two known overall bands across the point without one.
    expect(host.querySelector('.chart-line.c-overall')?.getAttribute('d')).toBe('M56 82 L516 114');
    expect(host.querySelector('svg')?.getAttribute('aria-label')).toBe('Your bands over time');
  });

  test('picking anywhere on a point gives its summary; keyboard too', () => {
    const pick = vi.fn();
    act(() => root.render(<ProgressChart summaries={history} pick={pick} />));
    const second = host.querySelectorAll('.chart-point')[1];
    act(() =>
      second
        ?.querySelector('.chart-date')
        ?.dispatchEvent(new MouseEvent('click', { bubbles: true })),
    );
    act(() => second?.dispatchEvent(new KeyboardEvent('keydown', { key: 'Enter', bubbles: true })));
    expect(pick.mock.calls.map(([s]) => (s as AttemptSummary).id)).toEqual([
      'assessing',
      'assessing',
    ]);
  });

  test('a section practised alone is its section dot only, named by its section', () => {
    const readingAlone = {
      ...summary('reading-alone', DEC_14, 1, null),
      state: 'done',
      sections: [{ section: 'reading', band: 1 }],
    } satisfies AttemptSummary;
    const tests = [
      summary('newest', DEC_16, 6.5, 6),
      readingAlone,
      summary('oldest', DEC_12, 7, 7),
    ];
    act(() =>
      root.render(<ProgressChart summaries={tests} pick={() => {}} width={560} height={250} />),
    );
    const alone = host.querySelector('.chart-point[data-id="reading-alone"]');
    expect(alone?.getAttribute('data-scope')).toBe('reading');
    expect(
      [...(alone?.querySelectorAll('.chart-dot') ?? [])].map((d) => d.getAttribute('class')),
    ).toEqual(['chart-dot c-reading']);
    expect(alone?.querySelector('.chart-overall')).toBeNull();
    expect(alone?.querySelector('.chart-value')).toBeNull();
    expect(alone?.getAttribute('aria-label')).toBe('14 Dec: Reading 1.0');
    expect(host.querySelector('.chart-point[data-id="newest"]')?.getAttribute('aria-label')).toBe(
      '16 Dec: 6.5',
    );
    // The overall line runs from the oldest test to the newest, past the Reading-only point.
    const line = host.querySelector('.chart-line.c-overall')?.getAttribute('d') ?? '';
    expect(line.split(' L')).toHaveLength(2);
    expect(line.startsWith('M56 ')).toBe(true);
    expect(line).toContain(' L516 ');
  });

  test('without a pick operation the points are not interactive', () => {
    act(() => root.render(<ProgressChart summaries={history} />));
    const point = host.querySelector('.chart-point');
    expect(point?.getAttribute('role')).toBeNull();
    expect(point?.getAttribute('tabindex')).toBeNull();
  });
});
