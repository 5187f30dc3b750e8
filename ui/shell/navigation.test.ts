import { describe, expect, test } from 'vitest';
import type { Library, PracticeAttempt, RoomRecord } from '../library/types';
import { NAV_ITEMS, finishedCount, isCurrent } from './navigation';

const practice = (status: string) => ({ id: status, status }) as unknown as PracticeAttempt;
const room = (status: string | undefined) =>
  ({
    attemptId: String(status),
    attempt: status === undefined ? undefined : { status },
  }) as unknown as RoomRecord;

describe('finished attempts badge', () => {
  test.each([
    ['an empty library', [], [], 0],
    ['practice in progress', [practice('in_progress')], [], 0],
    ['practice handed in', [practice('submitted'), practice('submitted')], [], 2],
    ['a room still running', [], [room('in_progress')], 0],
    ['rooms handed in or closed', [], [room('submitted'), room('expired')], 2],
    [
      'a mix',
      [practice('submitted'), practice('in_progress')],
      [room('completed'), room('in_progress')],
      2,
    ],
  ])('%s counts %i', (_name, p, r, count) => {
    const library: Library = { practice: p, rooms: r };
    expect(finishedCount(library)).toBe(count);
  });
});

describe('current navigation item', () => {
  test.each([
    ['home', 'home'],
    ['history', 'history'],
    ['results', 'history'],
    ['notebook', 'notebook'],
    ['about', 'about'],
    ['room', null],
    ['exam', null],
  ] as const)('on %s the current item is %s', (screen, key) => {
    const current = NAV_ITEMS.filter((item) => isCurrent(item, screen)).map((i) => i.key);
    expect(current).toEqual(key ? [key] : []);
  });
});
