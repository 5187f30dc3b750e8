// The practice screen's choices and the facts its ticket shows, as pure functions.
import { SECTION_KEYS, type SectionKey } from '../../domain/package/types';
import { bestCandidate } from '../library/bandScope';
import { practiceSummary } from '../library/summary';
import type { Library } from '../library/types';
import type { Band } from '../../domain/scoring/bands';

/** The whole test, or one section of it. */
export type PracticeChoice = 'full' | SectionKey;

export function chosenSections(choice: PracticeChoice): SectionKey[] {
  return choice === 'full' ? [...SECTION_KEYS] : [choice];
}

export interface PracticeTestStats {
  /** Attempts of this test, whatever their status. */
  readonly attempts: number;
  /**
   * The highest overall band among the attempts of all three sections; null while none has one.
   * A section practised alone has no overall band to be the best of.
   */
  readonly best: Band;
}

export function practiceTestStats(library: Library, testId: string): PracticeTestStats {
  const attempts = library.practice.filter((a) => a.testId === testId);
  let best: Band = null;
  for (const attempt of attempts) {
    const overall = bestCandidate(practiceSummary(attempt));
    if (overall !== null && (best === null || overall > best)) best = overall;
  }
  return { attempts: attempts.length, best };
}
