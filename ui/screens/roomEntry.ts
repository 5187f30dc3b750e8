// The room screen's choices as pure functions of the centre's answer and the library: what stops
// a join, which rooms "Your rooms" lists and what each row's chip says.
import type { RoomLookup } from '../../domain/protocol/attempt';
import { roomSummary } from '../library/summary';
import type { Library, RoomRecord } from '../library/types';

/** How many rooms "Your rooms" lists. */
export const RECENT_ROOMS = 6;

/** Why the candidate cannot join, as the note the lobby shows; null when nothing stops them. */
export type BlockedNote =
  | { readonly kind: 'opensAt'; readonly opensAt: number }
  | { readonly kind: 'cancelled' | 'closed' | 'notInvited' }
  | { readonly kind: 'error'; readonly code: string };

export function blockedNote(lookup: RoomLookup): BlockedNote | null {
  const reason = lookup.reason;
  if (!reason) return null;
  if (reason === 'not_invited') return { kind: 'notInvited' };
  if (reason !== 'room_not_open') return { kind: 'error', code: reason };
  const state = lookup.room?.state;
  if (state === 'upcoming') return { kind: 'opensAt', opensAt: Date.parse(lookup.room.opens_at) };
  return { kind: state === 'cancelled' ? 'cancelled' : 'closed' };
}

/** The rooms joined on this computer, newest joined first, six at most. */
export function recentRooms(library: Library): RoomRecord[] {
  return [...library.rooms].sort((a, b) => b.joinedAt - a.joinedAt).slice(0, RECENT_ROOMS);
}

export type RoomChip =
  | { readonly kind: 'inProgress' }
  | { readonly kind: 'band'; readonly band: number }
  | { readonly kind: 'awaiting' };

/** A row's chip: the attempt still running, else its overall band, else the wait for results. */
export function roomChip(record: RoomRecord): RoomChip {
  if (record.attempt?.status === 'in_progress') return { kind: 'inProgress' };
  const overall = roomSummary(record).overall;
  return overall === null ? { kind: 'awaiting' } : { kind: 'band', band: overall };
}
