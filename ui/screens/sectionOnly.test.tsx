// @vitest-environment jsdom
// A section practised alone on every screen that shows a finished attempt: the results hero, the
// home screen's latest result and chart, and the history row show its band as that section's band,
// never as an overall band, and the chart keeps it off the overall line.
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { beforeEach, describe, expect, test } from 'vitest';
import { centreReachStore, UNKNOWN_REACH } from '../centre/reach';
import { centreSessionStore } from '../centre/session';
import { practice, score } from '../library/fixtures';
import { libraryStore } from '../library/store';
import { practiceSummary } from '../library/summary';
import type { PracticeAttempt, WritingTaskRecord } from '../library/types';
import { Hero } from '../results/Hero';
import { routeStore } from '../state/route';
import { installDomRoot } from '../widgets/testing/domRoot';
import History from './History';
import Home from './HomeScreen';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
  routeStore.set({ screen: 'home' });
  centreSessionStore.set(null);
  centreReachStore.set(UNKNOWN_REACH);
});

const DAY = 86_400_000;
const START = new Date(2026, 2, 2, 10).getTime();

const task = (band: number): WritingTaskRecord => ({
  words: 260,
  prompt: '',
  text: 'An essay.',
  status: 'done',
  band,
});
const full = (id: string, day: number, band: number) =>
  practice({
    id,
    createdAt: START + day * DAY,
    status: 'submitted',
    scores: { listening: score(20, band), reading: score(20, band) },
    writing: { task1: task(band), task2: task(band) },
  });
const alone = (
  id: string,
  section: 'listening' | 'reading' | 'writing',
  raw: number,
  band: number,
) =>
  practice({
    id,
    createdAt: START + 3 * DAY,
    status: 'submitted',
    sections: [section],
    ...(section === 'writing'
      ? { writing: { task1: task(band), task2: task(band) } }
      : { scores: { [section]: score(raw, band) } }),
  });

interface Shown {
  /** Results hero: eyebrow, heading, the line under it, and whether Speaking is mentioned. */
  hero: [string, string, string, boolean];
  /** Home's latest result: the dial's caption and the heading beside it. */
  home: [string, string];
  /** The newest chart point: what it is, whether it has an overall circle; overall line points. */
  chart: [string, boolean, number];
  /** The newest history row's badge: its band, what it is, its tooltip. */
  history: [string, string, string];
}

const FULL_NOTE = 'A practice estimate without Speaking';

describe('a section practised alone beside full tests of 4.5 and 5.0', () => {
  test.each<[string, PracticeAttempt, Shown]>([
    [
      'Reading alone, 2 of 40',
      alone('reading-alone', 'reading', 2, 1),
      {
        hero: [
          'Reading band',
          'Non-user',
          'A practice estimate of Reading alone — not an overall band',
          false,
        ],
        home: ['Reading band', 'Non-user'],
        chart: ['reading', false, 2],
        history: ['1.0', 'reading', 'Reading band'],
      },
    ],
    [
      'Writing alone, 7.0',
      alone('writing-alone', 'writing', 0, 7),
      {
        hero: [
          'Writing band',
          'Good user',
          'A practice estimate of Writing alone — not an overall band',
          false,
        ],
        home: ['Writing band', 'Good user'],
        chart: ['writing', false, 2],
        history: ['7.0', 'writing', 'Writing band'],
      },
    ],
    [
      'Listening alone',
      alone('listening-alone', 'listening', 31, 7),
      {
        hero: [
          'Listening band',
          'Good user',
          'A practice estimate of Listening alone — not an overall band',
          false,
        ],
        home: ['Listening band', 'Good user'],
        chart: ['listening', false, 2],
        history: ['7.0', 'listening', 'Listening band'],
      },
    ],
    [
      'a full test',
      full('full-test', 3, 6),
      {
        hero: ['Overall band', 'Competent user', FULL_NOTE, true],
        home: ['Overall band', 'Competent user'],
        chart: ['overall', true, 3],
        history: ['6.0', 'overall', 'Overall band'],
      },
    ],
  ])('%s', (_name, attempt, shown) => {
    const library = { practice: [attempt, full('b', 2, 5), full('a', 1, 4.5)], rooms: [] };
    act(() => libraryStore.set(library));
    const text = (selector: string) => host.querySelector(selector)?.textContent ?? null;

    act(() => root.render(<Hero summary={practiceSummary(attempt)} />));
    expect(host.querySelector('.results-hero')?.getAttribute('data-scope')).toBe(shown.history[1]);
    const note = [...host.querySelectorAll('.results-hero .card-body')].map((p) => p.textContent);
    expect([
      text('.results-band-label'),
      text('.results-descriptor'),
      note.join(' | '),
      text('.results-chips')?.includes('Speaking') ?? false,
    ]).toEqual(shown.hero);

    act(() => root.render(<Home />));
    expect([text('.home-latest .dial-caption'), text('.home-descriptor')]).toEqual(shown.home);
    const newest = host.querySelector(`.chart-point[data-id="${attempt.id}"]`);
    const overallLine = host.querySelector('.chart-line.c-overall')?.getAttribute('d') ?? '';
    expect([
      newest?.getAttribute('data-scope'),
      newest?.querySelector('.chart-overall') !== null,
      overallLine.split(/[ML]/).filter((corner) => corner.trim() !== '').length,
    ]).toEqual(shown.chart);

    act(() => root.render(<History />));
    const badge = host.querySelector('.history-badge');
    expect([
      badge?.textContent,
      badge?.getAttribute('data-scope'),
      badge?.getAttribute('title'),
    ]).toEqual(shown.history);
  });
});
