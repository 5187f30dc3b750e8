// The head of a finished attempt: the overall band on its dial, its descriptor and level, and
// what the estimate leaves out.
import { Icon } from '../widgets/Icon';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary } from '../library/types';
import { cefrLevel } from '../scoring/bands';
import { BandDial } from './BandDial';

export function Hero({ summary }: { summary: AttemptSummary }) {
  const { m, fmt } = useMessages();
  const b = summary.overall;
  const descriptor =
    b === null ? m.results.pendingOverall : m.bands[String(Math.floor(b)) as keyof typeof m.bands];
  return (
    <section className="card results-hero">
      <BandDial
        value={{ score: b ?? 0, scale: 'ielts_band', band: b ?? 0 }}
        pending={b === null}
        caption={b === null ? m.results.writingShort : fmt(m.report.outOf, { max: 9 })}
      />
      <div className="results-hero-text">
        <p className="eyebrow">{m.results.overall}</p>
        <h2 className="results-descriptor">{descriptor}</h2>
        <p className="card-body">{m.results.estimate}</p>
        <div className="results-chips">
          {b !== null ? (
            <span className="results-chip">{fmt(m.results.cefr, { level: cefrLevel(b) })}</span>
          ) : null}
          <span className="results-chip">
            <Icon name="mic" size={16} strokeWidth={2} />
            {m.results.speaking}
          </span>
          {summary.state === 'partial' ? (
            <span className="results-chip">
              <span className="spinner small" />
              {m.results.writingPending}
            </span>
          ) : null}
        </div>
      </div>
    </section>
  );
}
