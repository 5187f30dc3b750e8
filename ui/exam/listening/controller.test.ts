import { describe, expect, test, vi } from 'vitest';
import type { ListeningPolicy } from '../examState';
import { createStore } from '../../state/store';
import type { ListeningSection } from '../../../domain/package/types';
import { RecordingController, type ResumeStore } from './controller';
import type { MediaPlayer, MediaPlayerEvents } from './mediaPlayer';
import type { AudioResumePoint } from './playback';

type PlayOutcome = 'ok' | 'refuse' | 'fail';

class ScriptedPlayer implements MediaPlayer {
  loads: string[] = [];
  loaded: string | null = null;
  duration = Number.NaN;
  position = 0;
  volume = 1;
  atEnd = false;
  outcomes: PlayOutcome[] = [];
  plays = 0;
  pauses = 0;
  unloads = 0;
  listening = false;
  private waiter: (() => void) | null = null;
  private events: MediaPlayerEvents | null = null;

  load(address: string): void {
    this.loads.push(address);
    this.loaded = address;
    this.position = 0;
    this.duration = Number.NaN;
    this.waiter = null;
  }
  whenMetadata(callback: () => void): void {
    this.waiter = callback;
  }
  play(): Promise<void> {
    this.plays += 1;
    const outcome = this.outcomes.shift() ?? 'ok';
    if (outcome === 'ok') return Promise.resolve();
    const name = outcome === 'refuse' ? 'NotAllowedError' : 'NotSupportedError';
    return Promise.reject(Object.assign(new Error(name), { name }));
  }
  pause(): void {
    this.pauses += 1;
  }
  unload(): void {
    this.unloads += 1;
    this.loaded = null;
  }
  listen(events: MediaPlayerEvents): () => void {
    this.events = events;
    this.listening = true;
    return () => {
      this.listening = false;
    };
  }
  // Script: what the page's media element would report.
  metadata(duration: number): void {
    this.duration = duration;
    const waiter = this.waiter;
    this.waiter = null;
    waiter?.();
  }
  emit<K extends keyof MediaPlayerEvents>(
    name: K,
    ...args: Parameters<MediaPlayerEvents[K]>
  ): void {
    if (!this.listening) return;
    (this.events?.[name] as (...a: unknown[]) => void)(...args);
  }
}

class MemoryStore implements ResumeStore {
  items = new Map<string, AudioResumePoint>();
  writes: [string, AudioResumePoint][] = [];
  read(key: string): AudioResumePoint | null {
    return this.items.get(key) ?? null;
  }
  write(key: string, point: AudioResumePoint): void {
    this.writes.push([key, point]);
    this.items.set(key, point);
  }
  remove(key: string): void {
    this.items.delete(key);
  }
}

const STRICT: ListeningPolicy = { pause: false, replay: false };
const FLEXIBLE: ListeningPolicy = { pause: true, replay: true };
const NAMES = ['part1.ogg', 'part2.ogg', 'part3.ogg', 'part4.ogg'];
const KEY = 'ielts.audio.practice.att-1';

function content(names: readonly string[] = NAMES): ListeningSection {
  return {
    parts: names.map((audio, index) => ({
      number: index + 1,
      title: `Part ${index + 1}`,
      audio,
      instructions: '',
      groups: [],
    })),
  };
}

function blobs(names: readonly string[] = NAMES): Record<string, string> {
  return Object.fromEntries(names.map((name) => [name, `blob:${name}`]));
}

const settle = (): Promise<void> => new Promise((resolve) => setTimeout(resolve, 0));

interface Rig {
  controller: RecordingController;
  player: ScriptedPlayer;
  store: MemoryStore;
  marks: number[];
  blocks: number[];
  repairs: [string, string][];
  clock: { now: number };
  volume: ReturnType<typeof createStore<number>>;
  probe: ReturnType<typeof vi.fn>;
  /** What the controller reported of each strict reopening, before anything played. */
  resumes: unknown[][];
}

function rig(
  options: {
    policy?: ListeningPolicy;
    media?: Record<string, string>;
    names?: readonly string[];
    startedAt?: number;
    repair?: ((name: string, failed: string) => Promise<string | null>) | null;
    durations?: (number | null)[];
    arriving?: Record<string, Promise<string>>;
  } = {},
): Rig {
  const resumes: unknown[][] = [];
  const player = new ScriptedPlayer();
  const store = new MemoryStore();
  const marks: number[] = [];
  const blocks: number[] = [];
  const repairs: [string, string][] = [];
  const clock = { now: 1_000_000 };
  const volume = createStore(0.8);
  let startedAt = options.startedAt;
  const durations = options.durations ?? [286.7, 278.7, 339, 321.5];
  const probe = vi.fn((address: string) =>
    Promise.resolve(durations[NAMES.findIndex((name) => address.endsWith(name))] ?? null),
  );
  const repair =
    options.repair === null
      ? undefined
      : (options.repair ??
        ((name: string, failed: string) => {
          return Promise.resolve(`blob:again-${name}`).then((address) => {
            repairs.push([name, failed]);
            return address;
          });
        }));
  const controller = new RecordingController({
    session: {
      kind: 'practice',
      id: 'att-1',
      content: content(options.names),
      media: options.media ?? blobs(options.names),
      ...(options.arriving ? { arriving: options.arriving } : {}),
      policy: options.policy ?? STRICT,
      ...(repair ? { repair } : {}),
    },
    player,
    probe,
    store,
    now: () => clock.now,
    audioStartedAt: () => startedAt,
    markAudioStarted: (time) => {
      marks.push(time);
      startedAt ??= time;
    },
    openBlock: (index) => blocks.push(index),
    volume,
    resumed: (resume, learned) => resumes.push([resume, learned]),
  });
  return { controller, player, store, marks, blocks, repairs, clock, volume, probe, resumes };
}

describe('starting a fresh section', () => {
  test('plays the first part once its metadata is in and records the start', async () => {
    const { controller, player, marks, blocks } = rig();
    await controller.start();
    expect(player.loads).toEqual(['blob:part1.ogg']);
    expect(controller.state.get()).toMatchObject({ status: 'loading', part: 0 });
    player.metadata(286.7);
    await settle();
    expect(controller.state.get().status).toBe('playing');
    expect(marks).toEqual([1_000_000]);
    expect(blocks).toEqual([0]);
  });

  test('a refused autoplay shows blocked; Play then starts it and that moment is the start', async () => {
    const { controller, player, marks, clock } = rig();
    player.outcomes = ['refuse'];
    await controller.start();
    player.metadata(286.7);
    await settle();
    expect(controller.state.get().status).toBe('blocked');
    expect(marks).toEqual([]);
    clock.now = 1_030_000;
    controller.play();
    await settle();
    expect(controller.state.get().status).toBe('playing');
    expect(marks).toEqual([1_030_000]);
  });

  test('Play refused again stays blocked', async () => {
    const { controller, player } = rig();
    player.outcomes = ['refuse', 'refuse'];
    await controller.start();
    player.metadata(286.7);
    await settle();
    controller.play();
    await settle();
    expect(controller.state.get().status).toBe('blocked');
  });

  test('any other play failure ends in error', async () => {
    const { controller, player } = rig();
    player.outcomes = ['fail'];
    await controller.start();
    player.metadata(286.7);
    await settle();
    expect(controller.state.get().status).toBe('error');
  });

  test('the parts follow one another and the last end finishes and forgets the point', async () => {
    const { controller, player, store, blocks } = rig({ policy: FLEXIBLE });
    store.items.set(KEY, { part: 3, time: 12 });
    await controller.start();
    for (let part = 0; part < 4; part += 1) {
      player.metadata(100 + part);
      await settle();
      player.emit('time', 100 + part, 100 + part);
      player.emit('ended');
    }
    expect(player.loads).toEqual(NAMES.map((name) => `blob:${name}`));
    expect(blocks).toEqual([0, 1, 2, 3]);
    expect(controller.state.get()).toEqual({
      status: 'finished',
      part: 3,
      time: 103,
      duration: 103,
    });
    expect(store.items.has(KEY)).toBe(false);
  });

  test('a section without parts shows the error and throws nothing', async () => {
    const { controller, player } = rig({ names: [] });
    await controller.start();
    expect(controller.state.get().status).toBe('error');
    expect(player.loads).toEqual([]);
  });
});

describe('recordings that arrive after the section opened', () => {
  function later() {
    const waiting = new Map<string, (address: string) => void>();
    const arriving = Object.fromEntries(
      NAMES.slice(1).map((name) => [
        name,
        new Promise<string>((resolve) => waiting.set(name, resolve)),
      ]),
    );
    return { arriving, arrive: (name: string) => waiting.get(name)?.(`blob:${name}`) };
  }

  test('Part 1 plays at once; a part whose recording is still loading waits for it, then plays', async () => {
    const { arriving, arrive } = later();
    const { controller, player, repairs } = rig({
      media: { 'part1.ogg': 'blob:part1.ogg' },
      arriving,
    });
    await controller.start();
    expect(player.loads).toEqual(['blob:part1.ogg']);
    player.metadata(286.7);
    await settle();
    expect(controller.state.get().status).toBe('playing');
    player.emit('ended');
    await settle();
    expect(controller.state.get()).toMatchObject({ status: 'loading', part: 1 });
    expect(player.loads).toEqual(['blob:part1.ogg']);
    arrive('part2.ogg');
    await settle();
    expect(player.loads).toEqual(['blob:part1.ogg', 'blob:part2.ogg']);
    // Arriving is not repairing: the one repair of each part is still there.
    expect(repairs).toEqual([]);
  });

  test('a strict reopening waits for every recording, then places itself by their lengths', async () => {
    const { arriving, arrive } = later();
    const { controller, player } = rig({
      media: { 'part1.ogg': 'blob:part1.ogg' },
      arriving,
      startedAt: 1_000_000 - 300_000,
    });
    const started = controller.start();
    await settle();
    expect(player.loads).toEqual([]);
    for (const name of NAMES.slice(1)) arrive(name);
    await started;
    expect(player.loads).toEqual(['blob:part2.ogg']);
  });
});

describe('reopening', () => {
  test('strict: 300 s after the start plays Part 2 from 11.3 s and opens its questions', async () => {
    const { controller, player, blocks } = rig({ startedAt: 1_000_000 - 300_000 });
    await controller.start();
    expect(player.loads).toEqual(['blob:part2.ogg']);
    expect(blocks).toEqual([1]);
    expect(controller.state.get()).toMatchObject({ status: 'loading', part: 1, duration: 278.7 });
    player.metadata(278.7);
    expect(player.position).toBeCloseTo(11.3, 6);
    await settle();
    expect(controller.state.get().status).toBe('playing');
  });

  test('strict: after every recording would have ended nothing plays', async () => {
    const { controller, player, blocks } = rig({ startedAt: 1_000_000 - 1_300_000 });
    await controller.start();
    expect(player.loads).toEqual([]);
    expect(player.plays).toBe(0);
    expect(blocks).toEqual([3]);
    expect(controller.state.get()).toEqual({
      status: 'finished',
      part: 3,
      time: 321.5,
      duration: 321.5,
    });
  });

  test('strict: a part whose duration cannot be learned starts from its beginning', async () => {
    const { controller, player } = rig({
      startedAt: 1_000_000 - 400_000,
      durations: [286.7, null, 339, 321.5],
    });
    await controller.start();
    expect(player.loads).toEqual(['blob:part2.ogg']);
    player.metadata(278.7);
    expect(player.position).toBe(0);
  });

  test('strict: where the time placed the recording is reported once, before it plays', async () => {
    const { controller, player, resumes } = rig({ startedAt: 1_000_000 - 37_000 });
    await controller.start();
    expect(resumes).toEqual([[{ kind: 'start', part: 0, offset: 35 }, [286.7, 278.7, 339, 321.5]]]);
    expect(player.plays).toBe(0);
  });

  test.each([
    ['a first opening', { startedAt: undefined }],
    ['a flexible reopening', { policy: FLEXIBLE, startedAt: 5 }],
  ])('nothing is reported for %s', async (_, options) => {
    const { controller, resumes } = rig(options);
    await controller.start();
    expect(resumes).toEqual([]);
  });

  test('strict: the durations are asked for with the 10-second limit, all at once', async () => {
    const { controller, probe } = rig({ startedAt: 1_000_000 - 10_000 });
    await controller.start();
    expect(probe.mock.calls.map((call) => call[1])).toEqual([10_000, 10_000, 10_000, 10_000]);
  });

  test.each([
    ['a stored point plays from 3 s earlier', { part: 2, time: 41.5 }, 'blob:part3.ogg', 38.5],
    ['a stored 1.2 s plays from 0', { part: 1, time: 1.2 }, 'blob:part2.ogg', 0],
    ['a part past the list starts over', { part: 7, time: 10 }, 'blob:part1.ogg', 0],
    ['nothing stored starts over', null, 'blob:part1.ogg', 0],
  ])('flexible: %s', async (_, point, address, position) => {
    const { controller, player, store, probe } = rig({ policy: FLEXIBLE, startedAt: 5 });
    if (point) store.items.set(KEY, point);
    await controller.start();
    expect(player.loads).toEqual([address]);
    player.metadata(300);
    expect(player.position).toBeCloseTo(position, 6);
    expect(probe).not.toHaveBeenCalled();
  });
});

describe('the resume point', () => {
  test('is written at most once per 2 s under a flexible policy', async () => {
    const { controller, player, store, clock } = rig({ policy: { pause: true, replay: false } });
    await controller.start();
    player.metadata(286.7);
    await settle();
    for (const [at, position] of [
      [1_000_000, 1],
      [1_001_000, 2],
      [1_002_000, 3],
      [1_002_001, 3.2],
      [1_003_500, 4.5],
      [1_004_002, 5],
    ]) {
      clock.now = at ?? 0;
      player.emit('time', position ?? 0, 286.7);
    }
    expect(store.writes).toEqual([
      [KEY, { part: 0, time: 1 }],
      [KEY, { part: 0, time: 3.2 }],
      [KEY, { part: 0, time: 5 }],
    ]);
  });

  test('is never written under the strict policy', async () => {
    const { controller, player, store, clock } = rig();
    await controller.start();
    player.metadata(286.7);
    for (let second = 0; second < 10; second += 1) {
      clock.now += 3000;
      player.emit('time', second, 286.7);
    }
    expect(store.writes).toEqual([]);
    expect(controller.state.get()).toMatchObject({ time: 9, duration: 286.7 });
  });
});

describe('repair', () => {
  test('missing recordings are all repaired before the first part plays', async () => {
    const { controller, player, repairs } = rig({
      media: { 'part2.ogg': 'blob:part2.ogg', 'part4.ogg': 'blob:part4.ogg' },
    });
    await controller.start();
    expect(repairs).toEqual([
      ['part1.ogg', ''],
      ['part3.ogg', ''],
    ]);
    expect(player.loads).toEqual(['blob:again-part1.ogg']);
  });

  test('a recording that fails while playing is fetched again and resumed where it failed', async () => {
    const { controller, player, repairs } = rig();
    await controller.start();
    player.metadata(286.7);
    await settle();
    player.emit('time', 40, 286.7);
    player.emit('error');
    expect(controller.state.get().status).toBe('loading');
    await settle();
    expect(repairs).toEqual([['part1.ogg', 'blob:part1.ogg']]);
    expect(player.loads).toEqual(['blob:part1.ogg', 'blob:again-part1.ogg']);
    player.metadata(286.7);
    expect(player.position).toBe(40);
    await settle();
    expect(controller.state.get().status).toBe('playing');
  });

  test('a second failure of the same part ends in error without another repair', async () => {
    const { controller, player, repairs } = rig();
    await controller.start();
    player.metadata(286.7);
    await settle();
    player.emit('error');
    await settle();
    player.metadata(286.7);
    await settle();
    player.emit('error');
    await settle();
    expect(repairs).toHaveLength(1);
    expect(controller.state.get().status).toBe('error');
    player.emit('time', 1, 286.7);
    expect(player.loads).toHaveLength(2);
  });

  test.each([
    ['returns nothing', () => Promise.resolve(null)],
    ['returns an empty address', () => Promise.resolve('')],
    ['fails', () => Promise.reject(new Error('offline'))],
  ])('a repair that %s ends in error', async (_, repair) => {
    const { controller, player } = rig({ media: {}, repair });
    await controller.start();
    await settle();
    expect(controller.state.get()).toMatchObject({ status: 'error', part: 0 });
    expect(player.loads).toEqual([]);
  });

  test('without a repair operation a missing recording is an error at once', async () => {
    const { controller } = rig({ media: { 'part2.ogg': 'blob:x' }, repair: null });
    await controller.start();
    expect(controller.state.get()).toMatchObject({ status: 'error', part: 0 });
  });

  test('a media name that only exists on the prototype is not an address', async () => {
    const { controller, repairs } = rig({ names: ['toString', 'constructor'], media: {} });
    await controller.start();
    await settle();
    expect(repairs.map(([name]) => name)).toEqual(['toString', 'constructor']);
    expect(controller.state.get().status).toBe('loading');
  });
});

describe('the candidate’s controls', () => {
  test('pause and play under a flexible policy', async () => {
    const { controller, player } = rig({ policy: FLEXIBLE });
    await controller.start();
    player.metadata(286.7);
    await settle();
    controller.pause();
    expect(player.pauses).toBe(1);
    player.emit('pause');
    expect(controller.state.get().status).toBe('paused');
    controller.play();
    player.emit('play');
    await settle();
    expect(controller.state.get().status).toBe('playing');
  });

  test('the pause at the end of a part is not a pause', async () => {
    const { controller, player } = rig({ policy: FLEXIBLE });
    await controller.start();
    player.metadata(286.7);
    await settle();
    player.atEnd = true;
    player.emit('pause');
    expect(controller.state.get().status).toBe('playing');
  });

  test('replay goes back to 0 and ignores a refusal', async () => {
    const { controller, player } = rig({ policy: FLEXIBLE });
    await controller.start();
    player.metadata(286.7);
    await settle();
    player.position = 120;
    player.outcomes = ['refuse'];
    controller.replay();
    await settle();
    expect(player.position).toBe(0);
    expect(controller.state.get().status).toBe('playing');
  });

  test.each([
    [1, 286.5],
    [0.5, 143.35],
    [0, 0],
  ])('seeking to %d of a 286.7 s part goes to %d s', async (fraction, position) => {
    const { controller, player } = rig({ policy: FLEXIBLE });
    await controller.start();
    player.metadata(286.7);
    player.emit('time', 10, 286.7);
    controller.seek(fraction);
    expect(player.position).toBeCloseTo(position, 6);
  });

  test('no seek while the duration is unknown', async () => {
    const { controller, player } = rig({ policy: FLEXIBLE });
    await controller.start();
    player.position = 7;
    controller.seek(0.5);
    expect(player.position).toBe(7);
  });

  test('the volume follows the preference while the controller runs', async () => {
    const { controller, player, volume } = rig();
    await controller.start();
    expect(player.volume).toBe(0.8);
    volume.set(0.35);
    expect(player.volume).toBe(0.35);
    controller.stop();
    volume.set(0.1);
    expect(player.volume).toBe(0.35);
  });
});

describe('stopping', () => {
  test('unloads, resets the state, keeps the resume point and ignores late answers', async () => {
    let release: (address: string) => void = () => undefined;
    const { controller, player, store } = rig({
      policy: FLEXIBLE,
      startedAt: 5,
      repair: () => new Promise((resolve) => (release = resolve)),
    });
    store.items.set(KEY, { part: 1, time: 50 });
    await controller.start();
    player.metadata(278.7);
    await settle();
    player.emit('error');
    controller.stop();
    expect(player.pauses).toBe(1);
    expect(player.unloads).toBe(1);
    expect(controller.state.get()).toEqual({ status: 'loading', part: 0, time: 0, duration: 0 });
    release('blob:late');
    await settle();
    expect(player.loads).toEqual(['blob:part2.ogg']);
    expect(store.items.get(KEY)).toEqual({ part: 1, time: 50 });
    expect(player.listening).toBe(false);
  });

  test('a strict reopening whose durations arrive after the stop plays nothing', async () => {
    const { controller, player } = rig({ startedAt: 1 });
    const opening = controller.start();
    controller.stop();
    await opening;
    expect(player.loads).toEqual([]);
    expect(controller.state.get().status).toBe('loading');
  });
});
