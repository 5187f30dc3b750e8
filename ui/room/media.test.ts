import { describe, expect, test } from 'vitest';
import type { MediaProgress } from '../exam/examState';
import { createRoomMedia } from './media';
import { fails, scriptedCall, settle, steppingClock, succeeds } from './testing';

const NAMES = ['part1.ogg', 'part2.ogg', 'part3.ogg', 'part4.ogg'];

/** A package entry whose links carry their generation, so tests can tell old links from new. */
function entry(generation: number, lifetime = 3600) {
  return {
    section: 'listening',
    media: Object.fromEntries(
      NAMES.map((name) => [
        name,
        { url: `https://c/media/${name}?g=${generation}`, content_type: 'audio/ogg' },
      ]),
    ),
    media_expires_in: lifetime,
  };
}

function setUp() {
  const clock = steppingClock();
  let packages = 0;
  const centre = scriptedCall<[string]>(succeeds({ sections: [entry(1)] }));
  const fetched: string[] = [];
  const broken = new Set<string>();
  const released: string[] = [];
  const progress: (MediaProgress | null)[] = [];
  let copies = 0;
  const media = createRoomMedia({
    scheduler: clock,
    fetchPackage: async (id) => {
      packages += 1;
      return centre.call(id);
    },
    fetchBytes: async (url) => {
      fetched.push(url);
      if ([...broken].some((part) => url.includes(part))) throw new Error('link_expired');
      return new ArrayBuffer(8);
    },
    keep: () => `blob:copy-${(copies += 1)}`,
    release: (address) => released.push(address),
    setProgress: (value) => progress.push(value),
  });
  return {
    clock,
    centre,
    media,
    fetched,
    broken,
    released,
    progress,
    packages: () => packages,
  };
}

describe('preparing a section', () => {
  test('downloads every file at once, counting them, and clears the progress after', async () => {
    const t = setUp();
    const files = await t.media.prepareMedia('a1', 'listening', entry(1), t.clock.now());
    expect(Object.keys(files).sort()).toEqual(NAMES);
    expect(t.fetched).toHaveLength(4);
    expect(t.packages()).toBe(0);
    expect(t.progress).toEqual([
      { done: 0, total: 4 },
      { done: 1, total: 4 },
      { done: 2, total: 4 },
      { done: 3, total: 4 },
      { done: 4, total: 4 },
      null,
    ]);
  });

  test('a file that fails on its links and on fresh ones is left out after one more try', async () => {
    const t = setUp();
    t.broken.add('part3');
    const preparing = t.media.prepareMedia('a1', 'listening', entry(1), t.clock.now());
    await t.clock.run(1600);
    const files = await preparing;
    expect(Object.keys(files).sort()).toEqual(['part1.ogg', 'part2.ogg', 'part4.ogg']);
    // Its own link, the fresh set's link, and once more after 1.5 s.
    expect(t.fetched.filter((url) => url.includes('part3'))).toHaveLength(3);
    expect(t.packages()).toBe(1);
    expect(t.progress.at(-1)).toBeNull();
  });

  test('a file that failed on an expired link is fetched on the fresh set', async () => {
    const t = setUp();
    t.centre.answer(succeeds({ sections: [entry(2)] }));
    t.broken.add('part2.ogg?g=1');
    const files = await t.media.prepareMedia('a1', 'listening', entry(1), t.clock.now());
    expect(Object.keys(files)).toHaveLength(4);
    expect(t.fetched).toContain('https://c/media/part2.ogg?g=2');
  });
});

describe('link lifetimes', () => {
  test('links of 120 s are used for 108 s; after that a download fetches fresh ones first', async () => {
    const t = setUp();
    const start = t.clock.now();
    t.media.recordLinks('a1', 'listening', entry(1, 120), start);
    expect(t.media.linkSetOf('a1', 'listening')!.validUntil - start).toBe(108_000);

    t.centre.answer(succeeds({ sections: [entry(2, 120)] }));
    await t.clock.run(108_000, 1000);
    expect(await t.media.downloadMedia('a1', 'listening', 'part1.ogg')).toBe('blob:copy-1');
    expect(t.fetched).toEqual(['https://c/media/part1.ogg?g=2']);
    expect(t.packages()).toBe(1);
  });

  test('parallel requests for fresh links make one package call', async () => {
    const t = setUp();
    const sets = await Promise.all([
      t.media.freshLinks('a1', 'listening', 0),
      t.media.freshLinks('a1', 'listening', 0),
      t.media.freshLinks('a1', 'listening', 0),
    ]);
    expect(t.packages()).toBe(1);
    expect(new Set(sets).size).toBe(1);
    // A valid set newer than asked for is given without a call.
    expect(await t.media.freshLinks('a1', 'listening', 0)).toBe(sets[0]);
    expect(t.packages()).toBe(1);
  });

  test('a failed package call gives no links', async () => {
    const t = setUp();
    t.centre.answer(fails('network'));
    expect(await t.media.freshLinks('a1', 'listening', 0)).toBeNull();
  });
});

describe('repairs', () => {
  test('two parts of a recording failing at once cause one repair each, shared by later asks', async () => {
    const t = setUp();
    const files = await t.media.prepareMedia('a1', 'listening', entry(1), t.clock.now());
    t.fetched.length = 0;
    const repairs = [
      t.media.repairMedia('a1', 'listening', 'part1.ogg', files['part1.ogg']!),
      t.media.repairMedia('a1', 'listening', 'part2.ogg', files['part2.ogg']!),
      t.media.repairMedia('a1', 'listening', 'part1.ogg', files['part1.ogg']!),
      t.media.repairMedia('a1', 'listening', 'part2.ogg', files['part2.ogg']!),
    ];
    await settle();
    const fixed = await Promise.all(repairs);
    expect(t.fetched.filter((u) => u.includes('part1'))).toHaveLength(1);
    expect(t.fetched.filter((u) => u.includes('part2'))).toHaveLength(1);
    expect(fixed[0]).toBe(fixed[2]);
    expect(fixed[1]).toBe(fixed[3]);
    expect(fixed[0]).not.toBe(files['part1.ogg']);
    // Forced repairs fetch fresh links: one package call for both.
    expect(t.packages()).toBe(1);
    expect(t.released.sort()).toEqual([files['part1.ogg'], files['part2.ogg']].sort());
  });

  test('a repair asked with an address already replaced gives the replacement', async () => {
    const t = setUp();
    const files = await t.media.prepareMedia('a1', 'listening', entry(1), t.clock.now());
    const first = await t.media.repairMedia('a1', 'listening', 'part1.ogg', files['part1.ogg']!);
    const count = t.fetched.length;
    expect(await t.media.repairMedia('a1', 'listening', 'part1.ogg', files['part1.ogg']!)).toBe(
      first,
    );
    expect(t.fetched.length).toBe(count);
  });
});
