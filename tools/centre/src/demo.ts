// Demo data for a person trying rooms: one room open now, one scheduled for tomorrow, two
// candidates, seeded once per database; each start issues the candidates fresh access codes
// (only digests are stored, so earlier codes cannot be shown again, and they stay valid).
// Starting again soon after, as a test does when it stops the centre hard and starts it on the
// same file, changes nothing that is stored: the rooms are laid again only on a later day.
import { createCandidate, createRoom, issueToken } from './admin';
import type { Centre } from './rules';

export const DEMO_CENTRE_NAME = 'Kestrelon Demo Centre';
const DEMO_NAMES = ['Aziza Karimova', 'Timur Rashidov'];
const DEMO_ROOMS = ['KL-4827', 'KL-5930'];
/** Real time (not the centre's clock, which tests move) after which the rooms are laid again. */
const RELAY_AFTER_MS = 12 * 3600_000;

export interface DemoCandidate {
  name: string;
  token: string;
}

/** Lays the rooms' windows around the centre's now; attempts already made in them stay. */
function layRooms(centre: Centre): void {
  const now = centre.clock.now();
  const hour = 3600_000;
  createRoom(centre, {
    code: 'KL-4827',
    title: 'Mock Room — open now',
    opens_at: new Date(now - hour).toISOString(),
    closes_at: new Date(now + 14 * 24 * hour).toISOString(),
    release: 'on_submit',
    listening_policy: { pause_allowed: false, replay_allowed: false },
  });
  createRoom(centre, {
    code: 'KL-5930',
    title: 'Mock Room — tomorrow',
    opens_at: new Date(now + 24 * hour).toISOString(),
    closes_at: new Date(now + 28 * hour).toISOString(),
    release: 'after_close',
    listening_policy: { pause_allowed: true, replay_allowed: true },
  });
  centre.store.setMeta('demo_rooms_laid_at', String(Date.now()));
}

export function seedDemo(centre: Centre): DemoCandidate[] {
  const store = centre.store;
  return store.transaction(() => {
    // A demo run on a later day finds the open room open again; a start soon after the last one
    // leaves the rooms as they were, cancelled, released or moved past by the clock.
    const laidAt = Number(store.meta('demo_rooms_laid_at') ?? NaN);
    const recent = Number.isFinite(laidAt) && Math.abs(Date.now() - laidAt) < RELAY_AFTER_MS;
    if (!recent || DEMO_ROOMS.some((code) => store.room(code) === null)) layRooms(centre);
    const seeded = store.meta('demo_candidates');
    if (seeded !== null) {
      const ids = JSON.parse(seeded) as number[];
      return ids.map((id) => ({ name: store.candidate(id)!.name, token: issueToken(centre, id) }));
    }
    const candidates = DEMO_NAMES.map((name) => createCandidate(centre, name));
    store.setMeta('demo_candidates', JSON.stringify(candidates.map((c) => c.id)));
    return candidates.map(({ name, token }) => ({ name, token }));
  });
}
