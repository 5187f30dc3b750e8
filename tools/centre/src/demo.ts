// Demo data for a person trying rooms: one room open now, one scheduled for tomorrow, two
// candidates, seeded once per database; each start issues the candidates fresh access codes
// (only digests are stored, so earlier codes cannot be shown again, and they stay valid).
import { createCandidate, createRoom, issueToken } from './admin';
import type { Centre } from './rules';

export const DEMO_CENTRE_NAME = 'Kestrelon Demo Centre';
const DEMO_NAMES = ['Aziza Karimova', 'Timur Rashidov'];

export interface DemoCandidate {
  name: string;
  token: string;
}

export function seedDemo(centre: Centre): DemoCandidate[] {
  const store = centre.store;
  return store.transaction(() => {
    // The rooms' windows are laid again around now at every start, so the demo room is open
    // whenever the demo runs; attempts already made in them stay.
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
