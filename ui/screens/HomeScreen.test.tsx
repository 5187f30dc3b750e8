// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { installDomRoot, pressKey } from '../widgets/testing/domRoot';
import { beforeEach, describe, expect, test } from 'vitest';
import { practice, score } from '../library/fixtures';
import { libraryStore } from '../library/store';
import type { Library, PracticeAttempt } from '../library/types';
import { routeStore } from '../state/route';
import Home from './HomeScreen';
import { en } from '../i18n/catalogues/en';
import { centreReachStore, UNKNOWN_REACH } from '../centre/reach';
import { centreSessionStore } from '../centre/session';
import { fmt, roomTime } from '../i18n/format';

let host: HTMLDivElement;
let root: Root;

installDomRoot((h, r) => {
  host = h;
  root = r;
});

const SESSION = { base: 'https://c/', token: 't', centreName: '', candidateName: '' };

beforeEach(() => {
  routeStore.set({ screen: 'home' });
  centreSessionStore.set(null);
  centreReachStore.set(UNKNOWN_REACH);
});

function show(library: Library) {
  libraryStore.set(library);
  act(() => root.render(<Home />));
}

const click = (element: Element | null | undefined) =>
  act(() => element?.dispatchEvent(new MouseEvent('click', { bubbles: true })));

const finished = (id: string, createdAt: number, listening: number, reading: number) =>
  practice({
    id,
    createdAt,
    status: 'submitted',
    sections: ['listening', 'reading'],
    scores: { listening: score(30, listening), reading: score(28, reading) },
  });

const running: PracticeAttempt = practice({
  id: 'running',
  createdAt: Date.UTC(2026, 11, 13, 9),
  clocks: { listening: { startedAt: 1, deadline: null, submittedAt: 2 } },
});

describe('Home', () => {
  test('a new candidate sees the empty states and no unfinished attempt', () => {
    show({ practice: [], rooms: [] });
    expect(host.querySelector('h1')?.textContent).toMatch(/^Good (morning|afternoon|evening)\.$/);
    expect(host.querySelector('.home-resume')).toBeNull();
    expect(host.querySelector('.home-latest')?.textContent).toContain(
      'Your first mock exam starts here.',
    );
    expect(host.querySelector('.home-progress')?.textContent).toContain(
      'Finish a test and your bands appear here, section by section.',
    );
    expect(host.querySelector('.progress-chart')).toBeNull();
  });

  test('a finished test without a band to draw (Writing alone, not assessed) keeps the empty text', () => {
    show({
      practice: [
        practice({
          id: 'writing-only',
          status: 'submitted',
          sections: ['writing'],
          writing: {
            task1: { status: 'not_assessed', band: null, words: 160, prompt: 'Chart', text: 'x' },
            task2: { status: 'not_assessed', band: null, words: 260, prompt: 'Essay', text: 'y' },
          },
        }),
      ],
      rooms: [],
    });
    expect(host.querySelector('.home-progress')?.textContent).toContain(
      'Finish a test and your bands appear here, section by section.',
    );
    expect(host.querySelector('.progress-chart')).toBeNull();
  });

  test('an attempt in progress is offered with its next section and continues on the sitting screen', () => {
    show({ practice: [running], rooms: [] });
    const row = host.querySelector('.resume-row');
    expect(row?.textContent).toContain('Academic Practice Test 1 — Reading next');
    click(row?.querySelector('button'));
    expect(routeStore.get()).toEqual({ screen: 'sitting', kind: 'practice', id: 'running' });
  });

  test('the latest finished test shows its band and opens its results; the chart has a point per test', () => {
    show({
      practice: [
        finished('older', Date.UTC(2026, 11, 1, 9), 6, 6),
        finished('newest', Date.UTC(2026, 11, 10, 9), 7.5, 7),
        running,
      ],
      rooms: [],
    });
    const latest = host.querySelector('.home-latest');
    expect(latest?.textContent).toContain('Your latest result');
    // 7.5 and 7 average 7.25, which rounds to 7.5: a good user.
    expect(latest?.querySelector('.home-descriptor')?.textContent).toBe('Good user');
    expect(
      [...(latest?.querySelectorAll('.section-band-value') ?? [])].map((e) => e.textContent),
    ).toEqual(['7.5', '7.0']);
    expect(host.querySelectorAll('.chart-point')).toHaveLength(2);
    click(latest?.querySelector(':scope > .button'));
    expect(routeStore.get()).toEqual({ screen: 'results', kind: 'practice', id: 'newest' });
    click(host.querySelector('.chart-point[data-id="older"] .chart-date'));
    expect(routeStore.get()).toEqual({ screen: 'results', kind: 'practice', id: 'older' });
  });

  // The latest result over the three states of the link to the centre: the dots and the spinner
  // only while the examiner has the Writing; otherwise the dash and the reason.
  const SINCE = Date.now();
  const since = { time: roomTime(SINCE, Date.now(), 'en') };
  test.each([
    [
      'the centre answering: a pending dial and the spinner',
      { connected: true, unreachableSince: null },
      {
        descriptor: en.results.pendingOverall,
        pendingDial: true,
        dial: '\u2026',
        line: en.home.lastPending,
        spinner: true,
        bands: ['7.0', '6.5', '\u2026'],
      },
    ],
    [
      'the centre silent: since when, no dots',
      { connected: true, unreachableSince: SINCE },
      {
        descriptor: en.results.noOverallUnreachable,
        pendingDial: false,
        dial: '\u2014',
        line: fmt(en.results.writingUnreachable, since),
        spinner: false,
        bands: ['7.0', '6.5', '\u2014'],
      },
    ],
    [
      'not connected: not sent, no dots',
      { connected: false, unreachableSince: null },
      {
        descriptor: en.results.noOverallDisconnected,
        pendingDial: false,
        dial: '\u2014',
        line: en.results.writingDisconnected,
        spinner: false,
        bands: ['7.0', '6.5', '\u2014'],
      },
    ],
  ])('Writing handed in for assessment, %s', (_name, link, expected) => {
    act(() => {
      centreSessionStore.set(link.connected ? SESSION : null);
      centreReachStore.set({ answeredAt: null, unreachableSince: link.unreachableSince });
    });
    const task = { words: 260, prompt: 'p', text: 't', status: 'assessing', band: null } as const;
    show({
      practice: [
        practice({
          id: 'assessing',
          status: 'submitted',
          scores: { listening: score(30, 7), reading: score(28, 6.5) },
          writing: { task1: { ...task, words: 160 }, task2: task },
        }),
      ],
      rooms: [],
    });
    const latest = host.querySelector('.home-latest');
    expect({
      descriptor: latest?.querySelector('.home-descriptor')?.textContent,
      pendingDial: latest?.querySelector('[data-pending="true"]') !== null,
      dial: latest?.querySelector('.dial-value')?.textContent,
      line: latest?.querySelector('.home-pending')?.textContent,
      spinner: latest?.querySelector('.spinner') !== null,
      bands: [...(latest?.querySelectorAll('.section-band-value') ?? [])].map((e) => e.textContent),
    }).toEqual(expected);
  });

  const notAssessed = (id: string, createdAt: number) =>
    practice({
      id,
      createdAt,
      status: 'submitted',
      scores: { listening: score(30, 7), reading: score(28, 6.5) },
      writing: {
        task1: { words: 160, prompt: 'p', text: 't', status: 'not_assessed', band: null },
        task2: { words: 260, prompt: 'p', text: 't', status: 'not_assessed', band: null },
      },
    });

  test('Writing handed in without a centre is never shown as being assessed', () => {
    show({ practice: [notAssessed('a', 1)], rooms: [] });
    const latest = host.querySelector('.home-latest');
    expect(latest?.querySelector('.home-descriptor')?.textContent).toBe(
      en.results.noOverallNotAssessed,
    );
    expect(latest?.querySelector('[data-pending="true"]')).toBeNull();
    expect(latest?.querySelector('.dial-value')?.textContent).toBe('\u2014');
    expect(latest?.querySelector('.home-pending')?.textContent).toBe(en.results.writingNotAssessed);
    expect(latest?.querySelector('.spinner')).toBeNull();
    expect(
      [...(latest?.querySelectorAll('.section-band-value') ?? [])].map((e) => e.textContent),
    ).toEqual(['7.0', '6.5', '\u2014']);
    expect(host.textContent).not.toContain(en.results.assessNow);
  });

  test('once connected, several tests waiting are offered for assessment in one go', () => {
    act(() =>
      centreSessionStore.set({ base: 'https://c/', token: 't', centreName: '', candidateName: '' }),
    );
    show({ practice: [notAssessed('a', 1)], rooms: [] });
    expect(host.textContent).not.toContain('Assess the Writing of');
    show({ practice: [notAssessed('a', 1), notAssessed('b', 2)], rooms: [] });
    expect(host.textContent).toContain('Assess the Writing of 2 earlier tests');
    act(() => centreSessionStore.set(null));
    expect(host.textContent).not.toContain('Assess the Writing of');
  });

  const cells = () => [...host.querySelectorAll<HTMLInputElement>('.home-join .room-entry-cell')];
  const typeInto = (input: HTMLInputElement | undefined, content: string) => {
    const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
    act(() => {
      setter?.call(input, content);
      input?.dispatchEvent(new Event('input', { bubbles: true }));
    });
  };

  test.each([
    ['482', true, null],
    ['4827', false, 'KL-4827'],
    ['48a27', false, 'KL-4827'],
  ])('typing %j into the room code: disabled %s, goes to %s', (typed, disabled, code) => {
    show({ practice: [], rooms: [] });
    // Each key lands in the focused cell, as in the window.
    for (const key of typed) {
      const focused = cells().indexOf(document.activeElement as HTMLInputElement);
      typeInto(cells()[Math.max(focused, 0)], key);
    }
    const submit = host.querySelector<HTMLButtonElement>('.home-join button[type="submit"]');
    expect(submit?.disabled).toBe(disabled);
    act(() => submit?.click());
    expect(routeStore.get()).toEqual(code ? { screen: 'room', code } : { screen: 'home' });
  });

  test('the join card’s entry is the paper one; Enter in a cell finds the room', () => {
    show({ practice: [], rooms: [] });
    expect(host.querySelector('.home-join [role="group"]')?.className).toContain('tone-paper');
    const event = new Event('paste', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'clipboardData', { value: { getData: () => 'KL-4827' } });
    act(() => {
      cells()[0]?.dispatchEvent(event);
    });
    const last = cells()[3];
    if (!last) throw new Error('the entry has no fourth cell');
    pressKey(last, { key: 'Enter' });
    expect(routeStore.get()).toEqual({ screen: 'room', code: 'KL-4827' });
  });
});
