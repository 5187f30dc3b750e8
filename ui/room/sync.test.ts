import { describe, expect, test } from 'vitest';
import type { AttemptSection, RoomAttempt } from '../../domain/protocol/attempt';
import type { CentreApi } from '../centre/client';
import type { ExamController, ExamSession, SyncStatus } from '../exam/examState';
import { roomAttempt, roomRecord, work } from '../library/fixtures';
import { createLibrary } from '../library/library';
import type { RoomRecord, SectionWork } from '../library/types';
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

function setUp(
  stored?: SectionWork,
  state: AttemptSection['state'] = 'in_progress',
  extra: Partial<RoomRecord> = {},
) {
  const clock = steppingClock(NOW);
  const library = createLibrary({ scheduler: clock });
  const record = roomRecord({
    attempt: attemptWith(reading(state)),
    base: 'https://c/',
    work: stored ? { reading: stored } : {},
    ...extra,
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
  const dropped: string[] = [];
  const told: string[] = [];
  const keptFiles = new Map<string, ArrayBuffer>();
  let closed = 0;
  const media = createRoomMedia({
    scheduler: clock,
    fetchPackage: async () => fails('network'),
    fetchBytes: async () => new ArrayBuffer(0),
    keep: () => 'blob:x',
    release: () => undefined,
    setProgress: () => undefined,
    load: async (_id, section, name) => {
      const bytes = keptFiles.get(`${section}/${name}`);
      return bytes ? { bytes, contentType: 'audio/ogg' } : null;
    },
  });
  const services = {
    api,
    scheduler: clock,
    media,
    session: () => session,
    deviceId: () => 'device-1',
    library: { ...library, rooms: () => library.library.get().rooms },
    feedbackLanguage: () => 'ru' as const,
    exam: {
      open: (s: ExamSession, w: SectionWork, c: ExamController) =>
        opened.push({ session: s, work: w, controller: c }),
      close: () => (closed += 1),
      showWork: () => undefined,
      setStatus: (status: SyncStatus) => statuses.push(status),
      handIn: async (reason: 'student' | 'time_up') => {
        await opened.at(-1)?.controller.submit(reason);
      },
    },
    dropMedia: (_id: string, section: string) => dropped.push(section),
    tellRefused: (code: string) => told.push(code),
    tellUnusable: () => told.push('bad_answer'),
    navigate: (route: Route) => routes.push(route),
    currentRoute: (): Route => routes.at(-1) ?? { screen: 'home' },
  };
  const sync = createRoomSync(services);
  return {
    clock,
    library,
    call,
    sync,
    opened,
    routes,
    statuses,
    closedCount: () => closed,
    dropped,
    told,
    keptFiles,
    /** The same computer started again: a new sync over the same library. */
    restart: () => createRoomSync(services),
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
    ['time up: a validation error', 'time_up', fails('validation_error', 400)],
    ['the candidate: a validation error', 'student', fails('validation_error', 400)],
    ['the candidate: another computer holds it', 'student', fails('other_device', 409)],
    ['time up: a section never started', 'time_up', fails('section_not_started', 409)],
  ] as const)(
    '%s is a refusal: tried once, kept with its reason, the attempt fetched once',
    async (_name, reason, failure) => {
      const t = await handIn(reason, failure);
      expect(t.call.submitSection.calls).toHaveLength(1);
      expect(t.call.attempt.calls).toHaveLength(1);
      expect(t.closedCount()).toBe(1);
      expect(t.routes.at(-1)).toEqual({ screen: 'sitting', kind: 'room', id: t.id });
      expect(t.library.findRoom(t.id)!.handIns?.reading).toMatchObject({
        reason,
        final: true,
        error: failure.error.code,
      });
      await t.clock.run(120_000, 1000);
      expect(t.call.submitSection.calls).toHaveLength(1);
      // Handing in again later starts afresh and is tried until it lands.
      t.call.submitSection.answer(
        fails('network'),
        succeeds({ attempt: attemptWith(reading('submitted')) }) as never,
      );
      await t.sync.startRoomSection(t.id, 'reading');
      const again = t.opened.at(-1)!.controller.submit('student');
      await t.clock.run(10_000, 100);
      await again;
      expect(t.call.submitSection.calls).toHaveLength(3);
      expect(t.library.findRoom(t.id)!.handIns).toEqual({});
    },
  );

  test('an outage: the hand-in goes on 2, 4, 8, 16, 30 s apart until it lands, no second click', async () => {
    const t = setUp();
    const outage = Array.from({ length: 6 }, () => fails('server_error', 503));
    t.call.submitSection.answer(
      ...outage,
      succeeds({ attempt: attemptWith(reading('submitted'), 'submitted') }) as never,
    );
    await t.sync.startRoomSection(t.id, 'reading');
    const done = t.opened[0]!.controller.submit('student');
    await t.clock.run(100);
    await done;
    // The exam is closed and the sitting screen shows the section handed in here.
    expect(t.closedCount()).toBe(1);
    expect(t.routes.at(-1)).toEqual({ screen: 'sitting', kind: 'room', id: t.id });
    expect(t.library.findRoom(t.id)!.handIns?.reading).toMatchObject({
      tries: 1,
      error: 'server_error',
    });
    const times: number[] = [];
    let count = t.call.submitSection.calls.length;
    const start = t.clock.now();
    for (let waited = 0; waited < 90_000; waited += 500) {
      await t.clock.run(500);
      if (t.call.submitSection.calls.length > count) {
        count = t.call.submitSection.calls.length;
        times.push(Math.round((t.clock.now() - start) / 1000));
      }
    }
    expect(times).toEqual([2, 6, 14, 30, 60, 90]);
    expect(t.call.submitSection.calls).toHaveLength(7);
    expect(t.library.findRoom(t.id)!.handIns?.reading).toBeUndefined();
    expect(t.library.findRoom(t.id)!.attempt.status).toBe('submitted');
    expect(t.routes.at(-1)).toEqual({ screen: 'results', kind: 'room', id: t.id });
    expect(t.dropped).toEqual(['reading']);
  });

  test('an unusable answer to the hand-in: told once, kept as handed in here, tried again until it lands', async () => {
    const t = setUp();
    t.call.submitSection.answer(
      fails('bad_answer', 200),
      fails('bad_answer', 200),
      succeeds({ attempt: attemptWith(reading('submitted'), 'submitted') }) as never,
    );
    await t.sync.startRoomSection(t.id, 'reading');
    const done = t.opened[0]!.controller.submit('student');
    await t.clock.run(100);
    await done;
    expect(t.told).toEqual(['bad_answer']);
    expect(t.library.findRoom(t.id)!.handIns?.reading).toMatchObject({ error: 'bad_answer' });
    expect(t.library.findRoom(t.id)!.handIns?.reading?.final).toBeUndefined();
    await t.clock.run(10_000, 500);
    expect(t.call.submitSection.calls).toHaveLength(3);
    expect(t.told).toEqual(['bad_answer']);
    expect(t.library.findRoom(t.id)!.handIns?.reading).toBeUndefined();
  });

  test('a restart goes on with a hand-in the centre never confirmed', async () => {
    const t = setUp(work({ '1': 'a' }, { seq: 4, savedSeq: 2 }), 'in_progress', {
      handIns: { reading: { at: NOW - 60_000, reason: 'student', tries: 3, lastTry: NOW - 5000 } },
    });
    const again = t.restart();
    again.resumeHandIns();
    await t.clock.run(20_000);
    // The unsent answers go first, then the hand-in.
    expect(t.call.saveAnswers.calls.map((c) => c[4])).toEqual([4]);
    expect(t.call.submitSection.calls).toHaveLength(1);
    expect(t.library.findRoom(t.id)!.handIns).toEqual({});
    expect(t.storedWork()).toMatchObject({ savedSeq: 4 });
  });

  test('a deadline that passed while the app was closed hands the section in', async () => {
    const t = setUp(work({ '1': 'a' }, { seq: 2, savedSeq: 1 }), 'in_progress', {
      attempt: attemptWith(
        reading('in_progress', { deadline: '2026-03-02T09:59:00Z', seconds_left: 0 }),
      ),
    });
    t.sync.resumeHandIns();
    expect(t.library.findRoom(t.id)!.handIns?.reading).toMatchObject({ reason: 'time_up' });
    await t.clock.run(5000);
    expect(t.call.submitSection.calls).toHaveLength(1);
    expect(t.call.saveAnswers.calls.map((c) => c[5])).toEqual([{}]);
  });

  test('a section the centre already closed counts as handed in', async () => {
    const t = await handIn('time_up', fails('section_closed', 409));
    expect(t.library.findRoom(t.id)!.handIns).toEqual({});
    expect(t.call.attempt.calls).toHaveLength(1);
  });

  test('unsent answers are flushed before the hand-in, with the device id', async () => {
    const t = setUp();
    await t.sync.startRoomSection(t.id, 'reading');
    t.opened[0]!.controller.persist(work({ '7': 'last word' }, { seq: 9 }));
    const done = t.opened[0]!.controller.submit('student');
    await t.clock.run(100);
    await done;
    expect(t.call.saveAnswers.calls.map((c) => c[4])).toEqual([10]);
    expect(t.call.saveAnswers.calls[0]![3]).toEqual({ '7': 'last word' });
    expect(t.call.saveAnswers.calls[0]![0]).toMatchObject({ device: 'device-1' });
    expect(t.call.submitSection.calls).toHaveLength(1);
  });
});

describe('answers the centre did not take', () => {
  test('a refusal after the section closed keeps the refused answers with the reason', async () => {
    const t = setUp(undefined, 'in_progress');
    t.call.saveAnswers.answer({
      ok: false,
      error: { code: 'section_closed', message: '', status: 409, details: { refused: ['8'] } },
    });
    await t.sync.startRoomSection(t.id, 'reading');
    t.opened[0]!.controller.persist(work({ '7': 'early', '8': 'too late' }, { seq: 9 }));
    await t.clock.run(1000);
    expect(t.library.findRoom(t.id)!.refused?.reading).toMatchObject({
      questions: ['8'],
      answers: { '8': 'too late' },
      code: 'section_closed',
    });
    // Told at once, in the open section, not only later on the sitting screen; and the section
    // ends here as it has at the centre.
    expect(t.told).toEqual(['section_closed']);
    expect(t.call.submitSection.calls).toHaveLength(1);
    expect(t.closedCount()).toBe(1);
  });

  test('newer answers held by the centre are taken; the ones typed here are kept as refused', async () => {
    const t = setUp();
    t.call.saveAnswers.answer(succeeds({ seq: 15, stored: false }));
    await t.sync.startRoomSection(t.id, 'reading');
    t.call.package.answer(
      succeeds({
        attempt: attemptWith(reading('in_progress', { seq: 15 })),
        sections: [],
        answers: { reading: { '1': 'other computer' } },
      }),
    );
    t.opened[0]!.controller.persist(work({ '1': 'this computer', '2': 'centre two' }, { seq: 9 }));
    await t.clock.run(1000);
    expect(t.storedWork()).toMatchObject({
      answers: { '1': 'other computer' },
      seq: 15,
      savedSeq: 15,
    });
    expect(t.library.findRoom(t.id)!.refused?.reading).toMatchObject({
      questions: ['1', '2'],
      answers: { '1': 'this computer', '2': 'centre two' },
      code: 'superseded',
    });
  });
});

describe('opening a section without the centre', () => {
  const kept = { reading: readingContent };

  test('a section opened here before reopens from what the library kept', async () => {
    const t = setUp(work({ '1': 'mine' }, { seq: 3, savedSeq: 2 }), 'in_progress', {
      content: kept,
      offset: 60_000,
      attempt: attemptWith(reading('in_progress', { deadline: '2026-03-02T10:31:00Z' })),
    });
    t.call.package.answer(fails('network'));
    t.call.saveAnswers.answer(fails('network'));
    expect(await t.sync.startRoomSection(t.id, 'reading')).toEqual({ ok: true, data: null });
    expect(t.opened[0]!.session.content).toEqual(readingContent);
    // The centre's deadline on this computer's clock, by the offset kept with the record.
    expect(t.opened[0]!.session.deadline).toBe(Date.parse('2026-03-02T10:30:00Z'));
    expect(t.opened[0]!.work.answers).toEqual({ '1': 'mine' });
    expect(t.statuses.at(-1)?.state).toBe('offline');
    // Its work goes to the centre once it answers again.
    t.call.saveAnswers.answer(succeeds({ seq: 3 }));
    await t.clock.run(5000);
    expect(t.storedWork()).toMatchObject({ savedSeq: 3 });
  });

  test.each([
    ['a refusal is returned, nothing opens', fails('not_found', 404), 'not_found'],
    ['without kept content the failure is returned', fails('network'), 'network'],
  ])('%s', async (_name, failure, code) => {
    const t = setUp(undefined, 'in_progress', code === 'network' ? {} : { content: kept });
    t.call.package.answer(failure);
    const result = await t.sync.startRoomSection(t.id, 'reading');
    expect(result.ok ? null : result.error.code).toBe(code);
    expect(t.opened).toHaveLength(0);
  });

  test('Listening without its recordings kept here needs the centre', async () => {
    const t = setUp(undefined, 'in_progress', {
      content: { listening: readingContent as never },
      media: { listening: { 'part1.ogg': 'audio/ogg' } },
      attempt: roomAttempt({
        sections: [{ ...reading('in_progress'), section: 'listening' }],
      }),
    });
    t.call.package.answer(fails('timeout'));
    const result = await t.sync.startRoomSection(t.id, 'listening');
    expect(result.ok ? null : result.error.code).toBe('listening_needs_centre');
    t.keptFiles.set('listening/part1.ogg', new ArrayBuffer(4));
    expect((await t.sync.startRoomSection(t.id, 'listening')).ok).toBe(true);
    expect(t.opened[0]!.session.media).toEqual({ 'part1.ogg': 'blob:x' });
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
    deviceId: () => undefined,
    library: { ...t.library, rooms: () => t.library.library.get().rooms },
    feedbackLanguage: () => 'en',
    exam: {
      open: () => undefined,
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
}
