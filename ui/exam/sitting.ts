// One attempt's sitting, whichever way it is sat: a practice attempt and a room attempt each turn
// their record into these rows (practice/rules.ts, room/rules.ts), and the sitting screen above
// both shows them and offers the next one.
import type { SectionKey } from '../../domain/package/types';

export type SectionState = 'not_started' | 'in_progress' | 'submitted';

export interface SittingRow {
  readonly section: SectionKey;
  /** `handed_in_here`: a room section handed in on this computer, not yet confirmed by the centre. */
  readonly state: SectionState | 'handed_in_here';
  readonly minutes: number;
  readonly answered: number;
}

/**
 * The row offered next, -1 when none: the first not handed in. A section handed in here is not
 * offered again while its hand-in is on its way.
 */
export function nextSittingIndex(rows: readonly SittingRow[]): number {
  return rows.findIndex((row) => row.state !== 'submitted' && row.state !== 'handed_in_here');
}
