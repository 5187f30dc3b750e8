// The results of one attempt: the overall band, each section's band, the answer review, the
// transcript and the Writing tasks. Everything shown is derived from the library record again
// whenever the library changes, so assessments that arrive while the screen is open appear here.
// This module holds the frame: finding the record, the header with the score report, and the tab
// bar; each tab is drawn by its own module.
import { useEffect, useMemo, useState } from 'react';
import { practiceTest } from '../practice/builtin/catalogue';
import {
  type SectionContent,
  type SectionKey,
  type TestPackage,
  type Transcript,
} from '../../domain/package/types';
import { useMessages } from '../i18n/useMessages';
import { SectionGlyph } from '../widgets/SectionGlyph';
import { libraryStore } from '../library/store';
import { practiceSummary, roomSummary } from '../library/summary';
import type { AttemptSummary, Library, PracticeAttempt, RoomRecord } from '../library/types';
import { bridge } from '../bridge/bridge';
import { Icon } from '../widgets/Icon';
import { PageHeader } from '../widgets/PageHeader';
import { navigate, routeStore, type AttemptKind } from '../state/route';
import { showToast } from '../state/toasts';
import { useStore } from '../state/useStore';
import { bandText } from '../../domain/scoring/bands';
import { Hero } from './Hero';
import { OverviewTab } from './OverviewTab';
import { SectionTab } from './SectionTab';
import { InProgress, Waiting } from './StateCards';
import { WritingTab } from './WritingTab';
import { loadReportBuilder, makeScoreReport, type ContentAccessor } from './scoreReport';
import { refreshAttempt } from '../room/rooms';
import { RefusedNotices, UnusableAnswerNotice } from '../room/RoomNotices';
import { BAD_ANSWER, type CentreResult } from '../centre/client';
import './results.css';

/** While a room's results are not all in, the centre is asked again this often. */
export const ROOM_REFRESH_MS = 6000;

/**
 * A room attempt is refreshed from the centre once on opening, then every 6 seconds while its
 * results are waiting for release or its Writing is still being assessed. Passing failures are
 * silent (the next refresh tries again); an answer the app cannot use is told, since waiting
 * would otherwise look like the centre holding the results back. Gives whether the last answer
 * was unusable.
 */
function useRoomRefresh(kind: AttemptKind, id: string, state: string | null): boolean {
  const room = kind === 'room' && id !== '';
  const [unusable, setUnusable] = useState<{ id: string; yes: boolean }>({ id, yes: false });
  useEffect(() => {
    if (!room) return;
    let live = true;
    void refreshAttempt(id).then((result) => {
      if (live) setUnusable({ id, yes: unusableAnswer(result) });
    });
    return () => {
      live = false;
    };
  }, [room, id]);
  const waiting = room && (state === 'waiting' || state === 'partial');
  useEffect(() => {
    if (!waiting) return;
    let live = true;
    const timer = setInterval(
      () =>
        void refreshAttempt(id).then((result) => {
          if (live) setUnusable({ id, yes: unusableAnswer(result) });
        }),
      ROOM_REFRESH_MS,
    );
    return () => {
      live = false;
      clearInterval(timer);
    };
  }, [waiting, id]);
  return room && unusable.id === id && unusable.yes;
}

const unusableAnswer = (result: CentreResult): boolean =>
  !result.ok && result.error.code === BAD_ANSWER;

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
    const pack = entry.load().catch(() => null);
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
  const unusable = useRoomRefresh(kind, id, summary?.state ?? null);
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
      {found?.kind === 'room' ? (
        <div className="room-notices results-notices">
          {unusable ? <UnusableAnswerNotice /> : null}
          <RefusedNotices record={found.record} />
        </div>
      ) : null}
      {summary.state === 'in_progress' ? (
        <InProgress summary={summary} />
      ) : summary.state === 'waiting' ? (
        <Waiting summary={summary} onCheck={() => refreshAttempt(id)} />
      ) : (
        <>
          <Hero summary={summary} />
          <TabBar summary={summary} tab={tab} onChoose={setTab} />
          <div className="results-tab" role="tabpanel" data-tab={tab}>
            {tab === 'overview' ? (
              <OverviewTab summary={summary} onOpen={setTab} />
            ) : tab === 'writing' ? (
              <WritingTab summary={summary} />
            ) : (
              <SectionTab
                summary={summary}
                section={tab}
                content={content(tab)}
                highlights={
                  tab === 'reading' ? (found?.record.work?.reading?.highlights ?? null) : null
                }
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
