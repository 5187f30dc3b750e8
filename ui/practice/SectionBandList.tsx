// One row per section of a summary: its glyph and name, its band, and in the full form the raw
// score. The compact form sits beside a dial; the full form is the results' own list.
import { useMessages } from '../i18n/useMessages';
import type { SectionSummary } from '../library/types';
import { bandText } from '../../domain/scoring/bands';
import { SectionGlyph } from '../widgets/SectionGlyph';

export function SectionBandList({
  sections,
  full = false,
  bandOf = (s) => (s.band === null ? '\u2026' : bandText(s.band)),
}: {
  sections: readonly SectionSummary[];
  full?: boolean;
  /** What a row shows for its band, and in its place while there is none. */
  bandOf?: (section: SectionSummary) => string;
}) {
  const { m, fmt } = useMessages();
  return (
    <ul className={`section-bands${full ? ' full' : ''}`}>
      {sections.map((s) => (
        <li key={s.section} className="section-band">
          <SectionGlyph section={s.section} size={16} />
          <span className="section-band-name">{m.sections[s.section].name}</span>
          {full && typeof s.raw === 'number' && typeof s.total === 'number' ? (
            <span className="section-band-raw">
              {fmt(m.results.raw, { raw: s.raw, total: s.total })}
            </span>
          ) : null}
          <span className="section-band-value">{bandOf(s)}</span>
        </li>
      ))}
    </ul>
  );
}
