import { describe, expect, test } from 'vitest';
import type { RoomLookup, RoomState } from '../../domain/protocol/attempt';
import { results, roomAttempt, roomRecord } from '../library/fixtures';
import { blockedNote, recentRooms, roomChip } from './roomEntry';

const room = roomAttempt().room;

const lookup = (reason: string | null, state: RoomState = 'open'): RoomLookup => ({
  room: { ...room, state },
  can_join: reason === null,
  reason,
});

describe('blockedNote', () => {
  test.each([
    [null, 'open', null],
    ['room_not_open', 'upcoming', { kind: 'opensAt', opensAt: Date.parse(room.opens_at) }],
    ['room_not_open', 'cancelled', { kind: 'cancelled' }],
    ['room_not_open', 'closed', { kind: 'closed' }],
    ['room_not_open', 'open', { kind: 'closed' }],
    ['not_invited', 'open', { kind: 'notInvited' }],
    ['rate_limited', 'upcoming', { kind: 'error', code: 'rate_limited' }],
  ] as const)('reason %j in a room %s', (reason, state, note) => {
    expect(blockedNote(lookup(reason, state))).toEqual(note);
  });
});

describe('recentRooms', () => {
  test('newest joined first, six at most', () => {
    const rooms = [3, 7, 1, 5, 2, 6, 4].map((n) =>
      roomRecord({ attempt: roomAttempt({ id: `a${n}` }), joinedAt: n * 1000 }),
    );
    expect(recentRooms({ practice: [], rooms }).map((r) => r.attemptId)).toEqual([
      'a7',
      'a6',
      'a5',
      'a4',
      'a3',
      'a2',
    ]);
  });
});

describe('roomChip', () => {
  test.each([
    ['running', roomAttempt({ status: 'in_progress', results: results() }), { kind: 'inProgress' }],
    [
      'marked',
      roomAttempt({ status: 'completed', results: results() }),
      { kind: 'band', band: 6.5 },
    ],
    ['waiting for release', roomAttempt({ status: 'submitted' }), { kind: 'awaiting' }],
    [
      'Writing still assessed',
      roomAttempt({ status: 'submitted', results: results({ overall: { band: null } }) }),
      { kind: 'awaiting' },
    ],
  ])('%s', (_, attempt, chip) => {
    expect(roomChip(roomRecord({ attempt }))).toEqual(chip);
  });
});
