// The words around an attempt's band on the results hero, the home screen's latest result and
// the score report: "Overall band" for a test, or the section's own band for a section practised
// alone (whose band the rules compute as an overall band, but which is not one).
import type { Catalogue } from '../i18n/catalogues/en';
import { fmt } from '../i18n/format';
import { presentedBand, type BandScope } from '../library/bandScope';
import type { AttemptSummary } from '../library/types';
import type { Band } from '../../domain/scoring/bands';

export interface ScopeTexts {
  readonly scope: BandScope;
  readonly band: Band;
  /** What the band is: "Overall band" or "Reading band". */
  readonly label: string;
  /** The heading while there is no band, given Writing's own heading for a missing overall band. */
  readonly noBand: string;
  /** For a section alone, the line that says this is not an overall band; null for a test. */
  readonly sectionNote: string | null;
}

/** "Overall band", or the section's band: "Reading band". */
export function scopeLabel(scope: BandScope, m: Catalogue): string {
  if (scope === 'overall') return m.results.overall;
  return fmt(m.results.sectionBand, { section: m.sections[scope].name });
}

export function scopeTexts(
  summary: Pick<AttemptSummary, 'sections' | 'overall'>,
  m: Catalogue,
  writing: { readonly busy: boolean; readonly noOverall: string },
): ScopeTexts {
  const { scope, band } = presentedBand(summary);
  if (scope === 'overall') {
    return { scope, band, label: m.results.overall, noBand: writing.noOverall, sectionNote: null };
  }
  const section = m.sections[scope].name;
  return {
    scope,
    band,
    label: scopeLabel(scope, m),
    noBand: fmt(writing.busy ? m.results.sectionPending : m.results.sectionNoBand, { section }),
    sectionNote: fmt(m.results.sectionOnly, { section }),
  };
}
