// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { installDomRoot } from '../widgets/testing/domRoot';
import { en } from '../i18n/catalogues/en';
import { results, roomAttempt, roomRecord } from '../library/fixtures';
import { libraryStore, upsertRoomAttempt } from '../library/store';
import type { RoomAttempt } from '../../domain/protocol/attempt';
import { routeStore } from '../state/route';
import ResultsScreen, { ROOM_REFRESH_MS } from './ResultsScreen';
import { centreReachStore, UNKNOWN_REACH } from '../centre/reach';
import { centreSessionStore } from '../centre/session';
import { fmt, roomTime } from '../i18n/format';
import { practice, score } from '../library/fixtures';
import type { PracticeAttempt, WritingTaskRecord } from '../library/types';

const rooms = vi.hoisted(() => ({ refreshAttempt: vi.fn() }));
vi.mock('../room/rooms', () => rooms);

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

const SESSION = { base: 'https://c/', token: 't', centreName: '', candidateName: '' };

beforeEach(() => {
  centreSessionStore.set(null);
  centreReachStore.set(UNKNOWN_REACH);
  vi.useFakeTimers();
  rooms.refreshAttempt.mockReset();
  rooms.refreshAttempt.mockResolvedValue({ ok: false, error: { code: 'network' } });
});
afterEach(() => vi.useRealTimers());

function show(attempt: RoomAttempt): void {
  libraryStore.set({ practice: [], rooms: [roomRecord({ attempt })] });
  routeStore.set({ screen: 'results', kind: 'room', id: attempt.id });
  act(() => root.render(<ResultsScreen />));
}

const checkNow = () =>
  [...host.querySelectorAll('button')].find((b) => b.textContent === en.results.checkAgain);

describe('a room attempt on the results screen', () => {
  test.each([
    ['on_submit', en.results.waitingRelease.on_submit],
    ['manual', en.results.waitingRelease.manual],
  ] as const)('waits for release (%s) and asks the centre every 6 s', async (release, line) => {
    const base = roomAttempt({ status: 'submitted' });
    show({ ...base, room: { ...base.room, release } });
    expect(host.textContent).toContain(line);
    expect(rooms.refreshAttempt).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTime(ROOM_REFRESH_MS * 3));
    expect(rooms.refreshAttempt).toHaveBeenCalledTimes(4);

    // Released results replace the card and the asking stops.
    act(() =>
      upsertRoomAttempt('https://centre.example/', {
        ...base,
        status: 'completed',
        results: results(),
      }),
    );
    expect(host.textContent).not.toContain(line);
    expect(host.textContent).toContain('6.5');
    await act(async () => vi.advanceTimersByTime(ROOM_REFRESH_MS * 3));
    expect(rooms.refreshAttempt).toHaveBeenCalledTimes(4);
  });

  test('Check now asks at once and is busy while it runs', async () => {
    let answer: (value: unknown) => void = () => undefined;
    show(roomAttempt({ status: 'submitted' }));
    rooms.refreshAttempt.mockImplementationOnce(() => new Promise((r) => (answer = r)));
    act(() => checkNow()?.click());
    expect(rooms.refreshAttempt).toHaveBeenCalledTimes(2);
    expect(checkNow()?.disabled).toBe(true);
    await act(async () => answer({ ok: true }));
    expect(checkNow()?.disabled).toBe(false);
  });

  test('Writing still being assessed keeps asking; complete results do not', async () => {
    const pending = results({
      overall: { band: null },
      writing: { band: null, pending: true },
    });
    act(() => centreSessionStore.set(SESSION));
    show(roomAttempt({ status: 'submitted', results: pending }));
    expect(host.textContent).toContain(en.results.writingPending);
    await act(async () => vi.advanceTimersByTime(ROOM_REFRESH_MS));
    expect(rooms.refreshAttempt).toHaveBeenCalledTimes(2);

    show(roomAttempt({ status: 'completed', results: results() }));
    const before = rooms.refreshAttempt.mock.calls.length;
    await act(async () => vi.advanceTimersByTime(ROOM_REFRESH_MS * 2));
    expect(rooms.refreshAttempt.mock.calls.length).toBe(before);
  });
});

describe('a practice attempt whose Writing has no band yet', () => {
  const SINCE = Date.now();
  const since = { time: roomTime(SINCE, Date.now(), 'en') };
  const r = en.results;

  function showPractice(task2: WritingTaskRecord, tab?: 'writing'): void {
    const attempt: PracticeAttempt = practice({
      id: 'p1',
      status: 'submitted',
      scores: { listening: score(30, 7), reading: score(27, 6.5) },
      writing: {
        task1: { words: 160, prompt: 'p', text: 'One.', status: 'done', band: 6 },
        task2,
      },
    });
    libraryStore.set({ practice: [attempt], rooms: [] });
    routeStore.set({ screen: 'results', kind: 'practice', id: 'p1', ...(tab ? { tab } : {}) });
    act(() => root.render(<div />));
    act(() => root.render(<ResultsScreen />));
  }
  const task = (status: WritingTaskRecord['status'], error?: string): WritingTaskRecord => ({
    words: 260,
    prompt: 'p',
    text: 'Two.',
    status,
    band: null,
    ...(error ? { error } : {}),
  });
  const text = (selector: string) => host.querySelector(selector)?.textContent ?? null;
  const task2Text = (selector: string) =>
    host.querySelector(`.results-task:last-of-type ${selector}`)?.textContent ?? null;
  const setLink = (connected: boolean, unreachableSince: number | null) =>
    act(() => {
      centreSessionStore.set(connected ? SESSION : null);
      centreReachStore.set({ answeredAt: null, unreachableSince });
    });

  // The hero's chip, the Writing tile's band and line, and Task 2's card, by task and link.
  test.each<[string, WritingTaskRecord, [boolean, number | null], Record<string, unknown>]>([
    [
      'with the examiner, the centre answering: the dots',
      task('assessing'),
      [true, null],
      {
        chip: r.writingPending,
        tile: '\u2026',
        tileLine: r.writingPending,
        spinner: true,
        status: r.taskStatus.assessing,
        dots: true,
        settings: false,
      },
    ],
    [
      'waiting to be sent to a silent centre: since when, no dots',
      task('pending'),
      [true, SINCE],
      {
        chip: fmt(r.writingUnreachable, since),
        tile: '\u2014',
        tileLine: fmt(r.writingUnreachable, since),
        spinner: false,
        status: fmt(r.taskUnreachable.pending, since),
        dots: false,
        settings: false,
      },
    ],
    [
      'with the examiner, not connected: not sent, the way to Settings',
      task('assessing'),
      [false, null],
      {
        chip: r.writingDisconnected,
        tile: '\u2014',
        tileLine: r.writingDisconnected,
        spinner: false,
        status: r.taskDisconnected,
        dots: false,
        settings: true,
      },
    ],
    [
      'handed in without a centre',
      task('not_assessed'),
      [false, null],
      {
        chip: r.writingNotAssessed,
        tile: '\u2014',
        tileLine: r.writingNotAssessed,
        spinner: false,
        status: r.taskStatus.not_assessed,
        dots: false,
        settings: false,
      },
    ],
    [
      'an assessment that failed: no "•••", the dash and the reason',
      task('failed', 'assessment_failed'),
      [true, null],
      {
        chip: r.writingFailed,
        tile: '\u2014',
        tileLine: r.writingFailed,
        spinner: false,
        status: r.taskStatus.failed,
        dots: false,
        settings: false,
      },
    ],
  ])('%s', (_name, task2, [connected, unreachableSince], expected) => {
    setLink(connected, unreachableSince);
    showPractice(task2);
    const overview = {
      chip: text('.results-hero [data-standing]'),
      tile: text('.results-tile[data-section="writing"] .results-tile-band'),
      tileLine: text('.results-tile[data-section="writing"] .results-tile-line'),
      spinner: host.querySelector('.spinner') !== null,
    };
    showPractice(task2, 'writing');
    const card = host.querySelector('.results-task:last-of-type');
    expect({
      ...overview,
      status: card?.querySelector('.results-task-status')?.textContent,
      dots: card?.querySelector('.results-working') !== null,
      settings: [...(card?.querySelectorAll('button') ?? [])].some(
        (b) => b.textContent === r.openSettings,
      ),
    }).toEqual(expected);
    expect(host.textContent).not.toContain('\u2022');
  });

  test('an assessment stopped at a disconnect never says "not connected" once connected again', () => {
    setLink(false, null);
    showPractice(task('failed', 'not_connected'), 'writing');
    expect(task2Text('.results-task-status')).toBe(r.taskDisconnected);
    setLink(true, null);
    expect(task2Text('.results-task-status')).toBe(r.taskStatus.failed);
    expect(host.textContent).not.toContain(en.errors.not_connected);
    expect(task2Text('.results-task-error')).toBe(r.stoppedByDisconnect);
    expect(
      [...host.querySelectorAll('.results-task:last-of-type button')].some(
        (b) => b.textContent === r.retry,
      ),
    ).toBe(true);
  });

  test('a task left waiting by a disconnect says so, and what it says follows the connection', () => {
    setLink(false, null);
    showPractice(task('pending'), 'writing');
    expect(task2Text('.results-task-status')).toBe(r.taskDisconnected);
    setLink(true, SINCE);
    expect(task2Text('.results-task-status')).toBe(fmt(r.taskUnreachable.pending, since));
    setLink(true, null);
    expect(task2Text('.results-task-status')).toBe(r.taskStatus.pending);
    expect(host.querySelector('.results-task:last-of-type .results-working')).not.toBeNull();
  });
});
