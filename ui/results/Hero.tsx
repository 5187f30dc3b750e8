// The head of a finished attempt: the overall band on its dial, its descriptor and level, and
// what the estimate leaves out.
import { Icon } from '../widgets/Icon';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary } from '../library/types';
import { cefrLevel } from '../../domain/scoring/bands';
import { BandDial } from './BandDial';
import { scopeTexts } from './scopeTexts';
import { StandingMarkIcon } from './StandingMark';
import { useWritingTexts } from './useStanding';

export function Hero({ summary }: { summary: AttemptSummary }) {
  const { m, fmt } = useMessages();
  const writing = useWritingTexts(summary);
  const b = summary.overall;
  // A section practised alone has its band shown as that section's, never as an overall band.
  const scope = scopeTexts(summary, m, writing);
  const descriptor =
    b === null ? scope.noBand : m.bands[String(Math.floor(b)) as keyof typeof m.bands];
  return (
    <section className="card results-hero" data-scope={scope.scope}>
      <BandDial
        value={{ score: b ?? 0, scale: 'ielts_band', band: b ?? 0 }}
        pending={b === null && writing.busy}
        unavailable={b === null && !writing.busy}
        caption={b === null ? writing.dialCaption : fmt(m.report.outOf, { max: 9 })}
      />
      <div className="results-hero-text">
        <p className="eyebrow results-band-label">{scope.label}</p>
        <h2 className="results-descriptor">{descriptor}</h2>
        <p className="card-body">{scope.sectionNote ?? m.results.estimate}</p>
        <div className="results-chips">
          {b !== null ? (
            <span className="results-chip">{fmt(m.results.cefr, { level: cefrLevel(b) })}</span>
          ) : null}
          {scope.scope === 'overall' ? (
            <span className="results-chip">
              <Icon name="mic" size={16} strokeWidth={2} />
              {m.results.speaking}
            </span>
          ) : null}
          {writing.line !== '' ? (
            <span className="results-chip" data-standing={writing.standing}>
              <StandingMarkIcon mark={writing.mark} />
              {writing.line}
            </span>
          ) : null}
        </div>
      </div>
    </section>
  );
}
