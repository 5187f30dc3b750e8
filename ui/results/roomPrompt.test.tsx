// @vitest-environment jsdom
// A room attempt's Writing report shows the task's prompt from the content this computer received
// when the section was opened here; without that content it shows none.
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { ResultWriting } from '../../domain/protocol/attempt';
import { centreReachStore, UNKNOWN_REACH } from '../centre/reach';
import { centreSessionStore } from '../centre/session';
import { results, roomAttempt, roomRecord, work } from '../library/fixtures';
import { libraryStore } from '../library/store';
import type { RoomRecord } from '../library/types';
import { routeStore } from '../state/route';
import { installDomRoot } from '../widgets/testing/domRoot';
import ResultsScreen from './ResultsScreen';

const rooms = vi.hoisted(() => ({ refreshAttempt: vi.fn() }));
vi.mock('../room/rooms', () => rooms);

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
  centreSessionStore.set(null);
  centreReachStore.set(UNKNOWN_REACH);
  vi.useFakeTimers();
  rooms.refreshAttempt.mockReset();
  rooms.refreshAttempt.mockResolvedValue({ ok: false, error: { code: 'network' } });
});
afterEach(() => vi.useRealTimers());

const assessed = (count: number) => ({
  status: 'done',
  band: 6,
  result: {
    overall: { band: 6 },
    word_count: { count, minimum: 250 },
    created_at: '2026-03-02T12:00:00Z',
  },
  error_code: null,
});
const writing: ResultWriting = {
  band: 6,
  pending: false,
  task1: assessed(170),
  task2: assessed(281),
};
const content = {
  writing: {
    tasks: [
      {
        number: 1,
        kind: 'task1',
        prompt:
          'You should spend about 20 minutes on this task.\n\nThe chart shows how often people visited museums.',
      },
      { number: 2, kind: 'task2', prompt: 'Should cities build more parks?' },
    ],
  },
} as RoomRecord['content'];

describe('the Writing report of a room attempt', () => {
  test.each<[string, RoomRecord['content'] | undefined, string[]]>([
    [
      'the content received here gives each task its prompt, without its instructions',
      content,
      ['The chart shows how often people visited museums.', 'Should cities build more parks?'],
    ],
    ['sat on another computer: no content, no prompt', undefined, []],
  ])('%s', (_name, received, prompts) => {
    const attempt = roomAttempt({ status: 'graded', results: results({ writing }) });
    libraryStore.set({
      practice: [],
      rooms: [
        roomRecord({
          attempt,
          work: { writing: work({ '1': 'Museums grew.', '2': 'Parks help.' }) },
          ...(received ? { content: received } : {}),
        }),
      ],
    });
    routeStore.set({ screen: 'results', kind: 'room', id: attempt.id, tab: 'writing' });
    act(() => root.render(<ResultsScreen />));
    expect(host.querySelectorAll('.writing-report')).toHaveLength(2);
    expect([...host.querySelectorAll('.report-prompt')].map((p) => p.textContent)).toEqual(prompts);
  });
});
