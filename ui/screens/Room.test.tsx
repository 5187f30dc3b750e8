// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import type { RoomAttempt, RoomInfo, RoomLookup } from '../../domain/protocol/attempt';
import type { CentreResult } from '../centre/client';
import { centreSessionStore } from '../centre/session';
import { preferencesStore } from '../i18n/apply';
import { en } from '../i18n/catalogues/en';
import { ru } from '../i18n/catalogues/ru';
import { formatters } from '../i18n/format';
import { messagesStore } from '../i18n/messages';
import { DEFAULT_PREFERENCES } from '../i18n/preferences';
import { EMPTY_LIBRARY } from '../library/document';
import { results, roomAttempt, roomRecord } from '../library/fixtures';
import { libraryStore } from '../library/store';
import { joinRoom, lookupRoom } from '../room/rooms';
import { routeStore, type Route } from '../state/route';
import { installDomRoot } from '../widgets/testing/domRoot';
import Room from './Room';
import { waitingRoomStore } from './roomWaiting';

vi.mock('../room/rooms', () => ({ lookupRoom: vi.fn(), joinRoom: vi.fn() }));

const lookup = vi.mocked(lookupRoom);
const join = vi.mocked(joinRoom);

let host: HTMLDivElement;
let root: Root;

installDomRoot((h, r) => {
  host = h;
  root = r;
});

const ROOM: RoomInfo = roomAttempt().room;

const CONNECTED = {
  base: 'https://centre.example/',
  token: 't',
  centreName: '',
  candidateName: '',
};

const found = (data: Partial<RoomLookup> = {}): CentreResult<RoomLookup> => ({
  ok: true,
  data: { room: ROOM, attempt: null, can_join: true, reason: null, ...data },
});

const failed = (code: string): CentreResult<never> => ({
  ok: false,
  error: { code, message: '', status: 404 },
});

/** A lookup answer the test hands over when it chooses. */
function held<T>() {
  let resolve: (value: T) => void = () => undefined;
  const promise = new Promise<T>((r) => {
    resolve = r;
  });
  return { promise, resolve };
}

beforeEach(() => {
  lookup.mockReset();
  join.mockReset();
  libraryStore.set(EMPTY_LIBRARY);
  // Connected, with no name known: the lookups go to the (mocked) centre.
  centreSessionStore.set(CONNECTED);
  waitingRoomStore.set(null);
  preferencesStore.set({ ...DEFAULT_PREFERENCES, lang: 'en' });
  localStorage.clear();
  messagesStore.set({ lang: 'en', m: en, ...formatters('en') });
});

afterEach(() => {
  act(() => {
    centreSessionStore.set(null);
  });
});

async function show(route: Route) {
  routeStore.set(route);
  await act(async () => {
    root.render(<Room />);
    await Promise.resolve();
  });
}

async function go(route: Route) {
  await act(async () => {
    routeStore.set(route);
    await Promise.resolve();
  });
}

const text = () => host.textContent ?? '';
const button = (label: string) =>
  [...host.querySelectorAll('button')].find((b) => b.textContent?.trim() === label);
const cells = () => [...host.querySelectorAll<HTMLInputElement>('.room-entry-cell')];

function setValue(input: HTMLInputElement | null | undefined, content: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  act(() => {
    setter?.call(input, content);
    input?.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function typeDigits(digits: string) {
  for (const [i, digit] of [...digits].entries()) setValue(cells()[i], digit);
}

async function click(element: Element | undefined) {
  await act(async () => {
    element?.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await Promise.resolve();
  });
}

describe('the code entry page', () => {
  test('"Find the room" waits for four digits, then looks the code up', async () => {
    lookup.mockReturnValue(new Promise(() => undefined));
    await show({ screen: 'room' });
    expect(lookup).not.toHaveBeenCalled();
    expect(host.querySelector('.room-entry')?.className).toContain('tone-night');
    expect(document.activeElement).toBe(cells()[0]);
    expect(text()).toContain('Speaking is not part of the Mock Room.');
    typeDigits('482');
    expect(button('Find the room')?.disabled).toBe(true);
    typeDigits('4827');
    expect(button('Find the room')?.disabled).toBe(false);
    await click(button('Find the room'));
    expect(routeStore.get()).toEqual({ screen: 'room', code: 'KL-4827' });
    expect(lookup).toHaveBeenCalledWith('KL-4827');
    expect(text()).toContain('Looking for the room…');
  });

  test('a failed lookup comes back to the entry, marked invalid, with the reason; the same code can be tried again', async () => {
    lookup.mockResolvedValue(failed('room_not_found'));
    await show({ screen: 'room', code: 'kl 4827' });
    expect(lookup).toHaveBeenCalledWith('KL-4827');
    expect(host.querySelector('[role="alert"]')?.textContent).toBe(
      'No room has this code. Check the digits with your teacher.',
    );
    expect(host.querySelector('.room-entry')?.getAttribute('data-invalid')).toBe('true');
    expect(cells().map((c) => c.value)).toEqual(['', '', '', '']);
    typeDigits('4827');
    await click(button('Find the room'));
    expect(lookup).toHaveBeenCalledTimes(2);
  });

  test('Your rooms lists the newest six with their chips and looks a row up again', async () => {
    lookup.mockReturnValue(new Promise(() => undefined));
    const record = (n: number, attempt: RoomAttempt) =>
      roomRecord({
        attempt: { ...attempt, id: `a${n}`, room: { ...attempt.room, code: `KL-100${n}` } },
        joinedAt: n * 1000,
      });
    libraryStore.set({
      practice: [],
      rooms: [
        record(1, roomAttempt()),
        record(8, roomAttempt({ status: 'in_progress' })),
        record(7, roomAttempt({ status: 'completed', results: results() })),
        record(6, roomAttempt({ status: 'submitted' })),
        record(5, roomAttempt()),
        record(4, roomAttempt()),
        record(3, roomAttempt()),
      ],
    });
    await show({ screen: 'room' });
    const rows = [...host.querySelectorAll('.room-recent-row')];
    expect(rows.map((r) => r.querySelector('.room-badge')?.textContent)).toEqual([
      'KL-1008',
      'KL-1007',
      'KL-1006',
      'KL-1005',
      'KL-1004',
      'KL-1003',
    ]);
    expect(rows.slice(0, 3).map((r) => r.querySelector('.chip')?.textContent)).toEqual([
      'In progress',
      '6.5',
      'Awaiting results',
    ]);
    expect(rows[0]?.querySelector('.chip-accent')).not.toBeNull();
    expect(rows[0]?.querySelector('.room-recent-sub')?.textContent).toBe(
      'Academic Mock 3 · Open now',
    );
    await click(rows[1]);
    expect(routeStore.get()).toEqual({ screen: 'room', code: 'KL-1007' });
    expect(lookup).toHaveBeenCalledWith('KL-1007');
  });
});

describe('the lookup', () => {
  test('an answer for a code the screen has left is dropped', async () => {
    const first = held<CentreResult<RoomLookup>>();
    lookup.mockReturnValueOnce(first.promise).mockResolvedValueOnce(failed('room_not_found'));
    await show({ screen: 'room', code: 'KL-1111' });
    await go({ screen: 'room', code: 'KL-2222' });
    expect(host.querySelector('[role="alert"]')).not.toBeNull();
    await act(async () => {
      first.resolve(found());
      await Promise.resolve();
    });
    expect(host.querySelector('.room-ticket')).toBeNull();
    expect(text()).toContain('No room has this code.');
  });

  test('"Check now" keeps the lobby until the new answer replaces it; a new language looks up again', async () => {
    const upcoming = { ...ROOM, state: 'upcoming' as const };
    lookup.mockResolvedValueOnce(
      found({ room: upcoming, can_join: false, reason: 'room_not_open' }),
    );
    await show({ screen: 'room', code: 'KL-4827' });
    expect(text()).toContain('This room opens at');
    expect(button('Join the room')?.disabled).toBe(true);
    const again = held<CentreResult<RoomLookup>>();
    lookup.mockReturnValueOnce(again.promise);
    await click(button('Check now'));
    expect(lookup).toHaveBeenCalledTimes(2);
    expect(host.querySelector('.room-ticket')).not.toBeNull();
    expect(text()).not.toContain('Looking for the room…');
    await act(async () => {
      again.resolve(found());
      await Promise.resolve();
    });
    expect(host.querySelector('.room-blocked')).toBeNull();
    expect(button('Check now')).toBeUndefined();

    lookup.mockResolvedValueOnce(found());
    await act(async () => {
      messagesStore.set({ lang: 'ru', m: ru, ...formatters('ru') });
      await Promise.resolve();
    });
    expect(lookup).toHaveBeenCalledTimes(3);
    expect(text()).toContain(ru.room.join);
  });
});

describe('the lobby', () => {
  test('the ticket: sections with their minutes and counts, the Listening and release rules', async () => {
    lookup.mockResolvedValue(
      found({
        room: {
          ...ROOM,
          title: '',
          sections: [
            { section: 'listening', minutes: 30, review_minutes: 2, questions: 40 },
            { section: 'reading', minutes: 60, review_minutes: 0, questions: 40 },
            { section: 'writing', minutes: 60, review_minutes: 0, questions: 2 },
          ],
          listening_policy: { pause_allowed: true, replay_allowed: true },
          release: 'after_close',
        },
      }),
    );
    await show({ screen: 'room', code: 'KL-4827' });
    expect(host.querySelector('.room-badge-large')?.textContent).toBe('KL-4827');
    expect(host.querySelector('.room-state')?.textContent).toBe('Open now');
    expect(host.querySelector('.room-state-dot')?.hasAttribute('data-lit')).toBe(true);
    expect(host.querySelector('.room-ticket-title')?.textContent).toBe('Academic Mock 3');
    expect(
      [...host.querySelectorAll('.room-section')].map((s) => [
        s.querySelector('.room-section-number')?.textContent,
        s.querySelector('.room-section-name')?.textContent,
        s.querySelector('.room-section-line')?.textContent,
      ]),
    ).toEqual([
      ['1', 'Listening', '32 min · 40 questions'],
      ['2', 'Reading', '60 min · 40 questions'],
      ['3', 'Writing', '60 min · 2 tasks'],
    ]);
    expect([...host.querySelectorAll('.room-policies li')].map((l) => l.textContent)).toEqual([
      'You may pause the recording · You may replay a part',
      'Results when the room closes',
    ]);
  });

  test.each([
    ['closed', 'room_not_open', 'This room is closed.'],
    ['cancelled', 'room_not_open', 'This room was cancelled by your teacher.'],
    ['open', 'not_invited', en.room.notInvited],
    ['open', 'rate_limited', 'Too many attempts. Wait a minute and try again.'],
  ] as const)('room %s, refused for %s: %j and no "Check now"', async (state, reason, note) => {
    lookup.mockResolvedValue(found({ room: { ...ROOM, state }, can_join: false, reason }));
    await show({ screen: 'room', code: 'KL-4827' });
    expect(host.querySelector('.room-blocked')?.textContent).toBe(note);
    expect(button('Join the room')?.disabled).toBe(true);
    expect(button('Check now')).toBeUndefined();
  });

  test('already joined: the candidate, each section’s state, and "Continue the test"', async () => {
    const attempt = roomAttempt({
      sections: [
        { section: 'listening', state: 'submitted', minutes: 30, review_minutes: 2, answered: 40 },
        { section: 'reading', state: 'in_progress', minutes: 60, review_minutes: 0, answered: 3 },
        { section: 'writing', state: 'not_started', minutes: 60, review_minutes: 0, answered: 0 },
      ],
    });
    lookup.mockResolvedValue(found({ attempt }));
    await show({ screen: 'room', code: 'KL-4827' });
    const side = host.querySelector('.room-side');
    expect(side?.querySelector('.eyebrow')?.textContent).toBe('You are in this room');
    expect(side?.textContent).toContain('Timur Rashidov');
    expect(
      [...(side?.querySelectorAll('.room-progress li') ?? [])].map((li) => li.textContent),
    ).toEqual(['ListeningHanded in', 'ReadingIn progress', 'WritingNot started']);
    expect(button('Join the room')).toBeUndefined();
    await click(button('Continue the test'));
    expect(routeStore.get()).toEqual({ screen: 'sitting', kind: 'room', id: attempt.id });
  });

  test('a finished attempt offers its results', async () => {
    const attempt = roomAttempt({ status: 'completed', results: results() });
    lookup.mockResolvedValue(found({ attempt }));
    await show({ screen: 'room', code: 'KL-4827' });
    await click(button('See the results'));
    expect(routeStore.get()).toEqual({ screen: 'results', kind: 'room', id: attempt.id });
  });

  test('"Another code" goes back to the entry', async () => {
    lookup.mockResolvedValue(found());
    await show({ screen: 'room', code: 'KL-4827' });
    await click(button('Another code'));
    expect(routeStore.get()).toEqual({ screen: 'room' });
    expect(cells()).toHaveLength(4);
  });
});

describe('joining', () => {
  const nameField = () => host.querySelector<HTMLInputElement>('input[autocomplete="name"]');

  test('the name must be two letters; the interface language is stored as "auto"; the join opens the sitting', async () => {
    lookup.mockResolvedValue(found());
    const answer = held<CentreResult<RoomAttempt>>();
    join.mockReturnValue(answer.promise);
    await show({ screen: 'room', code: 'KL-4827' });
    expect(nameField()?.maxLength).toBe(150);
    expect(nameField()?.placeholder).toBe('Dilnoza Karimova');
    setValue(nameField(), ' D ');
    expect(button('Join the room')?.disabled).toBe(true);
    setValue(nameField(), '  Dilnoza Karimova ');
    // English is both the interface language and the chosen feedback language.
    expect(host.querySelector('[role="radio"][aria-checked="true"]')?.textContent).toBe('English');
    await click(button('Join the room'));
    expect(preferencesStore.get()).toMatchObject({
      candidateName: 'Dilnoza Karimova',
      feedbackLanguage: 'auto',
    });
    expect(join).toHaveBeenCalledWith('KL-4827', 'Dilnoza Karimova');
    const busy = [...host.querySelectorAll('button')].find((b) => b.textContent === 'Joining…');
    expect(busy?.disabled).toBe(true);
    expect(busy?.querySelector('.spinner')).not.toBeNull();
    await act(async () => {
      answer.resolve({ ok: true, data: roomAttempt({ id: 'att-new' }) });
      await Promise.resolve();
    });
    expect(routeStore.get()).toEqual({ screen: 'sitting', kind: 'room', id: 'att-new' });
  });

  test('a chosen feedback language is stored as itself; a known candidate joins without a name field', async () => {
    centreSessionStore.set({
      base: 'https://centre.example/',
      token: 't',
      centreName: 'Kestrel',
      candidateName: 'Aziz Nazarov',
    });
    lookup.mockResolvedValue(found());
    join.mockResolvedValue(failed('name_required'));
    await show({ screen: 'room', code: 'KL-4827' });
    expect(nameField()).toBeNull();
    expect(text()).toContain('Candidate: Aziz Nazarov');
    const russian = [...host.querySelectorAll('[role="radio"]')].find(
      (r) => r.textContent === 'Русский',
    );
    await click(russian);
    await click(button('Join the room'));
    expect(preferencesStore.get().feedbackLanguage).toBe('ru');
    expect(join).toHaveBeenCalledWith('KL-4827', '');
    expect(host.querySelector('.room-join-error')?.textContent).toBe(
      'Enter your full name for your teacher’s results.',
    );
    expect(button('Join the room')?.disabled).toBe(false);
    expect(host.querySelector('.room-ticket')).not.toBeNull();
  });

  test('without Writing there is no feedback choice', async () => {
    lookup.mockResolvedValue(
      found({ room: { ...ROOM, sections: ROOM.sections.filter((s) => s.section !== 'writing') } }),
    );
    await show({ screen: 'room', code: 'KL-4827' });
    expect(text()).not.toContain('Writing feedback in');
  });
});

describe('before this computer is connected to a centre', () => {
  beforeEach(() => {
    centreSessionStore.set(null);
  });

  test('a code typed on the home screen stays in its cells; nothing is looked up; the way is Settings', async () => {
    await show({ screen: 'room', code: 'KL-4827' });
    expect(lookup).not.toHaveBeenCalled();
    expect(cells().map((c) => c.value)).toEqual(['4', '8', '2', '7']);
    expect(button('Find the room')).toBeUndefined();
    expect(host.querySelector('.room-night-connect')?.textContent).toBe(en.room.notConnected);
    expect(host.querySelector('[role="alert"]')).toBeNull();

    await click(button('Connect in Settings'));
    expect(routeStore.get()).toEqual({ screen: 'settings' });
    expect(waitingRoomStore.get()).toBe('KL-4827');
  });

  test.each([
    ['5930', 'KL-5930'],
    ['59', null],
    ['', null],
  ])('from the empty entry, digits "%s" typed so far go along as %s', async (digits, kept) => {
    await show({ screen: 'room' });
    typeDigits(digits);
    await click(button('Connect in Settings'));
    expect(routeStore.get()).toEqual({ screen: 'settings' });
    expect(waitingRoomStore.get()).toBe(kept);
  });

  test('once connected, the kept code is looked up and no longer waits', async () => {
    lookup.mockResolvedValue(found());
    await show({ screen: 'room', code: 'KL-4827' });
    await click(button('Connect in Settings'));
    expect(waitingRoomStore.get()).toBe('KL-4827');

    await act(async () => {
      centreSessionStore.set(CONNECTED);
    });
    await go({ screen: 'room', code: 'KL-4827' });
    expect(lookup).toHaveBeenCalledWith('KL-4827');
    expect(waitingRoomStore.get()).toBeNull();
    expect(host.querySelector('.room-ticket')).not.toBeNull();
  });
});
