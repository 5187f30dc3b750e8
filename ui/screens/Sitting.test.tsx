// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { installDomRoot } from '../widgets/testing/domRoot';
import { beforeAll, beforeEach, describe, expect, test, vi } from 'vitest';
import { en } from '../i18n/catalogues/en';
import { EMPTY_LIBRARY } from '../library/document';
import { practice } from '../library/fixtures';
import { libraryStore, upsertPractice } from '../library/store';
import type { PracticeAttempt, SectionClock } from '../library/types';
import { mediaProgressStore } from '../exam/examState';
import { routeStore } from '../state/route';
import { practiceTest } from '../practice/builtin/catalogue';
import Sitting from './Sitting';
import { roomAttempt, roomRecord } from '../library/fixtures';
import type { AttemptSection, RoomAttempt } from '../../domain/protocol/attempt';
import { upsertRoomAttempt } from '../library/store';

const rooms = vi.hoisted(() => ({
  refreshAttempt: vi.fn(async () => ({ ok: false, error: { code: 'network' } })),
  startRoomSection: vi.fn(),
  submitRoomAttempt: vi.fn(),
}));
vi.mock('../room/rooms', () => rooms);

let host: HTMLDivElement;
let root: Root;
const ID = '3b6f0a52-8c1e-4d6b-9a57-2f1d4c8e9b10';
const begun: SectionClock = { startedAt: 1, deadline: null };
const done: SectionClock = { startedAt: 1, deadline: null, submittedAt: 2 };

installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeAll(() => {
  // The sound check owns an audio element; nothing is played in these cases.
  vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => undefined);
  vi.spyOn(HTMLMediaElement.prototype, 'pause').mockImplementation(() => undefined);
});

beforeEach(() => {
  libraryStore.set(EMPTY_LIBRARY);
});

function show(overrides: Partial<PracticeAttempt>): void {
  upsertPractice(practice({ id: ID, ...overrides }));
  routeStore.set({ screen: 'sitting', kind: 'practice', id: ID });
  act(() => root.render(<Sitting />));
}

const text = (): string => host.textContent ?? '';
const buttons = (): HTMLButtonElement[] => [...host.querySelectorAll('button')];
const button = (label: string): HTMLButtonElement | undefined =>
  buttons().find((b) => b.textContent?.trim() === label);
const stepLines = (): string[] =>
  [...host.querySelectorAll('.sitting-step[data-section] .sitting-step-line')].map(
    (line) => line.textContent ?? '',
  );

describe('sitting screen for practice', () => {
  test('relaxed Listening alone: one step, 1 of 1, the sound check, no whole hand-in', () => {
    show({ sections: ['listening'], conditions: 'relaxed' });
    expect(text()).toContain('Practice · Relaxed practice');
    expect(stepLines()).toEqual(['24 min']);
    expect(text()).toContain('Section 1 of 1');
    expect(text()).toContain('At the end you have 2 minutes to check your answers.');
    expect(text()).toContain(en.sitting.soundTitle);
    expect(button('Start Listening')?.disabled).toBe(true);
    expect(button('Hand in the whole test')).toBeUndefined();
    // Ticking the sound check enables the start.
    const tick = host.querySelector<HTMLInputElement>('input[type="checkbox"]');
    act(() => tick?.click());
    expect(button('Start Listening')?.disabled).toBe(false);
  });

  test('re-entering during Listening offers Continue, without the sound check', () => {
    show({
      clocks: { listening: begun },
      work: { listening: { answers: { '1': 'a', '2': ' ' }, flags: [], highlights: {} } },
    });
    expect(button('Continue Listening')?.disabled).toBe(false);
    expect(text()).not.toContain(en.sitting.soundTitle);
    expect(stepLines()).toEqual(['In progress · 1 answered', '60 min', '60 min']);
    expect(host.querySelector('[aria-current="step"]')?.getAttribute('data-section')).toBe(
      'listening',
    );
  });

  test('a Start that fails says so and gives the button back', async () => {
    const entry = practiceTest('academic-1');
    if (!entry) throw new Error('the built-in test is missing');
    const load = vi.spyOn(entry, 'load').mockRejectedValue(new Error('chunk failed'));
    show({ clocks: { listening: begun } });
    // The screen's own preparation of the section fails quietly; Start meets the failure.
    const prepared = load.mock.calls.length;
    await act(async () => {
      button('Continue Listening')?.click();
      await Promise.resolve();
    });
    expect(load).toHaveBeenCalledTimes(prepared + 1);
    expect(host.querySelector('[role="alert"]')?.textContent).toBe(en.sitting.startFailed);
    expect(button('Continue Listening')?.disabled).toBe(false);
    load.mockRestore();
  });

  test('after Listening: Reading next, a Writing step never counts answers, whole hand-in offered', () => {
    show({
      clocks: { listening: done, reading: begun, writing: begun },
      work: {
        listening: { answers: { '1': 'a' }, flags: [], highlights: {} },
        writing: { answers: { '1': 'An essay' }, flags: [], highlights: {} },
      },
    });
    expect(stepLines()).toEqual(['Handed in · 1 answered', 'In progress', 'In progress']);
    expect(text()).toContain('Section 2 of 3');
    expect(text()).toContain(en.sections.reading.detail);
    expect(button('Continue Reading')).toBeDefined();
    act(() => button('Hand in the whole test')?.click());
    const dialog = host.querySelector('[role="dialog"]');
    expect(dialog?.textContent).toContain(en.sitting.handInAllConfirm);
    expect(document.activeElement?.textContent).toBe('Keep working');
    act(() => button('Keep working')?.click());
    expect(host.querySelector('[role="dialog"]')).toBeNull();
  });

  test('a finished attempt goes straight to its results', () => {
    show({ status: 'submitted', clocks: { listening: done, reading: done, writing: done } });
    expect(routeStore.get()).toEqual({ screen: 'results', kind: 'practice', id: ID });
  });

  test.each<[string, { done: number; total: number } | null, string[]]>([
    ['nothing being prepared', null, []],
    ['preparing without media', { done: 0, total: 0 }, ['Preparing the section…']],
    [
      'downloading',
      { done: 2, total: 4 },
      ['Preparing the section…', 'Downloading the audio: 2 of 4'],
    ],
  ])('preparing notice: %s', (_, progress, lines) => {
    show({});
    act(() => mediaProgressStore.set(progress));
    const notice = host.querySelector('[role="status"]');
    expect(
      notice ? [...notice.querySelectorAll('span:not(.spinner)')].map((s) => s.textContent) : [],
    ).toEqual(lines);
    act(() => mediaProgressStore.set(null));
  });

  test('Back to home leaves the screen', () => {
    show({});
    act(() => button(en.sitting.leave)?.click());
    expect(routeStore.get()).toEqual({ screen: 'home' });
  });
});

describe('sitting screen for a room', () => {
  const sections = (...states: AttemptSection['state'][]): AttemptSection[] =>
    (['listening', 'reading', 'writing'] as const).map((section, i) => ({
      section,
      state: states[i] ?? 'not_started',
      minutes: section === 'listening' ? 30 : 60,
      review_minutes: section === 'listening' ? 2 : 0,
      answered: section === 'reading' ? 12 : section === 'writing' ? 2 : 0,
    }));

  function showRoom(attempt: RoomAttempt): void {
    libraryStore.set({ practice: [], rooms: [roomRecord({ attempt })] });
    routeStore.set({ screen: 'sitting', kind: 'room', id: attempt.id });
    act(() => root.render(<Sitting />));
  }

  test('the ticket follows the centre: code, minutes with review, answered counts', () => {
    showRoom(roomAttempt({ sections: sections('submitted', 'in_progress', 'in_progress') }));
    expect(text()).toContain('Mock Room · KL-4827');
    expect(text()).toContain('Timur Rashidov');
    expect(stepLines()).toEqual(['Handed in', 'In progress · 12 answered', 'In progress']);
    expect(text()).toContain(en.sitting.rules);
    expect(button('Continue Reading')).toBeDefined();
    // A room offers the whole hand-in at once and no way back home.
    expect(button('Hand in the whole test')).toBeDefined();
    expect(button(en.sitting.leave)).toBeUndefined();
    expect(rooms.refreshAttempt).toHaveBeenCalledWith('att-4827-001');
  });

  test('Listening before it starts reads 32 min', () => {
    showRoom(roomAttempt({ sections: sections() }));
    expect(stepLines()[0]).toBe('32 min');
    expect(text()).toContain(en.sitting.soundTitle);
  });

  test('a refused start shows the centre’s reason and gives the button back', async () => {
    rooms.startRoomSection.mockResolvedValueOnce({
      ok: false,
      error: { code: 'section_order', message: '', status: 409 },
    });
    showRoom(roomAttempt({ sections: sections('submitted', 'in_progress') }));
    await act(async () => {
      button('Continue Reading')?.click();
      await Promise.resolve();
    });
    expect(rooms.startRoomSection).toHaveBeenCalledWith('att-4827-001', 'reading');
    expect(host.querySelector('[role="alert"]')?.textContent).toBe('Finish the sections in order.');
    expect(button('Continue Reading')?.disabled).toBe(false);
  });

  test('a refused whole hand-in shows why; an accepted one leads to the results', async () => {
    rooms.submitRoomAttempt.mockResolvedValueOnce({
      ok: false,
      error: { code: 'network', message: '', status: 0 },
    });
    showRoom(roomAttempt({ sections: sections('in_progress') }));
    act(() => button('Hand in the whole test')?.click());
    await act(async () => {
      [...host.querySelectorAll('[role="dialog"] button')]
        .find((b) => b.textContent === 'Hand in the whole test')
        ?.dispatchEvent(new MouseEvent('click', { bubbles: true }));
      await Promise.resolve();
    });
    expect(host.querySelector('[role="alert"]')?.textContent).toBe(en.errors.network);
    act(() => upsertRoomAttempt('https://centre.example/', roomAttempt({ status: 'submitted' })));
    expect(routeStore.get()).toEqual({ screen: 'results', kind: 'room', id: 'att-4827-001' });
  });

  test('without the record yet only a spinner shows', () => {
    routeStore.set({ screen: 'sitting', kind: 'room', id: 'unknown' });
    act(() => root.render(<Sitting />));
    expect(host.querySelector('.spinner')).not.toBeNull();
    expect(host.querySelector('.sitting-ticket')).toBeNull();
  });
});
