import { describe, expect, test, vi } from 'vitest';
import { heldBridge, manualScheduler, practice, roomRecord, settle } from './fixtures';
import {
  createLibrary,
  SAVE_DELAY_MS,
  SAVE_LONGEST_MS,
  saveRetryDelay,
  workUnsaved,
  type LibraryBridge,
  type LibraryService,
} from './library';
import type { PracticeAttempt, SaveState } from './types';

function setup(stored: string | null = null) {
  const scheduler = manualScheduler();
  const host = heldBridge(stored);
  const log = vi.fn();
  const lib = createLibrary({ scheduler, log });
  const states: SaveState[] = [];
  lib.saveState.subscribe(() => states.push(lib.saveState.get()));
  return { scheduler, host, log, lib, states };
}

async function loaded(stored: string | null = null) {
  const s = setup(stored);
  await s.lib.loadLibraryDocument(s.host.bridge);
  return s;
}

const ids = (text: string | undefined) =>
  (JSON.parse(text ?? '{}') as { practice: { id: string }[] }).practice.map((p) => p.id);

describe('loading', () => {
  test.each([
    ['no file', null],
    ['an empty file', ''],
  ])(
    '%s gives an empty library, state idle, and no write until something changes',
    async (_n, stored) => {
      const { lib, host, scheduler, log } = await loaded(stored);
      expect(lib.library.get()).toEqual({ practice: [], rooms: [] });
      expect(lib.saveState.get()).toEqual({ state: 'idle', at: 0 });
      scheduler.advance(10_000);
      await lib.saveLibraryNow();
      expect(host.writes).toEqual([]);
      expect(log).not.toHaveBeenCalled();
      lib.upsertPractice(practice({ id: 'first' }));
      scheduler.advance(SAVE_DELAY_MS);
      await settle();
      expect(host.writes.map(ids)).toEqual([['first']]);
    },
  );

  test.each([
    ['the text is not JSON', 'garbage', undefined],
    ['the host cannot read the file', null, 'EACCES: permission denied'],
  ])('when %s: empty library, state error, logged', async (_n, stored, hostError) => {
    const { lib, host, scheduler, log } = setup(stored);
    const bridge: LibraryBridge = hostError
      ? { ...host.bridge, loadLibrary: () => Promise.reject(hostError) }
      : host.bridge;
    await lib.loadLibraryDocument(bridge);
    expect(lib.library.get()).toEqual({ practice: [], rooms: [] });
    expect(lib.saveState.get()).toEqual({ state: 'error', at: scheduler.now() });
    expect(log).toHaveBeenCalledWith(
      'The local record could not be read',
      hostError ?? expect.any(SyntaxError),
    );
    // Closing at once must not replace the unreadable file with an empty library.
    await lib.saveLibraryNow();
    expect(host.writes).toEqual([]);
    // It still counts as loaded: the next change is saved.
    lib.upsertPractice(practice());
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.writes).toHaveLength(1);
  });

  test('rooms without an attempt are dropped, and the next save leaves them out', async () => {
    const good = roomRecord();
    const stored = JSON.stringify({
      format: 'ielts.library',
      version: 1,
      practice: [],
      rooms: [{ ...good, attemptId: 'broken', attempt: undefined }, good],
    });
    const { lib, host, scheduler } = await loaded(stored);
    expect(lib.library.get().rooms).toEqual([good]);
    lib.upsertPractice(practice());
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(JSON.parse(host.writes[0] ?? '').rooms).toEqual([good]);
  });

  test('changes before the document is read are never written', async () => {
    const { lib, host, scheduler } = setup();
    lib.upsertPractice(practice({ id: 'early' }));
    scheduler.advance(SAVE_DELAY_MS * 3);
    await lib.saveLibraryNow();
    expect(host.writes).toEqual([]);
  });
});

describe('scheduled saves', () => {
  const typeInto = (lib: LibraryService, text: string) =>
    lib.updatePractice('typing', (p: PracticeAttempt) => ({
      ...p,
      work: { writing: { answers: { '1': text }, flags: [], highlights: {} } },
    }));

  test('ten characters typed within one 450 ms window write once, 450 ms after the last', async () => {
    const { lib, host, scheduler } = await loaded();
    lib.upsertPractice(practice({ id: 'typing' }));
    for (let i = 1; i <= 10; i += 1) {
      scheduler.advance(40);
      typeInto(lib, 'x'.repeat(i));
    }
    scheduler.advance(SAVE_DELAY_MS - 1);
    await settle();
    expect(host.writes).toEqual([]);
    scheduler.advance(1);
    await settle();
    expect(host.writes).toHaveLength(1);
    expect(JSON.parse(host.writes[0] ?? '').practice[0].work.writing.answers['1']).toBe(
      'xxxxxxxxxx',
    );
  });

  test.each([
    ['four keys a second', 250],
    ['a key just inside the quiet time', SAVE_DELAY_MS - 10],
    ['ten keys a second', 100],
  ])(
    'typing that never pauses (%s) reaches the disk within a second of each key',
    async (_n, gap) => {
      const scheduler = manualScheduler();
      const writes: { at: number; length: number }[] = [];
      const lib = createLibrary({ scheduler, log: vi.fn() });
      await lib.loadLibraryDocument({
        loadLibrary: () => Promise.resolve(null),
        saveLibrary: (text) => {
          const answer = JSON.parse(text).practice[0]?.work.writing?.answers['1'] ?? '';
          writes.push({ at: scheduler.now(), length: answer.length });
          return Promise.resolve();
        },
      });
      lib.upsertPractice(practice({ id: 'typing' }));
      const typedAt: number[] = [];
      // Ten seconds of typing, the clock moving in 10 ms steps so each write is timed closely.
      for (let t = 0; t < 10_000; t += 10) {
        if (t % gap === 0) {
          typedAt.push(scheduler.now());
          typeInto(lib, 'k'.repeat(typedAt.length));
        }
        scheduler.advance(10);
        await settle();
      }
      for (let t = 0; t < SAVE_LONGEST_MS; t += 10) {
        scheduler.advance(10);
        await settle();
      }
      for (const [i, at] of typedAt.entries()) {
        const landed = writes.find((w) => w.length >= i + 1);
        expect(landed, `key ${i + 1}`).toBeDefined();
        expect(landed!.at - at).toBeLessThanOrEqual(SAVE_LONGEST_MS + 10);
      }
      // Still folded: far fewer writes than keys.
      expect(writes.length).toBeLessThanOrEqual(Math.ceil(10_000 / SAVE_LONGEST_MS) + 2);
    },
  );

  test('an operation that changes nothing schedules nothing', async () => {
    const { lib, host, scheduler } = await loaded();
    lib.updatePractice('missing', (p) => p);
    lib.setRoomContent('missing', 'reading', {} as never);
    expect(lib.removePractice('missing')).toBeTypeOf('function');
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.writes).toEqual([]);
  });

  test('a failed scheduled save is swallowed and shown in the save state', async () => {
    const { lib, host, scheduler, log, states } = await loaded();
    lib.upsertPractice(practice());
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    host.finish('library_too_large');
    await settle();
    expect(log).toHaveBeenCalledWith('Saving failed', 'library_too_large');
    expect(states.map((s) => s.state)).toEqual(['saving', 'error']);
  });
});

describe('saveLibraryNow', () => {
  test('writes once, then not again while the text is unchanged', async () => {
    const { lib, host, scheduler, states } = await loaded();
    lib.upsertPractice(practice());
    const first = lib.saveLibraryNow();
    await settle();
    scheduler.advance(20);
    host.finish();
    await first;
    await lib.saveLibraryNow();
    expect(host.writes).toHaveLength(1);
    expect(states).toEqual([
      { state: 'saving', at: 1_000_000 },
      { state: 'saved', at: 1_000_020 },
    ]);
    // It also took the place of the scheduled save.
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.writes).toHaveLength(1);
  });

  test('after a failed write it writes the same text again', async () => {
    const { lib, host, states } = await loaded();
    lib.upsertPractice(practice());
    const failing = lib.saveLibraryNow();
    await settle();
    host.finish('disk full');
    await expect(failing).rejects.toBe('disk full');
    const retry = lib.saveLibraryNow();
    await settle();
    host.finish();
    await retry;
    expect(host.writes).toHaveLength(2);
    expect(host.writes[1]).toBe(host.writes[0]);
    expect(states.map((s) => s.state)).toEqual(['saving', 'error', 'saving', 'saved']);
  });

  test('a host that throws instead of rejecting fails the save the same way', async () => {
    const { lib, log } = setup();
    const bridge: LibraryBridge = {
      loadLibrary: async () => null,
      saveLibrary: () => {
        throw new Error('channel closed');
      },
    };
    await lib.loadLibraryDocument(bridge);
    lib.upsertPractice(practice());
    await expect(lib.saveLibraryNow()).rejects.toThrow('channel closed');
    expect(lib.saveState.get().state).toBe('error');
    expect(log).toHaveBeenCalledWith('Saving failed', expect.any(Error));
  });
});

describe('retrying after a failed write', () => {
  test.each([
    [1, 1000],
    [2, 2000],
    [3, 4000],
    [5, 16_000],
    [6, 30_000],
    [40, 30_000],
    [0, 1000],
  ])('after %i failures in a row the next try waits %i ms', (failures, ms) => {
    expect(saveRetryDelay(failures)).toBe(ms);
  });

  test('a failing write is tried again on its own, with growing waits, until it lands', async () => {
    const { lib, host, scheduler, states } = await loaded();
    lib.upsertPractice(practice({ id: 'a1' }));
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    host.finish('disk full');
    await settle();
    expect(workUnsaved(lib.saveState.get())).toBe(true);
    scheduler.advance(999);
    await settle();
    expect(host.writes).toHaveLength(1);
    scheduler.advance(1);
    await settle();
    expect(host.writes).toHaveLength(2);
    expect(lib.saveState.get()).toMatchObject({ state: 'saving', failedWrites: 1 });
    host.finish('disk full');
    await settle();
    scheduler.advance(1999);
    await settle();
    expect(host.writes).toHaveLength(2);
    // The candidate types meanwhile: the newest text goes out at the usual delay.
    lib.upsertPractice(practice({ id: 'a2' }));
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.writes).toHaveLength(3);
    expect(ids(host.writes[2])).toEqual(expect.arrayContaining(['a1', 'a2']));
    host.finish();
    await settle();
    expect(workUnsaved(lib.saveState.get())).toBe(false);
    expect(states.at(-1)).toEqual({ state: 'saved', at: scheduler.now() });
    scheduler.advance(60_000);
    await settle();
    expect(host.writes).toHaveLength(3);
  });

  test('a file that could not be read is not retried over: nothing was written', async () => {
    const { lib, host, scheduler } = await loaded('{not json');
    expect(lib.saveState.get().state).toBe('error');
    expect(workUnsaved(lib.saveState.get())).toBe(false);
    scheduler.advance(120_000);
    await settle();
    expect(host.writes).toHaveLength(0);
  });
});

describe('overlapping writes', () => {
  test('a write asked for during another waits for it and carries the newest text', async () => {
    const { lib, host, scheduler } = await loaded();
    lib.upsertPractice(practice({ id: 'a', createdAt: 1 }));
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.inFlight).toBe(1);

    lib.upsertPractice(practice({ id: 'b', createdAt: 2 }));
    const closing = lib.saveLibraryNow();
    lib.upsertPractice(practice({ id: 'c', createdAt: 3 }));
    await settle();
    expect(host.inFlight).toBe(1);

    host.finish();
    await settle();
    host.finish();
    await closing;
    expect(host.stored.map(ids)).toEqual([['a'], ['c', 'b', 'a']]);
    // The scheduled save of the last change found nothing left to write.
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.writes).toHaveLength(2);
  });

  test('the newest text lands last even when the earlier write fails', async () => {
    const { lib, host, scheduler } = await loaded();
    lib.upsertPractice(practice({ id: 'a', createdAt: 1 }));
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    lib.upsertPractice(practice({ id: 'b', createdAt: 2 }));
    scheduler.advance(SAVE_DELAY_MS);
    const closing = lib.saveLibraryNow();
    await settle();
    host.finish('timeout');
    await settle();
    expect(host.inFlight).toBe(1);
    host.finish();
    await closing;
    expect(host.stored.map(ids)).toEqual([['b', 'a']]);
    expect(lib.saveState.get().state).toBe('saved');
  });

  test('a change made while a write is in flight is written after it', async () => {
    const { lib, host, scheduler } = await loaded();
    lib.upsertPractice(practice({ id: 'a', createdAt: 1 }));
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    lib.upsertPractice(practice({ id: 'b', createdAt: 2 }));
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.writes).toHaveLength(1);
    host.finish();
    await settle();
    host.finish();
    await settle();
    expect(host.stored.map(ids)).toEqual([['a'], ['b', 'a']]);
  });
});

describe('deleting with undo', () => {
  test.each([
    ['the newest', 'c'],
    ['the middle one', 'b'],
    ['the oldest', 'a'],
  ])('undo puts %s back at its place with a new updatedAt, saved again', async (_n, id) => {
    const { lib, host, scheduler } = await loaded();
    for (const [pid, createdAt] of [
      ['a', 10],
      ['b', 20],
      ['c', 30],
    ] as const) {
      lib.upsertPractice(practice({ id: pid, createdAt }));
    }
    const before = lib.library.get().practice;
    const undo = lib.removePractice(id);
    expect(lib.findPractice(id)).toBeUndefined();
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    host.finish();
    scheduler.advance(1_000);
    undo();
    const after = lib.library.get().practice;
    expect(after.map((p) => p.id)).toEqual(['c', 'b', 'a']);
    expect(lib.findPractice(id)).toEqual({
      ...before.find((p) => p.id === id),
      updatedAt: scheduler.now(),
    });
    scheduler.advance(SAVE_DELAY_MS);
    await settle();
    expect(host.writes.map(ids)).toEqual([
      ['c', 'b', 'a'].filter((x) => x !== id),
      ['c', 'b', 'a'],
    ]);
  });
});

describe('room operations through the library', () => {
  test('stamp updatedAt with the clock and find the record', async () => {
    const { lib, scheduler } = await loaded();
    const record = roomRecord();
    lib.upsertRoomAttempt(record.base, record.attempt);
    scheduler.advance(7);
    lib.updateRoomWork(record.attemptId, 'listening', (w) => ({ ...w, seq: 1 }));
    expect(lib.findRoom(record.attemptId)).toMatchObject({
      updatedAt: scheduler.now(),
      work: { listening: { seq: 1 } },
    });
  });
});
