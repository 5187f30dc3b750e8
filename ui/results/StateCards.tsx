// What the results screen shows before there are results: an attempt still being sat, and one
// handed in whose results are not yet released.
import { useEffect, useRef, useState } from 'react';
import { Icon } from '../widgets/Icon';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary } from '../library/types';
import { navigate } from '../state/route';

export function InProgress({ summary }: { summary: AttemptSummary }) {
  const { m } = useMessages();
  return (
    <div className="card results-state">
      <p className="card-title">{m.history.inProgress}</p>
      <button
        type="button"
        className="button primary"
        onClick={() => navigate({ screen: 'sitting', kind: summary.kind, id: summary.id })}
      >
        {m.room.continueAction}
      </button>
    </div>
  );
}

interface WaitingProps {
  readonly summary: AttemptSummary;
  /** Asks the centre again; the card follows the library when the answer arrives. */
  onCheck(): Promise<unknown>;
}

export function Waiting({ summary, onCheck }: WaitingProps) {
  const { m, fmt, date } = useMessages();
  const [checking, setChecking] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);
  const check = (): void => {
    setChecking(true);
    void onCheck()
      .catch(() => undefined)
      .finally(() => {
        if (mounted.current) setChecking(false);
      });
  };
  const release =
    summary.release === 'on_submit' || summary.release === 'after_close'
      ? summary.release
      : 'manual';
  const closes = summary.closesAt ? Date.parse(summary.closesAt) : Number.NaN;
  const time = Number.isFinite(closes) ? date(closes, true) : '';
  return (
    <div className="card results-state results-waiting">
      <span className="results-emblem">
        <Icon name="check" size={28} strokeWidth={2} />
      </span>
      <p className="eyebrow">{m.results.submittedTitle}</p>
      <p className="card-title">{summary.title}</p>
      <p className="card-body">{fmt(m.results.waitingRelease[release], { time })}</p>
      <button
        type="button"
        className="button"
        disabled={checking}
        aria-busy={checking || undefined}
        onClick={check}
      >
        {checking ? (
          <span className="spinner" aria-hidden="true" />
        ) : (
          <Icon name="refresh" size={16} />
        )}
        {m.results.checkAgain}
      </button>
    </div>
  );
}
