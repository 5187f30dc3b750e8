// What every place that shows a finished attempt says about its Writing: the dial's caption, the
// heading in place of a missing overall band, the line on tiles, chips and the home screen, and the
// history's state chip. Only Writing that is really with the examiner is "being assessed"; Writing
// that never reached one, or whose assessment ended without a band, says so and what to do.
import type { Catalogue } from '../i18n/catalogues/en';
import type { AttemptSummary } from '../library/types';
import { writingStanding, type WritingStanding } from '../library/summary';

export type StandingTone = 'success' | 'accent' | 'warning';

export interface WritingTexts {
  readonly standing: WritingStanding;
  /** Something is still running: a spinner goes with the line. */
  readonly busy: boolean;
  /** The dial's caption while there is no overall band. */
  readonly dialCaption: string;
  /** The heading in place of the band's descriptor while there is no overall band. */
  readonly noOverall: string;
  /** The sentence for tiles, chips and the home screen; empty when there is nothing to say. */
  readonly line: string;
  /** The history row's state chip for a handed-in attempt. */
  readonly chip: readonly [string, StandingTone];
}

export function writingTexts(
  summary: AttemptSummary,
  m: Catalogue,
  connected: boolean,
): WritingTexts {
  const standing = writingStanding(summary);
  const r = m.results;
  switch (standing) {
    case 'assessing':
      return {
        standing,
        busy: true,
        dialCaption: r.writingShort,
        noOverall: r.pendingOverall,
        line: r.writingPending,
        chip: [r.writingPending, 'warning'],
      };
    case 'not_assessed':
      return {
        standing,
        busy: false,
        dialCaption: r.writingNotAssessedShort,
        noOverall: r.noOverallNotAssessed,
        line: connected ? r.writingNotAssessedConnected : r.writingNotAssessed,
        chip: [r.writingNotAssessedShort, 'warning'],
      };
    case 'failed':
      return {
        standing,
        busy: false,
        dialCaption: r.writingNotAssessedShort,
        noOverall: r.noOverallFailed,
        line: summary.kind === 'room' ? r.writingFailedRoom : r.writingFailed,
        chip: [r.writingFailedShort, 'warning'],
      };
    default:
      return {
        standing,
        busy: false,
        dialCaption: r.writingShort,
        noOverall: r.pendingOverall,
        line: '',
        chip: [r.taskStatus.done, 'success'],
      };
  }
}
