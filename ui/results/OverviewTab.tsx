// The overview tab: a tile per section with its band, what to work on next, and the raw-score
// table for the marked sections.
import { Icon } from '../widgets/Icon';
import type { SectionKey } from '../../domain/package/types';
import { useMessages } from '../i18n/useMessages';
import { SectionGlyph } from '../widgets/SectionGlyph';
import type { AttemptSummary, SectionSummary } from '../library/types';
import { navigate } from '../state/route';
import { lowestSection } from '../../domain/scoring/bands';
import { bandTableRows } from './review';
import { BAND_COMING, sectionBandText } from './standing';
import { useWritingTexts } from './useStanding';

function tileLine(
  entry: SectionSummary,
  m: ReturnType<typeof useMessages>['m'],
  fmt: ReturnType<typeof useMessages>['fmt'],
  writingLine: string,
): string | null {
  if (entry.section === 'writing')
    return entry.band === null ? writingLine || null : m.results.writingWeighting;
  if (typeof entry.raw === 'number' && typeof entry.total === 'number')
    return fmt(m.results.raw, { raw: entry.raw, total: entry.total });
  return null;
}

export function OverviewTab({
  summary,
  onOpen,
}: {
  summary: AttemptSummary;
  onOpen: (section: SectionKey) => void;
}) {
  const { m, fmt } = useMessages();
  const writing = useWritingTexts(summary);
  const lowest = lowestSection(summary);
  const scored = summary.sections.filter((s) => s.section !== 'writing');
  return (
    <div className="results-overview">
      <div className="results-tiles">
        {summary.sections.map((entry) => {
          const line = tileLine(entry, m, fmt, writing.line);
          const band = sectionBandText(entry, writing);
          const share = entry.band === null ? 0 : Math.min(1, Math.max(0, entry.band / 9));
          return (
            <button
              key={entry.section}
              type="button"
              className="card results-tile"
              data-section={entry.section}
              onClick={() => onOpen(entry.section)}
            >
              <span className="results-tile-head">
                <SectionGlyph section={entry.section} />
                {m.sections[entry.section].name}
              </span>
              <span
                className="results-tile-band"
                data-missing={
                  entry.band === null ? (band === BAND_COMING ? 'coming' : 'none') : undefined
                }
              >
                {band}
              </span>
              <span className="results-bar">
                <span style={{ width: `${(share * 100).toFixed(1)}%` }} />
              </span>
              {line !== null ? <span className="results-tile-line">{line}</span> : null}
            </button>
          );
        })}
      </div>
      {lowest !== null ? (
        <div className="card results-next">
          <p className="eyebrow">{m.results.nextTitle}</p>
          <p className="card-body">{m.results.nextFocus[lowest]}</p>
          {summary.kind === 'practice' ? (
            <button
              type="button"
              className="button primary"
              onClick={() => navigate({ screen: 'practice' })}
            >
              {m.results.again}
              <Icon name="arrowRight" size={16} strokeWidth={2} />
            </button>
          ) : null}
        </div>
      ) : null}
      {scored.length > 0 ? (
        <div className="card results-band-table">
          <p className="card-title">{m.results.bandTable}</p>
          <div className="results-band-columns">
            {scored.map((entry) => (
              <div key={entry.section} className="results-band-column" data-section={entry.section}>
                <p className="results-band-heading">{m.sections[entry.section].name}</p>
                <ol>
                  {bandTableRows(entry.section, summary.variant, entry.band).map((row) => (
                    <li key={row.raw} className={row.current ? 'current' : undefined}>
                      <span>{fmt(m.results.bandTableRow, { raw: row.raw })}</span>
                      <span>{row.band}</span>
                    </li>
                  ))}
                </ol>
              </div>
            ))}
          </div>
        </div>
      ) : null}
    </div>
  );
}
