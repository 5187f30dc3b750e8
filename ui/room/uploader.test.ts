import { describe, expect, test } from 'vitest';
import type { SectionWork } from '../library/types';
import { work } from '../library/fixtures';
import type { SyncStatus } from '../exam/examState';
import type { SectionKey } from '../package/types';
import { createAnswerUploader } from './uploader';
import { fails, scriptedCall, steppingClock, succeeds } from './testing';

type SaveArgs = [unknown, string, SectionKey, Record<string, string>, number];

function setUp(section: SectionKey = 'reading', stored?: SectionWork) {
  const clock = steppingClock();
  const centre = scriptedCall<SaveArgs>(succeeds({ seq: 0 }));
  let kept: SectionWork | undefined = stored;
  let shown: SectionWork | undefined;
  const statuses: SyncStatus['state'][] = [];
  let connected = true;
  const uploader = createAnswerUploader('att-1', section, {
    scheduler: clock,
    saveAnswers: (...args) => centre.call(...args),
    endpoint: () => (connected ? { base: 'https://c/', token: 't' } : null),
    storedWork: () => kept,
    updateStoredWork: (change) => {
      kept = change(kept ?? work({}));
    },
    showWork: (w) => (shown = w),
    setStatus: (state) => statuses.push(state),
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
      await t.clock.run(600);
    }
    expect(t.sent()).toEqual([]);
    await t.clock.run(100);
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
  });
});

test('numbers keep counting from the stored work and keep what the centre confirmed', () => {
  const t = setUp('reading', work({ '1': 'a' }, { seq: 12, savedSeq: 9, savedAt: 5 }));
  // The player's copy is older than the stored one.
  t.uploader.change(work({ '1': 'a', '2': 'b' }, { seq: 10, savedSeq: 7 }));
  expect(t.stored()).toMatchObject({ seq: 13, savedSeq: 9, savedAt: 5 });
});
