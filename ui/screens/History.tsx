// The history screen: every attempt made on this computer, newest first, the bands over time of
// the finished ones, and deleting a practice result with a way back.
import { useMemo, useState } from 'react';
import { useMessages } from '../i18n/useMessages';
import { allSummaries } from '../library/summary';
import { libraryStore, removePractice } from '../library/store';
import type { AttemptSummary } from '../library/types';
import { chartPoints } from '../results/chart/chart';
import { ProgressChart } from '../results/chart/ProgressChart';
import { useStandingContext } from '../results/useStanding';
import { navigate } from '../state/route';
import { showToast } from '../state/toasts';
import { useStore } from '../state/useStore';
import { Icon } from '../widgets/Icon';
import { PageHeader } from '../widgets/PageHeader';
import { SectionGlyph, sectionClass } from '../widgets/SectionGlyph';
import {
  chartSummaries,
  filteredSummaries,
  historyRow,
  type HistoryFilter,
  type HistoryRow,
} from './historyRows';
import { Segmented } from './settings/Segmented';
import './history.css';

const openResults = (summary: AttemptSummary) =>
  navigate({ screen: 'results', kind: summary.kind, id: summary.id });

function Row({ row, onDelete }: { row: HistoryRow; onDelete: () => void }) {
  const { m } = useMessages();
  return (
    <li className="history-item">
      <button type="button" className="history-row" onClick={() => navigate(row.target)}>
        {row.badgeScope === 'overall' ? (
          <span
            className={`history-badge${row.badgeQuiet ? ' quiet' : ''}`}
            data-scope="overall"
            title={row.badgeLabel}
          >
            {row.badge}
          </span>
        ) : (
          // A section practised alone: its own band, in its colour, never looking like an overall one.
          <span
            className={`history-badge section ${sectionClass(row.badgeScope)}${row.badgeQuiet ? ' quiet' : ''}`}
            data-scope={row.badgeScope}
            title={row.badgeLabel}
          >
            <SectionGlyph section={row.badgeScope} size={14} />
            {row.badge}
          </span>
        )}
        <span className="history-text">
          <span className="history-title">{row.title}</span>
          <span className="history-subline">
            {row.kindLine} · <span className="history-when">{row.when}</span>
          </span>
        </span>
        <span className="history-chips">
          {row.chips.map((chip) => (
            <span key={chip.section} className="history-chip" title={chip.name}>
              <SectionGlyph section={chip.section} size={14} />
              {chip.text}
            </span>
          ))}
        </span>
        <span className={`history-state tone-${row.stateTone}`}>{row.stateText}</span>
      </button>
      {row.deletable ? (
        <button
          type="button"
          className="history-delete"
          aria-label={m.history.delete}
          title={m.history.delete}
          onClick={onDelete}
        >
          <Icon name="remove" size={16} />
        </button>
      ) : (
        <span className="history-delete-space" />
      )}
    </li>
  );
}

function EmptyCard() {
  const { m } = useMessages();
  return (
    <section className="card history-empty">
      <span className="history-empty-icon">
        <Icon name="chart" size={26} />
      </span>
      <h2 className="card-title">{m.history.title}</h2>
      <p className="card-body">{m.history.empty}</p>
      <div className="history-empty-actions">
        <button
          type="button"
          className="button primary"
          onClick={() => navigate({ screen: 'room' })}
        >
          <Icon name="door" />
          {m.nav.room}
        </button>
        <button type="button" className="button" onClick={() => navigate({ screen: 'practice' })}>
          <Icon name="headphones" />
          {m.nav.practice}
        </button>
      </div>
    </section>
  );
}

export default function History() {
  const { m, fmt, date } = useMessages();
  const library = useStore(libraryStore);
  const [filter, setFilter] = useState<HistoryFilter>('all');
  const summaries = useMemo(() => allSummaries(library), [library]);
  const charted = chartSummaries(summaries);
  const { link, time } = useStandingContext();
  const rows = filteredSummaries(summaries, filter).map((s) =>
    historyRow(s, { m, fmt, date, link, time }),
  );

  const remove = (id: string) => {
    const undo = removePractice(id);
    showToast(m.history.deleted, { action: { label: m.history.undo, run: undo } });
  };

  return (
    <div className="history">
      <PageHeader
        eyebrow={m.history.eyebrow}
        title={m.history.title}
        subtitle={m.history.sub}
        actions={
          <Segmented
            label={m.history.title}
            value={filter}
            onChange={setFilter}
            options={[
              { value: 'all', label: m.history.all },
              { value: 'practice', label: m.history.practice },
              { value: 'room', label: m.history.rooms },
            ]}
          />
        }
      />
      {chartPoints(charted).length > 0 ? (
        <section className="card history-chart">
          <h2 className="card-title">{m.home.progressTitle}</h2>
          <ProgressChart summaries={charted} pick={openResults} width={1040} height={230} />
        </section>
      ) : null}
      {rows.length > 0 ? (
        <section className="card history-list">
          <ul>
            {rows.map((row) => (
              <Row key={row.key} row={row} onDelete={() => remove(row.id)} />
            ))}
          </ul>
        </section>
      ) : (
        <EmptyCard />
      )}
    </div>
  );
}
