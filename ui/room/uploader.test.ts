import { describe, expect, test } from 'vitest';
import type { SectionWork } from '../library/types';
import { work } from '../library/fixtures';
import type { SyncStatus } from '../exam/examState';
import type { SectionKey } from '../../domain/package/types';
import { createAnswerUploader } from './uploader';
import { fails, scriptedCall, steppingClock, succeeds } from './testing';

type SaveArgs = [
  unknown,
  string,
  SectionKey,
  Record<string, string>,
  number,
  Record<string, string>?,
];

/** The centre's clock runs this far ahead of the computer's. */
const OFFSET = 90_000;

function setUp(section: SectionKey = 'reading', stored?: SectionWork) {
  const clock = steppingClock();
  const centre = scriptedCall<SaveArgs>(succeeds({ seq: 0 }));
  let kept: SectionWork | undefined = stored;
  let shown: SectionWork | undefined;
  const statuses: SyncStatus['state'][] = [];
  const refusals: { code: string; listed: string[] | null; seq: number | undefined }[] = [];
  const superseded: SectionWork[] = [];
  let closedByCentre = 0;
  let unusableTold = 0;
  let connected = true;
  const uploadTimes: number[] = [];
  const uploader = createAnswerUploader('att-1', section, {
    scheduler: clock,
    saveAnswers: (...args) => {
      uploadTimes.push(clock.now());
      return centre.call(...args);
    },
    endpoint: () => (connected ? { base: 'https://c/', token: 't' } : null),
    storedWork: () => kept,
    updateStoredWork: (change) => {
      kept = change(kept ?? work({}));
    },
    showWork: (w) => (shown = w),
    setStatus: (state) => statuses.push(state),
    centreNow: () => clock.now() + OFFSET,
    refused: (code, w, listed) => refusals.push({ code, listed, seq: w.seq }),
    superseded: (w) => {
      superseded.push(w);
      return Promise.resolve();
    },
    sectionClosed: () => (closedByCentre += 1),
    unusable: () => (unusableTold += 1),
  });
  /** The player's change: one more answer on top of what it shows. */
  const type = (n: number, text: string) => {
    const base = shown ?? kept ?? work({});
    uploader.change({ ...base, answers: { ...base.answers, [String(n)]: text } });
  };
  return {
    clock,
    centre,
    uploader,
    type,
    statuses,
    refusals,
    superseded,
    uploadTimes,
    closedByCentre: () => closedByCentre,
    unusableTold: () => unusableTold,
    stored: () => kept,
    disconnect: () => (connected = false),
    /** The `seq` of every upload so far. */
    sent: () => centre.calls.map((call) => call[4]),
  };
}

describe('folding changes', () => {
  test('five answers within 700 ms of each other go as one upload with the newest seq', async () => {
    const t = setUp('reading', work({}, { seq: 3, savedSeq: 3 }));
    for (let n = 1; n <= 5; n += 1) {
      t.type(n, `answer ${n}`);
      await t.clock.run(100);
    }
    expect(t.sent()).toEqual([]);
    await t.clock.run(600);
    expect(t.sent()).toEqual([8]);
    expect(t.centre.calls[0]![3]).toEqual({
      '1': 'answer 1',
      '2': 'answer 2',
      '3': 'answer 3',
      '4': 'answer 4',
      '5': 'answer 5',
    });
    expect(t.stored()).toMatchObject({ seq: 8, savedSeq: 8, savedAt: t.clock.now() });
    expect(t.statuses).toEqual(['saving', 'saved']);
  });

  test.each([
    ['reading', 600, 2000],
    ['listening', 650, 2000],
    ['writing', 250, 5000],
    ['writing', 1400, 5000],
  ] as const)(
    'typing in %s that never pauses (a change every %d ms) reaches the centre within %d ms',
    async (section, gap, longest) => {
      const t = setUp(section);
      const typedAt: number[] = [];
      for (let elapsed = 0; elapsed < 20_000; elapsed += gap) {
        typedAt.push(t.clock.now());
        t.type(1, 'x'.repeat(typedAt.length));
        await t.clock.run(gap, 10);
      }
      await t.clock.run(longest, 10);
      const uploads = t.centre.calls.map((call, i) => ({
        length: call[3]['1']!.length,
        at: t.uploadTimes[i]!,
      }));
      for (const [i, at] of typedAt.entries()) {
        const carried = uploads.find((u) => u.length >= i + 1);
        expect(carried, `change ${i + 1}`).toBeDefined();
        expect(carried!.at - at).toBeLessThanOrEqual(longest + 10);
      }
      // Still folded: far fewer uploads than changes.
      expect(uploads.length).toBeLessThanOrEqual(Math.ceil(20_000 / longest) + 2);
    },
  );

  test('Writing waits 1.5 s of quiet', async () => {
    const t = setUp('writing');
    t.type(1, 'Some people believe');
    await t.clock.run(1400);
    expect(t.sent()).toEqual([]);
    await t.clock.run(100);
    expect(t.sent()).toEqual([1]);
  });

  test('a change during an upload goes out right after it, with the higher seq', async () => {
    const t = setUp();
    const release = t.centre.hold();
    t.type(1, 'a');
    await t.clock.run(700);
    expect(t.sent()).toEqual([1]);
    t.type(2, 'b');
    await t.clock.run(700);
    // One upload in flight at a time: the second waits for the first.
    expect(t.sent()).toEqual([1]);
    release();
    await t.clock.run(50);
    expect(t.sent()).toEqual([1, 2]);
    expect(t.stored()).toMatchObject({ seq: 2, savedSeq: 2 });
  });
});

describe('without a connection', () => {
  test('failed uploads are tried after 3, 6, 12, 24 and 24 s; the first success resets', async () => {
    const t = setUp();
    t.centre.answer(fails('network'));
    t.type(1, 'a');
    await t.clock.run(700);
    const times: number[] = [];
    let count = t.sent().length;
    const start = t.clock.now();
    for (let waited = 0; waited < 70_000; waited += 500) {
      await t.clock.run(500);
      if (t.sent().length > count) {
        count = t.sent().length;
        times.push(Math.round((t.clock.now() - start) / 1000));
      }
    }
    expect(times).toEqual([3, 9, 21, 45, 69]);
    expect(t.statuses.at(-1)).toBe('offline');
    expect(t.stored()).toMatchObject({ seq: 1, savedSeq: -1 });

    t.centre.answer(succeeds({ seq: 1 }));
    await t.clock.run(24_000);
    expect(t.stored()).toMatchObject({ seq: 1, savedSeq: 1 });
    expect(t.statuses.at(-1)).toBe('saved');

    // Back to the first wait after the success.
    t.centre.answer(fails('network'));
    const before = t.sent().length;
    t.type(2, 'b');
    await t.clock.run(700);
    await t.clock.run(2900);
    expect(t.sent().length).toBe(before + 1);
    await t.clock.run(100);
    expect(t.sent().length).toBe(before + 2);
  });

  test('a final flush makes three passes, waiting 0.9, 1.8 and 2.7 s', async () => {
    const t = setUp();
    t.centre.answer(fails('server_error', 503));
    t.type(1, 'a');
    let ended = false;
    const start = t.clock.now();
    void t.uploader.flush(true).then(() => (ended = true));
    await t.clock.run(100);
    expect(t.sent().length).toBe(1);
    await t.clock.run(850);
    expect(t.sent().length).toBe(2);
    await t.clock.run(1800);
    expect(t.sent().length).toBe(3);
    expect(ended).toBe(false);
    await t.clock.run(2700);
    expect(ended).toBe(true);
    expect(t.sent().length).toBe(3);
    expect(t.clock.now() - start).toBeGreaterThanOrEqual(5400);
    // The scheduled upload of the change was replaced by the flush.
    await t.clock.run(5000);
    expect(t.sent().length).toBe(3);
  });

  test('a final flush with nothing unsent sends nothing', async () => {
    const t = setUp('reading', work({ '1': 'a' }, { seq: 4, savedSeq: 4 }));
    await t.uploader.flush(true);
    expect(t.sent()).toEqual([]);
  });

  test('without a session nothing is sent and the work stays', async () => {
    const t = setUp();
    t.disconnect();
    t.type(1, 'a');
    await t.clock.run(5000);
    expect(t.sent()).toEqual([]);
    expect(t.stored()).toMatchObject({ seq: 1, answers: { '1': 'a' } });
  });
});

describe('a section the centre has closed', () => {
  test('closes the queue for good; later edits stay on this computer', async () => {
    const t = setUp();
    t.centre.answer(fails('section_closed', 409));
    t.type(1, 'a');
    await t.clock.run(700);
    expect(t.statuses.at(-1)).toBe('closed');
    expect(t.uploader.closed).toBe(true);
    t.type(2, 'b');
    await t.clock.run(60_000);
    await t.uploader.flush(true);
    expect(t.sent()).toEqual([1]);
    expect(t.stored()).toMatchObject({ seq: 2, answers: { '1': 'a', '2': 'b' } });
    expect(t.refusals).toEqual([{ code: 'section_closed', listed: null, seq: 1 }]);
    expect(t.closedByCentre()).toBe(1);
  });

  test('hands on the centre’s list of refused questions', async () => {
    const t = setUp();
    t.centre.answer({
      ok: false,
      error: { code: 'section_closed', message: '', status: 409, details: { refused: ['2', '1'] } },
    });
    t.type(1, 'a');
    t.type(2, 'b');
    await t.clock.run(700);
    expect(t.refusals).toEqual([{ code: 'section_closed', listed: ['2', '1'], seq: 2 }]);
  });

  test('answers that arrived too late are reported though the upload was taken', async () => {
    const t = setUp();
    t.centre.answer(succeeds({ seq: 2, stored: true, late: { accepted: ['1'], refused: ['2'] } }));
    t.type(1, 'a');
    t.type(2, 'b');
    await t.clock.run(700);
    expect(t.stored()).toMatchObject({ seq: 2, savedSeq: 2 });
    expect(t.refusals).toEqual([{ code: 'late', listed: ['2'], seq: 2 }]);
    // Judged late means the section is closed at the centre: it closes here too.
    expect(t.statuses.at(-1)).toBe('closed');
    expect(t.closedByCentre()).toBe(1);
  });
});

describe('one attempt on one computer', () => {
  test('another computer holding the attempt: never shown saved, offered again until moved here', async () => {
    const t = setUp();
    t.centre.answer(fails('other_device', 409));
    t.type(1, 'a');
    await t.clock.run(700);
    expect(t.statuses).toEqual(['saving', 'elsewhere']);
    expect(t.refusals).toEqual([{ code: 'other_device', listed: null, seq: 1 }]);
    t.type(2, 'b');
    await t.clock.run(30_000);
    // Tried again with the back-off, told once, and never shown as saving or offline meanwhile.
    expect(t.sent().length).toBeGreaterThan(2);
    expect(new Set(t.statuses.slice(1))).toEqual(new Set(['elsewhere']));
    expect(t.refusals).toHaveLength(1);
    expect(t.stored()).toMatchObject({ answers: { '1': 'a', '2': 'b' }, savedSeq: -1 });
    // The teacher moves the attempt to this computer: the next try lands.
    t.centre.answer(succeeds({ seq: 2, stored: true }));
    await t.clock.run(30_000);
    expect(t.statuses.at(-1)).toBe('saved');
    expect(t.stored()).toMatchObject({ seq: 2, savedSeq: 2 });
    expect(t.uploader.closed).toBe(false);
  });

  test.each([
    ['the same number: a repeat, saved', { seq: 1, stored: false }, 1, 0],
    [
      'a newer number held: not saved, the centre’s answers are taken',
      { seq: 7, stored: false },
      -1,
      1,
    ],
    ['stored', { seq: 1, stored: true }, 1, 0],
  ])('"not stored" for %s', async (_n, answer, savedSeq, taken) => {
    const t = setUp();
    t.centre.answer(succeeds(answer));
    t.type(1, 'a');
    await t.clock.run(700);
    expect(t.stored()?.savedSeq ?? -1).toBe(savedSeq);
    expect(t.superseded).toHaveLength(taken);
  });
});

describe('an answer the app cannot use', () => {
  test('told once, never shown as saved or offline, offered again until an answer can be used', async () => {
    const t = setUp();
    t.centre.answer(fails('bad_answer', 200));
    t.type(1, 'a');
    await t.clock.run(700);
    expect(t.statuses).toEqual(['saving', 'unusable']);
    t.type(2, 'b');
    await t.clock.run(30_000);
    expect(t.sent().length).toBeGreaterThan(2);
    expect(new Set(t.statuses.slice(1))).toEqual(new Set(['unusable']));
    expect(t.unusableTold()).toBe(1);
    expect(t.stored()).toMatchObject({ answers: { '1': 'a', '2': 'b' }, savedSeq: -1 });
    // The centre answers properly again: saved, and a later unusable answer is told again.
    t.centre.answer(succeeds({ seq: 2, stored: true }));
    await t.clock.run(30_000);
    expect(t.statuses.at(-1)).toBe('saved');
    expect(t.stored()).toMatchObject({ seq: 2, savedSeq: 2 });
    t.centre.answer(fails('bad_answer', 200));
    t.type(3, 'c');
    await t.clock.run(700);
    expect(t.unusableTold()).toBe(2);
  });
});

describe('the computer shown offline', () => {
  test('an upload without an answer for 10 s shows offline, until an upload lands', async () => {
    const t = setUp();
    // The upload hangs, and then ends in a time-out.
    t.centre.answer(fails('timeout'));
    const release = t.centre.hold();
    t.type(1, 'a');
    await t.clock.run(700);
    expect(t.statuses).toEqual(['saving']);
    await t.clock.run(9_900);
    expect(t.statuses).toEqual(['saving']);
    await t.clock.run(100);
    expect(t.statuses).toEqual(['saving', 'offline']);
    // A later try does not claim to be saving while the centre has not answered.
    release();
    await t.clock.run(10);
    t.type(2, 'b');
    await t.clock.run(4000);
    expect(t.statuses.filter((s) => s === 'saving')).toHaveLength(1);
    t.centre.answer(succeeds({ seq: 2 }));
    await t.clock.run(30_000);
    expect(t.statuses.at(-1)).toBe('saved');
  });
});

test('each change is stamped with the centre’s time and the upload carries the stamps', async () => {
  const t = setUp('reading', work({ '1': 'kept' }, { seq: 1, savedSeq: 1, changedAt: { '1': 5 } }));
  const typedAt = t.clock.now() + OFFSET;
  t.type(2, 'b');
  await t.clock.run(700);
  expect(t.stored()?.changedAt).toEqual({ '1': 5, '2': typedAt });
  expect(t.centre.calls[0]![5]).toEqual({
    '1': new Date(5).toISOString(),
    '2': new Date(typedAt).toISOString(),
  });
});

test('numbers keep counting from the stored work and keep what the centre confirmed', () => {
  const t = setUp('reading', work({ '1': 'a' }, { seq: 12, savedSeq: 9, savedAt: 5 }));
  // The player's copy is older than the stored one.
  t.uploader.change(work({ '1': 'a', '2': 'b' }, { seq: 10, savedSeq: 7 }));
  expect(t.stored()).toMatchObject({ seq: 13, savedSeq: 9, savedAt: 5 });
});
