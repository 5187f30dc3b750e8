// The demo data when the centre is started again on the same database: nothing is seeded twice,
// earlier access codes stay valid, and a start soon after the last leaves the rooms as they were.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, test } from 'vitest';
import { tokenDigest } from './src/auth';
import { seedDemo } from './src/demo';
import { Centre } from './src/rules';
import { Store } from './src/storage';

let dir: string;
let open: Store[] = [];

beforeEach(() => {
  dir = mkdtempSync(join(tmpdir(), 'centre-demo-'));
});
afterEach(() => {
  for (const store of open) store.close();
  open = [];
  rmSync(dir, { recursive: true, force: true });
});

function centreOn(file = join(dir, 'centre.sqlite')): Centre {
  const store = new Store(file);
  open.push(store);
  return new Centre(store);
}

function reopen(centre: Centre): Centre {
  centre.store.close();
  open = open.filter((s) => s !== centre.store);
  return centreOn();
}

describe('demo data on a second start', () => {
  test('the same two candidates, with the first codes still valid beside the new ones', () => {
    const first = centreOn();
    const before = seedDemo(first);
    const again = reopen(first);
    const after = seedDemo(again);
    expect(after.map((c) => c.name)).toEqual(before.map((c) => c.name));
    expect(after.map((c) => c.token)).not.toEqual(before.map((c) => c.token));
    const owners = [...before, ...after].map(
      (c) => again.store.candidateByToken(tokenDigest(c.token))?.name,
    );
    expect(owners).toEqual([...before, ...after].map((c) => c.name));
    // Two candidates were ever made: there is no third.
    expect(again.store.candidate(3)).toBeNull();
  });

  test.each([
    ['soon after', 0, false],
    ['13 hours later', 13 * 3600_000, true],
  ])('a start %s: rooms laid again is %s', (_label, sinceLaid, laidAgain) => {
    const first = centreOn();
    seedDemo(first);
    const room = first.store.room('KL-4827')!;
    // What a test arranged: the room cancelled and the clock moved past its close.
    first.store.cancelRoom('KL-4827');
    first.clock.advance(15 * 24 * 3600_000);
    first.store.setMeta('demo_rooms_laid_at', String(Date.now() - sinceLaid));
    const again = reopen(first);
    seedDemo(again);
    const now = again.clock.now();
    const after = again.store.room('KL-4827')!;
    if (laidAgain) {
      expect(again.roomState(after)).toBe('open');
      expect(after.opens_at).toBeLessThan(now);
      expect(after.closes_at).toBeGreaterThan(now);
    } else {
      expect(after).toEqual({ ...room, cancelled: 1 });
      expect(again.roomState(after)).toBe('cancelled');
    }
  });
});
