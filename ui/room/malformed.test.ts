// A centre that answers well-formed HTTP with bodies the app cannot use: every room step gives
// `bad_answer`, nothing of the answer is stored, and the candidate's work stays as it was.
import { describe, expect, test } from 'vitest';
import type { CentreAnswer } from '../bridge/bridge';
import { BAD_ANSWER, centreApi } from '../centre/client';
import { createLibrary } from '../library/library';
import { roomRecord, work } from '../library/fixtures';
import { readLibrary } from '../library/read';
import { serialiseLibrary } from '../library/serialise';
import type { RoomAttempt } from '../../domain/protocol/attempt';
import {
  deepValue,
  FIXTURE_NOW,
  floodedHandIn,
  goodAttempt,
  goodLookup,
  goodPackage,
  goodStart,
} from '../../domain/protocol/fixtures';
import { createRoomMedia } from './media';
import { createRoomSync } from './sync';
import { fails, steppingClock } from './testing';

const session = { base: 'https://c/', token: 'tok', centreName: 'C', candidateName: 'Dilnoza' };
const spoilt = (
  change: (v: Record<string, unknown>) => void,
  make: () => Record<string, unknown>,
) => {
  const value = make();
  change(value);
  return value;
};
const attemptOf = (v: Record<string, unknown>) => v.attempt as Record<string, unknown>;
const sectionsOf = (a: Record<string, unknown>) => a.sections as Record<string, unknown>[];

/** The answer bodies of the probe, by the step they spoil. */
const LOOKUPS: [string, unknown][] = [
  ['a room without `room`', spoilt((v) => delete v.room, goodLookup)],
  ['a non-string candidate name', spoilt((v) => (attemptOf(v).candidate_name = 42), goodLookup)],
  [
    'an unknown section key',
    spoilt((v) => (sectionsOf(attemptOf(v))[0]!.section = 'speaking'), goodLookup),
  ],
  ['a 10,000-deep value', { ...goodLookup(), room: deepValue(10_000) }],
  [
    '100,000 sections in the room',
    spoilt(
      (v) =>
        ((v.room as Record<string, unknown>).sections = Array(100_000).fill({
          section: 'reading',
          minutes: 1,
          review_minutes: 0,
          questions: 1,
        })),
      goodLookup,
    ),
  ],
  [
    'a deadline in the year 9999',
    spoilt((v) => (sectionsOf(attemptOf(v))[0]!.deadline = '9999-12-31T23:59:59Z'), goodLookup),
  ],
  [
    'a deadline in 1970',
    spoilt((v) => (sectionsOf(attemptOf(v))[0]!.deadline = '1970-01-01T00:00:00Z'), goodLookup),
  ],
  ['an attempt id with a lone surrogate', spoilt((v) => (attemptOf(v).id = 'a\ud800'), goodLookup)],
  ['an unknown attempt status', spoilt((v) => (attemptOf(v).status = 'waiting'), goodLookup)],
  ['nulls', { room: null, attempt: null, can_join: null }],
];

function setUp() {
  const clock = steppingClock(FIXTURE_NOW);
  const library = createLibrary({ scheduler: clock });
  const stored = goodAttempt() as unknown as RoomAttempt;
  const record = roomRecord({
    attempt: stored,
    base: 'https://c/',
    work: { listening: work({ '1': 'typed here' }, { seq: 7, savedSeq: 3 }) },
  });
  library.library.set({ practice: [], rooms: [record] });
  let body: unknown = null;
  const transport = async (): Promise<CentreAnswer> => ({ status: 200, body });
  const opened: unknown[] = [];
  const sync = createRoomSync({
    api: centreApi(transport, () => clock.now()),
    scheduler: clock,
    media: createRoomMedia({
      scheduler: clock,
      fetchPackage: async () => fails('network'),
      fetchBytes: async () => new ArrayBuffer(0),
      keep: () => 'blob:x',
      release: () => undefined,
      setProgress: () => undefined,
    }),
    session: () => session,
    deviceId: () => 'device-1',
    library: { ...library, rooms: () => library.library.get().rooms },
    feedbackLanguage: () => 'en',
    exam: {
      open: (s) => opened.push(s),
      close: () => undefined,
      showWork: () => undefined,
      setStatus: () => undefined,
      handIn: async () => undefined,
    },
    dropMedia: () => undefined,
    tellRefused: () => undefined,
    tellUnusable: () => undefined,
    navigate: () => undefined,
    currentRoute: () => ({ screen: 'home' }),
  });
  const before = JSON.stringify(library.library.get());
  return {
    sync,
    library,
    opened,
    id: record.attemptId,
    answer: (next: unknown) => (body = { success: true, data: next }),
    unchanged: () => JSON.stringify(library.library.get()) === before,
  };
}

describe('a centre whose answers the app cannot use', () => {
  test.each(LOOKUPS)('a lookup with %s is bad_answer and stores nothing', async (_name, data) => {
    const t = setUp();
    t.answer(data);
    const result = await t.sync.lookupRoom('KL-4827');
    expect(result.ok ? 'ok' : result.error.code).toBe(BAD_ANSWER);
    expect(t.unchanged()).toBe(true);
  });

  test('a well-formed lookup still stores its attempt', async () => {
    const t = setUp();
    t.answer({ ...goodLookup(), attempt: { ...goodAttempt(), id: 'att-new' } });
    expect((await t.sync.lookupRoom('KL-4827')).ok).toBe(true);
    expect(t.library.findRoom('att-new')?.attempt.candidate_name).toBe('Dilnoza Karimova');
  });

  test.each([
    ['join without an attempt', 'join', { id: 'a1' }],
    ['join with an unknown status', 'join', { attempt: { ...goodAttempt(), status: 'results' } }],
    ['refresh with 100,000 sections', 'refresh', floodedHandIn(100_000).attempt],
    [
      'refresh with an attempt id with a lone surrogate',
      'refresh',
      { ...goodAttempt(), id: '\udc00' },
    ],
    [
      'start without content',
      'start',
      spoilt((v) => delete (v.package as Record<string, unknown>).content, goodStart),
    ],
    [
      'start of another section',
      'start',
      spoilt((v) => ((v.package as Record<string, unknown>).section = 'reading'), goodStart),
    ],
    [
      'a package whose media link carries a password',
      'package',
      spoilt(
        (v) =>
          ((v.sections as Record<string, unknown>[])[0]!.media = {
            'part1.ogg': { url: 'https://u:p@c/m.ogg', content_type: 'audio/ogg' },
          }),
        goodPackage,
      ),
    ],
  ])(
    '%s: bad_answer, nothing opens, the stored attempt and work stay',
    async (_name, step, data) => {
      const t = setUp();
      t.answer(data);
      let result;
      if (step === 'join') result = await t.sync.joinRoom('KL-4827', 'Dilnoza');
      else if (step === 'refresh') result = await t.sync.refreshAttempt(t.id);
      else if (step === 'package') result = await t.sync.startRoomSection(t.id, 'listening');
      else {
        // A section not yet started opens through `start`.
        t.library.updateRoom(t.id, (r) => r);
        result = await t.sync.startRoomSection(t.id, 'reading');
      }
      expect(result.ok ? 'ok' : result.error.code).toBe(BAD_ANSWER);
      expect(t.opened).toEqual([]);
      expect(t.unchanged()).toBe(true);
    },
  );

  test('a hand-in answered with 100,000 sections stays written down and is tried again', async () => {
    const t = setUp();
    t.answer(floodedHandIn(100_000));
    void t.sync.submitRoomSection(t.id, 'listening', 'student');
    for (let i = 0; i < 40; i += 1) await Promise.resolve();
    const record = t.library.findRoom(t.id)!;
    expect(record.handIns?.listening?.final).toBeUndefined();
    expect(record.handIns?.listening?.error).toBe(BAD_ANSWER);
    expect(record.work.listening?.answers).toEqual({ '1': 'typed here' });
    expect(record.attempt.sections).toHaveLength(3);
  });
});

describe('what is stored is checked when read', () => {
  test('an unusable stored attempt gives way to an empty one; the work and the others stay', () => {
    const good = roomRecord({
      attempt: goodAttempt() as unknown as RoomAttempt,
      work: { reading: work({ '2': 'kept' }) },
    });
    const flooded = {
      ...roomRecord({ attempt: { ...goodAttempt(), id: 'att-bad' } as unknown as RoomAttempt }),
      attemptId: 'att-bad',
      work: { listening: work({ '1': 'mine' }, { seq: 4, savedSeq: 2 }) },
      content: { listening: 'DEEP', reading: { passages: 'x' } },
    } as unknown as typeof good;
    flooded.attempt = floodedHandIn(100_000).attempt as unknown as RoomAttempt;
    // A file as a hostile centre's answer left it, 10,000 levels deep in the content.
    const deep = `${'{"a":'.repeat(10_000)}1${'}'.repeat(10_000)}`;
    const text = serialiseLibrary({ practice: [], rooms: [good, flooded] }).replace('"DEEP"', deep);
    const read = readLibrary(text);
    expect(read.ok).toBe(true);
    const rooms = read.library.rooms;
    const bad = rooms.find((r) => r.attemptId === 'att-bad')!;
    expect(bad.attempt).toEqual({ id: 'att-bad', status: 'in_progress', sections: [] });
    expect(bad.work.listening?.answers).toEqual({ '1': 'mine' });
    expect(bad.content).toEqual({});
    expect(rooms.find((r) => r.attemptId === good.attemptId)!.attempt).toEqual(goodAttempt());
  });
});
