// The results of one attempt: the overall band, each section's band, the answer review, the
// transcript and the Writing tasks. Everything shown is derived from the library record again
// whenever the library changes, so assessments that arrive while the screen is open appear here.
import { ArrowRight, Check, ChevronDown, Mic, X } from 'lucide-react';
import { useEffect, useMemo, useState } from 'react';
import { practiceTest } from '../practice/builtin/catalogue';
import { reviewLookup } from '../package/views';
import {
  type ReviewEntry,
  type SectionContent,
  type SectionKey,
  type TestPackage,
  type Transcript,
} from '../package/types';
import { useMessages } from '../i18n/useMessages';
import { loadPracticeTest } from '../practice/practice';
import { SectionGlyph } from '../practice/SectionGlyph';
import { libraryStore } from '../library/store';
import { practiceSummary, roomSummary } from '../library/summary';
import type {
  AttemptSummary,
  Library,
  PracticeAttempt,
  RoomRecord,
  SectionSummary,
  WritingSummary,
} from '../library/types';
import { bridge } from '../bridge/bridge';
import { Icon } from '../widgets/Icon';
import { PageHeader } from '../widgets/PageHeader';
import { navigate, routeStore, type AttemptKind } from '../state/route';
import { showToast } from '../state/toasts';
import { useStore } from '../state/useStore';
import { bandText, cefrLevel, lowestSection } from '../scoring/bands';
import { BandDial } from './BandDial';
import type { MarkedQuestion } from '../scoring/marking';
import {
  acceptedText,
  answerText,
  bandTableRows,
  filterCounts,
  filterQuestions,
  REVIEW_FILTERS,
  type ReviewFilter,
} from './review';
import { loadReportBuilder, makeScoreReport, type ContentAccessor } from './scoreReport';
import './results.css';

type Tab = 'overview' | SectionKey;

type Found =
  | { readonly kind: 'practice'; readonly record: PracticeAttempt }
  | { readonly kind: 'room'; readonly record: RoomRecord };

function findRecord(library: Library, kind: AttemptKind, id: string): Found | null {
  if (kind === 'practice') {
    const record = library.practice.find((a) => a.id === id);
    return record ? { kind, record } : null;
  }
  const record = library.rooms.find((r) => r.attemptId === id);
  return record ? { kind, record } : null;
}

/** The built-in package and transcript of a practice attempt, loaded again only for another test. */
function usePracticeContent(testId: string | null, withTranscript: boolean) {
  const [loaded, setLoaded] = useState<{
    testId: string;
    pack: TestPackage | null;
    transcript: Transcript | null;
  } | null>(null);
  useEffect(() => {
    if (testId === null) return;
    const entry = practiceTest(testId);
    if (!entry) return;
    let live = true;
    const pack = loadPracticeTest(entry).catch(() => null);
    const transcript = withTranscript
      ? entry.transcript().catch(() => null)
      : Promise.resolve(null);
    void Promise.all([pack, transcript]).then(([p, t]) => {
      if (live) setLoaded({ testId, pack: p, transcript: t });
    });
    return () => {
      live = false;
    };
  }, [testId, withTranscript]);
  return loaded !== null && loaded.testId === testId ? loaded : null;
}

export default function ResultsScreen() {
  const route = useStore(routeStore);
  const library = useStore(libraryStore);
  const kind: AttemptKind = route.screen === 'results' ? route.kind : 'practice';
  const id = route.screen === 'results' ? route.id : '';
  const initialTab: Tab = route.screen === 'results' ? (route.tab ?? 'overview') : 'overview';
  const found = useMemo(() => findRecord(library, kind, id), [library, kind, id]);
  const summary = useMemo(
    () =>
      found === null
        ? null
        : found.kind === 'practice'
          ? practiceSummary(found.record)
          : roomSummary(found.record),
    [found],
  );
  const practice = found?.kind === 'practice' ? found.record : null;
  const sections: readonly SectionKey[] = Array.isArray(practice?.sections)
    ? practice.sections
    : [];
  const loaded = usePracticeContent(practice?.testId ?? null, sections.includes('listening'));
  const roomContent = found?.kind === 'room' ? found.record.content : undefined;
  const content: ContentAccessor = useMemo(() => {
    if (found?.kind === 'room') return (section) => roomContent?.[section] ?? null;
    return (section) => (loaded?.pack?.[section] as SectionContent | undefined) ?? null;
  }, [found?.kind, roomContent, loaded]);

  // The tab belongs to one attempt; opening another starts from its route's tab.
  const [tabState, setTabState] = useState<{ key: string; tab: Tab }>({
    key: `${kind}:${id}`,
    tab: initialTab,
  });
  const tab = tabState.key === `${kind}:${id}` ? tabState.tab : initialTab;
  const setTab = (next: Tab) => setTabState({ key: `${kind}:${id}`, tab: next });

  if (!summary) return <NoResults />;
  return (
    <div className="results">
      <ResultsHeader summary={summary} content={content} />
      {summary.state === 'in_progress' ? (
        <InProgress summary={summary} />
      ) : summary.state === 'waiting' ? (
        <Waiting summary={summary} />
      ) : (
        <>
          <Hero summary={summary} />
          <TabBar summary={summary} tab={tab} onChoose={setTab} />
          <div className="results-tab" role="tabpanel" data-tab={tab}>
            {tab === 'overview' ? (
              <Overview summary={summary} onOpen={setTab} />
            ) : tab === 'writing' ? (
              <WritingTab summary={summary} />
            ) : (
              <SectionTab
                summary={summary}
                section={tab}
                content={content(tab)}
                transcript={
                  tab === 'listening' && summary.kind === 'practice'
                    ? (loaded?.transcript ?? null)
                    : null
                }
              />
            )}
          </div>
        </>
      )}
    </div>
  );
}

function NoResults() {
  const { m } = useMessages();
  return (
    <div className="results">
      <PageHeader eyebrow={m.results.eyebrow} title={m.results.yourResults} />
      <div className="card results-empty">
        <p className="card-body">{m.history.empty}</p>
        <button type="button" className="button" onClick={() => navigate({ screen: 'history' })}>
          {m.common.back}
        </button>
      </div>
    </div>
  );
}

function ResultsHeader({
  summary,
  content,
}: {
  summary: AttemptSummary;
  content: ContentAccessor;
}) {
  const { m, fmt, date } = useMessages();
  const [busy, setBusy] = useState(false);
  const parts: string[] = [];
  if (summary.kind === 'room') parts.push(fmt(m.results.room, { code: summary.code ?? '' }));
  else
    parts.push(
      fmt(m.results.practice, {
        conditions: summary.conditions === 'relaxed' ? m.practice.relaxed : m.practice.exam,
      }),
    );
  parts.push(fmt(m.results.date, { date: date(summary.date, true) }));
  if (summary.candidate.trim() !== '') parts.push(summary.candidate);

  const report = async () => {
    setBusy(true);
    try {
      await makeScoreReport(
        {
          // A module that cannot be loaded fails like a builder that refuses.
          build: async (s, c) => (await loadReportBuilder())(s, c),
          save: (name, bytes, options) => bridge.savePdf(name, bytes, options),
          toast: (message, tone) => showToast(message, { tone }),
          log: (error) => console.error(error),
        },
        summary,
        content,
        {
          name: `${summary.title} — ${m.pdf.title}`,
          dialogTitle: m.results.pdf,
          saved: (path) => fmt(m.results.pdfSaved, { path }),
          failed: m.results.pdfFailed,
        },
      );
    } finally {
      setBusy(false);
    }
  };

  const withReport = summary.state !== 'in_progress' && summary.state !== 'waiting';
  return (
    <PageHeader
      eyebrow={m.results.eyebrow}
      title={summary.title}
      subtitle={parts.join(' · ')}
      actions={
        withReport ? (
          <button
            type="button"
            className="button results-pdf"
            disabled={busy}
            aria-busy={busy}
            onClick={() => void report()}
          >
            {busy ? <span className="spinner small" /> : <Icon name="pdf" />}
            {m.results.pdf}
          </button>
        ) : null
      }
    />
  );
}

function InProgress({ summary }: { summary: AttemptSummary }) {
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

function Waiting({ summary }: { summary: AttemptSummary }) {
  const { m, fmt, date } = useMessages();
  const release =
    summary.release === 'on_submit' || summary.release === 'after_close'
      ? summary.release
      : 'manual';
  const closes = summary.closesAt ? Date.parse(summary.closesAt) : Number.NaN;
  const time = Number.isFinite(closes) ? date(closes, true) : '';
  return (
    <div className="card results-state results-waiting">
      <span className="results-emblem">
        <Check size={28} aria-hidden="true" />
      </span>
      <p className="eyebrow">{m.results.submittedTitle}</p>
      <p className="card-title">{summary.title}</p>
      <p className="card-body">{fmt(m.results.waitingRelease[release], { time })}</p>
    </div>
  );
}

function Hero({ summary }: { summary: AttemptSummary }) {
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
            <Mic size={16} aria-hidden="true" />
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

function TabBar({
  summary,
  tab,
  onChoose,
}: {
  summary: AttemptSummary;
  tab: Tab;
  onChoose: (tab: Tab) => void;
}) {
  const { m } = useMessages();
  return (
    <div className="results-tabs" role="tablist">
      <button
        type="button"
        role="tab"
        aria-selected={tab === 'overview'}
        className="results-tab-button"
        onClick={() => onChoose('overview')}
      >
        {m.results.tabs.overview}
      </button>
      {summary.sections.map((entry) => (
        <button
          key={entry.section}
          type="button"
          role="tab"
          aria-selected={tab === entry.section}
          className="results-tab-button"
          data-section={entry.section}
          onClick={() => onChoose(entry.section)}
        >
          <SectionGlyph section={entry.section} size={16} />
          {m.results.tabs[entry.section]}
          {entry.band !== null ? (
            <span className="results-tab-badge">{bandText(entry.band)}</span>
          ) : null}
        </button>
      ))}
    </div>
  );
}

function tileLine(
  entry: SectionSummary,
  m: ReturnType<typeof useMessages>['m'],
  fmt: ReturnType<typeof useMessages>['fmt'],
): string | null {
  if (entry.section === 'writing')
    return entry.band === null ? m.results.writingPending : m.results.writingWeighting;
  if (typeof entry.raw === 'number' && typeof entry.total === 'number')
    return fmt(m.results.raw, { raw: entry.raw, total: entry.total });
  return null;
}

function Overview({ summary, onOpen }: { summary: AttemptSummary; onOpen: (tab: Tab) => void }) {
  const { m, fmt } = useMessages();
  const lowest = lowestSection(summary);
  const scored = summary.sections.filter((s) => s.section !== 'writing');
  return (
    <div className="results-overview">
      <div className="results-tiles">
        {summary.sections.map((entry) => {
          const line = tileLine(entry, m, fmt);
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
              <span className="results-tile-band">
                {entry.band === null ? '\u2026' : bandText(entry.band)}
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
              <ArrowRight size={16} aria-hidden="true" />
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

function SectionTab({
  summary,
  section,
  content,
  transcript,
}: {
  summary: AttemptSummary;
  section: 'listening' | 'reading';
  content: SectionContent | null;
  transcript: Transcript | null;
}) {
  const { m } = useMessages();
  const entry = summary.sections.find((s) => s.section === section);
  const questions = entry?.questions;
  return (
    <div className="results-section" data-section={section}>
      {Array.isArray(questions) ? (
        <AnswerReview
          questions={questions}
          lookup={reviewLookup(section, content)}
          explain={summary.kind === 'practice'}
        />
      ) : (
        <p className="card-body">{m.results.notIncluded}</p>
      )}
      {transcript !== null ? <TranscriptCard transcript={transcript} /> : null}
    </div>
  );
}

function AnswerReview({
  questions,
  lookup,
  explain,
}: {
  questions: readonly MarkedQuestion[];
  lookup: Map<number, ReviewEntry>;
  explain: boolean;
}) {
  const { m } = useMessages();
  const [filter, setFilter] = useState<ReviewFilter>('all');
  const counts = filterCounts(questions);
  const labels: Record<ReviewFilter, string> = {
    all: m.results.filterAll,
    wrong: m.results.filterWrong,
    blank: m.results.filterBlank,
  };
  return (
    <div className="card results-review">
      <div className="results-filter" role="group">
        {REVIEW_FILTERS.map((f) => (
          <button
            key={f}
            type="button"
            className="results-filter-button"
            aria-pressed={filter === f}
            data-filter={f}
            onClick={() => setFilter(f)}
          >
            {labels[f]}
            <span className="results-count">{counts[f]}</span>
          </button>
        ))}
      </div>
      <table className="results-table">
        <thead>
          <tr>
            <th scope="col">{m.results.colNumber}</th>
            <th scope="col" />
            <th scope="col">{m.results.colYours}</th>
            <th scope="col">{m.results.colCorrect}</th>
          </tr>
        </thead>
        <tbody>
          {filterQuestions(questions, filter).map((q) => {
            const review = lookup.get(q.number);
            const options = review?.options ?? [];
            const answered = typeof q.answer === 'string' && q.answer.trim() !== '';
            return (
              <tr key={q.number} className={q.correct === true ? 'right' : 'wrong'}>
                <td className="results-number">{q.number}</td>
                <td className="results-prompt">
                  {review?.prompt ?? ''}
                  {explain && review?.explanation ? (
                    <span className="results-explanation">{review.explanation}</span>
                  ) : null}
                </td>
                <td className="results-yours">
                  {q.correct === true ? (
                    <Check size={16} role="img" aria-label={m.results.correct} />
                  ) : (
                    <X size={16} role="img" aria-label={m.results.wrong} />
                  )}
                  {answered ? (
                    <span>{answerText(q.answer as string, options)}</span>
                  ) : (
                    <em>{m.results.blank}</em>
                  )}
                </td>
                <td className="results-accepted">
                  {acceptedText(Array.isArray(q.accepted) ? q.accepted : [], options)}
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function TranscriptCard({ transcript }: { transcript: Transcript }) {
  const { m, fmt } = useMessages();
  const [open, setOpen] = useState<number | null>(null);
  return (
    <div className="card results-transcript">
      <p className="card-title">{m.results.transcript}</p>
      {transcript.parts.map((part) => {
        const isOpen = open === part.number;
        return (
          <div key={part.number} className="results-transcript-part">
            <button
              type="button"
              className="results-transcript-toggle"
              aria-expanded={isOpen}
              onClick={() => setOpen(isOpen ? null : part.number)}
            >
              <ChevronDown size={16} aria-hidden="true" />
              <strong>{fmt(m.exam.part, { n: part.number })}</strong>
              <span>{part.title}</span>
            </button>
            {isOpen ? (
              <dl className="results-transcript-lines">
                {part.lines.map((line, index) => (
                  <div key={index}>
                    <dt>{line.speaker}</dt>
                    <dd>{line.text}</dd>
                  </div>
                ))}
              </dl>
            ) : null}
          </div>
        );
      })}
    </div>
  );
}

const BUSY_STATUSES = new Set(['pending', 'assessing']);

function taskStatusText(status: string, m: ReturnType<typeof useMessages>['m']): string {
  const texts: Record<string, string> = m.results.taskStatus;
  return Object.hasOwn(texts, status) ? (texts[status] as string) : status;
}

function errorText(code: string, m: ReturnType<typeof useMessages>['m']): string {
  const texts: Record<string, string> = m.errors;
  return Object.hasOwn(texts, code) ? (texts[code] as string) : (texts.unknown ?? code);
}

function WritingTab({ summary }: { summary: AttemptSummary }) {
  const { m } = useMessages();
  const tasks = [...summary.writing].sort((a, b) => a.number - b.number);
  return (
    <div className="results-writing">
      <p className="results-note">
        <Icon name="info" />
        {m.results.writingWeighting}
      </p>
      {tasks.length === 0 ? (
        <p className="card-body">{m.results.writingPending}</p>
      ) : (
        tasks.map((task) => <TaskCard key={task.number} task={task} />)
      )}
    </div>
  );
}

function TaskCard({ task }: { task: WritingSummary }) {
  const { m, fmt } = useMessages();
  const busy = BUSY_STATUSES.has(task.status);
  return (
    <div className="card results-task" data-status={task.status}>
      <div className="results-task-head">
        <span className="results-task-glyph">
          {busy ? (
            <Icon name="sparkle" />
          ) : task.status === 'failed' ? (
            <Icon name="alertCircle" />
          ) : (
            <Icon name="pen" />
          )}
        </span>
        <div className="results-task-text">
          <p className="results-task-title">{fmt(m.exam.task, { n: task.number })}</p>
          <p className="results-task-status">{taskStatusText(task.status, m)}</p>
          {busy ? <p className="card-body">{m.results.assessingHint}</p> : null}
          {task.status === 'failed' && task.error ? (
            <p className="results-task-error">{errorText(task.error, m)}</p>
          ) : null}
        </div>
        {task.band !== null ? (
          <span className="results-task-band">{bandText(task.band)}</span>
        ) : null}
      </div>
      {busy ? (
        <div className="results-working" aria-hidden="true">
          <span className="dots">
            <i />
            <i />
            <i />
          </span>
          <span className="slide" />
        </div>
      ) : null}
      {task.text !== '' ? (
        <details className="results-answer">
          <summary>{m.results.yourText}</summary>
          <p>{task.text}</p>
        </details>
      ) : null}
    </div>
  );
}
