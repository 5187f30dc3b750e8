// The room code typed before this computer was connected to a centre: kept for the run while the
// student connects in Settings, whose centre card then offers to go on to the room.
import { createStore } from '../state/store';
import { codeDigits, CODE_LENGTH } from '../widgets/roomCode';

/** The kept code ("KL-4827"), or null when none is waiting. */
export const waitingRoomStore = createStore<string | null>(null);

/** "KL-4827" for four digits, in whatever form they were typed; null for fewer. */
export function roomCodeOf(text: string): string | null {
  const digits = codeDigits(text);
  return digits.length === CODE_LENGTH ? `KL-${digits}` : null;
}
