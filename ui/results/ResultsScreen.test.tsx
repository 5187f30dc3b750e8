// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { installDomRoot } from '../widgets/testing/domRoot';
import { en } from '../i18n/catalogues/en';
import { results, roomAttempt, roomRecord } from '../library/fixtures';
import { libraryStore, upsertRoomAttempt } from '../library/store';
import type { RoomAttempt } from '../centre/attempt';
import { routeStore } from '../state/route';
import ResultsScreen, { ROOM_REFRESH_MS } from './ResultsScreen';

const rooms = vi.hoisted(() => ({ refreshAttempt: vi.fn() }));
vi.mock('../room/rooms', () => rooms);

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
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
