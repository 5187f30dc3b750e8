import { describe, expect, test } from 'vitest';
import type { AttemptSection, RoomAttempt } from '../centre/attempt';
import type { CentreApi } from '../centre/client';
import type { ExamController, ExamSession, SyncStatus } from '../exam/examState';
import { roomAttempt, roomRecord, work } from '../library/fixtures';
import { createLibrary } from '../library/library';
import type { SectionWork } from '../library/types';
import type { Route } from '../state/route';
import { createRoomMedia } from './media';
import { createRoomSync } from './sync';
import { fails, scriptedCall, steppingClock, succeeds } from './testing';

const NOW = Date.parse('2026-03-02T10:00:00Z');
const session = { base: 'https://c/', token: 'tok', centreName: 'C', candidateName: 'Timur' };
const readingContent = { passages: [], questions: [] };

function reading(state: AttemptSection['state'], extra: Partial<AttemptSection> = {}) {
  return {
    section: 'reading' as const,
    state,
    minutes: 60,
    review_minutes: 0,
    answered: 0,
    ...extra,
  };
}

function attemptWith(section: AttemptSection, status = 'in_progress'): RoomAttempt {
  return roomAttempt({ status, sections: [section] });
}

const running = attemptWith(
  reading('in_progress', { deadline: '2026-03-02T10:30:00Z', seconds_left: 1800, seq: 9 }),
);

function setUp(stored?: SectionWork, state: AttemptSection['state'] = 'in_progress') {
  const clock = steppingClock(NOW);
  const library = createLibrary({ scheduler: clock });
  const record = roomRecord({
    attempt: attemptWith(reading(state)),
    base: 'https://c/',
    work: stored ? { reading: stored } : {},
  });
  library.library.set({ practice: [], rooms: [record] });
  const call = {
    package: scriptedCall(
      succeeds({
        attempt: running,
        sections: [{ section: 'reading', content: readingContent, media: {} }],
        answers: { reading: { '1': 'centre', '2': 'centre two' } },
      }),
    ),
    startSection: scriptedCall(
      succeeds({ attempt: running, package: { section: 'reading', content: readingContent } }),
    ),
    saveAnswers: scriptedCall(succeeds({ seq: 0 })),
    submitSection: scriptedCall(succeeds({ attempt: attemptWith(reading('submitted')) })),
    attempt: scriptedCall(succeeds(attemptWith(reading('in_progress')))),
    submitAttempt: scriptedCall(
      succeeds({ attempt: attemptWith(reading('submitted'), 'submitted') }),
    ),
  };
  const api = Object.fromEntries(
    Object.entries(call).map(([name, script]) => [name, script.call]),
  ) as unknown as CentreApi;
  const opened: { session: ExamSession; work: SectionWork; controller: ExamController }[] = [];
  const routes: Route[] = [];
  const statuses: SyncStatus[] = [];
  let closed = 0;
  const media = createRoomMedia({
    scheduler: clock,
    fetchPackage: async () => fails('network'),
    fetchBytes: async () => new ArrayBuffer(0),
    keep: () => 'blob:x',
    release: () => undefined,
    setProgress: () => undefined,
  });
  const sync = createRoomSync({
    api,
    scheduler: clock,
    media,
    session: () => session,
    library,
    feedbackLanguage: () => 'ru',
    exam: {
      open: (s, w, c) => opened.push({ session: s, work: w, controller: c }),
      close: () => (closed += 1),
      showWork: () => undefined,
      setStatus: (status) => statuses.push(status),
    },
    navigate: (route) => routes.push(route),
  });
  return {
    clock,
    library,
    call,
    sync,
    opened,
    routes,
    statuses,
    closedCount: () => closed,
    storedWork: () => library.findRoom(record.attemptId)?.work.reading,
    id: record.attemptId,
  };
}

describe('opening a section again', () => {
  test('stored work newer than the centre’s is kept and uploaded 200 ms after opening', async () => {
    const mine = work({ '1': 'mine', '3': 'typed offline' }, { seq: 12, savedSeq: 9 });
    const t = setUp(mine);
    expect(await t.sync.startRoomSection(t.id, 'reading')).toEqual({ ok: true, data: null });
    expect(t.opened[0]!.work).toEqual(mine);
    await t.clock.run(150);
    expect(t.call.saveAnswers.calls).toHaveLength(0);
    await t.clock.run(50);
    expect(t.call.saveAnswers.calls.map((c) => [c[2], c[3], c[4]])).toEqual([
      ['reading', { '1': 'mine', '3': 'typed offline' }, 12],
    ]);
    expect(t.storedWork()).toMatchObject({ seq: 12, savedSeq: 12 });
  });

  test('the centre’s newer answers replace older stored ones, and nothing is uploaded', async () => {
    const t = setUp(work({ '1': 'old', '4': 'kept' }, { seq: 5, savedSeq: 5 }));
    await t.sync.startRoomSection(t.id, 'reading');
    expect(t.opened[0]!.work.answers).toEqual({ '1': 'centre', '2': 'centre two', '4': 'kept' });
    expect(t.opened[0]!.work).toMatchObject({ seq: 9, savedSeq: 9 });
    await t.clock.run(5000);
    expect(t.call.saveAnswers.calls).toHaveLength(0);
  });

  test('the session runs on the centre’s deadline, corrected by the clock offset', async () => {
    const t = setUp();
    // Processed at local 10:00:00 while the centre says 1800 s before 10:30: the clocks agree
    // within the travel allowance, so the deadline is the centre's.
    await t.sync.startRoomSection(t.id, 'reading');
    const opened = t.opened[0]!.session;
    expect(opened).toMatchObject({
      kind: 'room',
      section: 'reading',
      proctored: true,
      code: 'KL-4827',
      candidate: 'Timur Rashidov',
      deadline: Date.parse('2026-03-02T10:30:00Z'),
    });
    expect(t.sync.clockOffset()).toBe(0);
  });

  test('a centre whose clock runs a minute ahead moves the local deadline a minute earlier', async () => {
    const t = setUp();
    t.call.package.answer(
      succeeds({
        attempt: attemptWith(
          reading('in_progress', { deadline: '2026-03-02T10:31:00Z', seconds_left: 1800 }),
        ),
        sections: [{ section: 'reading', content: readingContent }],
        answers: {},
      }),
    );
    await t.sync.startRoomSection(t.id, 'reading');
    expect(t.sync.clockOffset()).toBe(59_500);
    expect(t.opened[0]!.session.deadline).toBe(Date.parse('2026-03-02T10:30:00.5Z'));
  });

  test('a section the centre no longer hands out sends the screen back to the sitting', async () => {
    const t = setUp();
    t.call.package.answer(succeeds({ attempt: attemptWith(reading('submitted')), sections: [] }));
    expect(await t.sync.startRoomSection(t.id, 'reading')).toEqual({ ok: true, data: null });
    expect(t.opened).toHaveLength(0);
    expect(t.routes).toEqual([{ screen: 'sitting', kind: 'room', id: t.id }]);
    expect(t.library.findRoom(t.id)!.attempt.sections[0]!.state).toBe('submitted');
  });

  test('a refusal opens nothing and is returned for the sitting screen', async () => {
    const t = setUp(undefined, 'not_started');
    t.call.startSection.answer(fails('section_order', 409));
    const result = await t.sync.startRoomSection(t.id, 'reading');
    expect(result.ok ? null : result.error.code).toBe('section_order');
    expect(t.opened).toHaveLength(0);
  });

  test('a new section starts through the centre and keeps its content for the review', async () => {
    const t = setUp(undefined, 'not_started');
    await t.sync.startRoomSection(t.id, 'reading');
    expect(t.call.startSection.calls).toHaveLength(1);
    expect(t.call.package.calls).toHaveLength(0);
    expect(t.library.findRoom(t.id)!.content?.reading).toEqual(readingContent);
    expect(t.opened[0]!.work).toMatchObject({ seq: 9, savedSeq: 9, answers: {} });
  });
});

describe('handing a section in', () => {
  async function handIn(reason: 'student' | 'time_up', ...replies: ReturnType<typeof fails>[]) {
    const t = setUp();
    t.call.submitSection.answer(...replies);
    await t.sync.startRoomSection(t.id, 'reading');
    const done = t.opened[0]!.controller.submit(reason);
    await t.clock.run(15_000, 100);
    await done;
    return t;
  }

  test.each([
    [
      'time up: a validation error is tried four times',
      'time_up',
      fails('validation_error', 400),
      4,
    ],
    [
      'the candidate: a validation error is tried once',
      'student',
      fails('validation_error', 400),
      1,
    ],
    ['the candidate: 503 is tried four times', 'student', fails('server_error', 503), 4],
    [
      'time up: a section never started is tried once',
      'time_up',
      fails('section_not_started', 409),
      1,
    ],
  ] as const)('%s, then the attempt is fetched once', async (_name, reason, failure, tries) => {
    const t = await handIn(reason, failure);
    expect(t.call.submitSection.calls).toHaveLength(tries);
    expect(t.call.attempt.calls).toHaveLength(1);
    expect(t.closedCount()).toBe(1);
    expect(t.routes.at(-1)).toEqual({ screen: 'sitting', kind: 'room', id: t.id });
  });

  test('429 and 503 before success: handed in once, and the screen follows the centre', async () => {
    const t = await handIn(
      'student',
      fails('rate_limited', 429),
      fails('server_error', 503),
      succeeds({ attempt: attemptWith(reading('submitted'), 'submitted') }) as never,
    );
    expect(t.call.submitSection.calls).toHaveLength(3);
    expect(t.call.attempt.calls).toHaveLength(0);
    expect(t.routes.at(-1)).toEqual({ screen: 'results', kind: 'room', id: t.id });
    expect(t.library.findRoom(t.id)!.attempt.status).toBe('submitted');
  });

  test('unsent answers are flushed before the hand-in', async () => {
    const t = setUp();
    await t.sync.startRoomSection(t.id, 'reading');
    t.opened[0]!.controller.persist(work({ '7': 'last word' }, { seq: 9 }));
    const done = t.opened[0]!.controller.submit('student');
    await t.clock.run(100);
    await done;
    expect(t.call.saveAnswers.calls.map((c) => c[4])).toEqual([10]);
    expect(t.call.saveAnswers.calls[0]![3]).toEqual({ '7': 'last word' });
    expect(t.call.submitSection.calls).toHaveLength(1);
  });
});

describe('lookup, joining and the whole test', () => {
  test('a lookup that carries an attempt stores it', async () => {
    const t = setUp();
    const other = roomAttempt({ id: 'att-new', sections: [] });
    t.sync = createRoomSyncWithRoom(t, other);
    const result = await t.sync.lookupRoom('KL-4827');
    expect(result.ok).toBe(true);
    expect(t.library.findRoom('att-new')?.base).toBe('https://c/');
  });

  test('handing in the whole test first sends work that never reached the centre', async () => {
    const t = setUp(work({ '1': 'offline' }, { seq: 3, savedSeq: 1 }));
    const result = await t.sync.submitRoomAttempt(t.id);
    expect(result.ok).toBe(true);
    expect(t.call.saveAnswers.calls.map((c) => c[4])).toEqual([3]);
    expect(t.library.findRoom(t.id)!.attempt.status).toBe('submitted');
  });
});

/** The same set-up, with a centre whose room lookup returns `attempt`. */
function createRoomSyncWithRoom(t: ReturnType<typeof setUp>, attempt: RoomAttempt) {
  return createRoomSync({
    api: {
      room: async () => succeeds({ room: attempt.room, attempt, can_join: false }),
    } as unknown as CentreApi,
    scheduler: t.clock,
    media: createRoomMedia({
      scheduler: t.clock,
      fetchPackage: async () => fails('network'),
      fetchBytes: async () => new ArrayBuffer(0),
      keep: () => '',
      release: () => undefined,
      setProgress: () => undefined,
    }),
    session: () => session,
    library: t.library,
    feedbackLanguage: () => 'en',
    exam: {
      open: () => undefined,
      close: () => undefined,
      showWork: () => undefined,
      setStatus: () => undefined,
    },
    navigate: () => undefined,
  });
}
