// What an attempt's band stands for when a screen shows it. The band rules give every handed-in
// attempt an overall band, the mean of its section bands; for a practice of one section that is
// simply the section's band. It is kept as computed, but shown as that section's band: never
// called an overall band, kept off the overall line of the progress chart and out of a test's
// best band, which only a test of all three sections can give.
import { SECTION_KEYS, type SectionKey } from '../../domain/package/types';
import type { Band } from '../../domain/scoring/bands';
import type { AttemptSummary } from './types';

type Sections = Pick<AttemptSummary, 'sections'>;

/** The one section an attempt covers when it covers exactly one; null otherwise. */
export function soleSection(summary: Sections): SectionKey | null {
  return summary.sections.length === 1 ? (summary.sections[0]?.section ?? null) : null;
}

export function isSectionOnly(summary: Sections): boolean {
  return soleSection(summary) !== null;
}

/** Listening, Reading and Writing all in the attempt. */
export function isFullTest(summary: Sections): boolean {
  return SECTION_KEYS.every((key) => summary.sections.some((s) => s.section === key));
}

/** `overall`, or the section whose band the attempt's band is. */
export type BandScope = 'overall' | SectionKey;

export interface PresentedBand {
  readonly scope: BandScope;
  /** The summary's `overall` as computed, null while missing. */
  readonly band: Band;
}

/** The attempt's band and what to call it. */
export function presentedBand(
  summary: Pick<AttemptSummary, 'sections' | 'overall'>,
): PresentedBand {
  return { scope: soleSection(summary) ?? 'overall', band: summary.overall };
}

/** The band to show as an overall band: none for a section practised alone. */
export function presentedOverall(summary: Pick<AttemptSummary, 'sections' | 'overall'>): Band {
  return isSectionOnly(summary) ? null : summary.overall;
}

/** The band that can be a test's best: the overall band of an attempt with all three sections. */
export function bestCandidate(summary: Pick<AttemptSummary, 'sections' | 'overall'>): Band {
  return isFullTest(summary) ? summary.overall : null;
}
