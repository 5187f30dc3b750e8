// The home screen: the greeting, the unfinished attempts, the two ways into a test, the latest
// result, the bands over time and what makes the exam screens like the real ones.
import { useState, type CSSProperties, type FormEvent } from 'react';
import { centreSessionStore } from '../centre/session';
import { PRACTICE_TESTS } from '../practice/builtin/catalogue';
import { SECTION_KEYS } from '../../domain/package/types';
import { useMessages } from '../i18n/useMessages';
import { libraryStore } from '../library/store';
import type { AttemptSummary, Library } from '../library/types';
import { awaitingAssessment } from '../practice/assessment';
import { practiceAssessments } from '../practice/assessments';
import { SectionBandList } from '../practice/SectionBandList';
import { SectionGlyph } from '../widgets/SectionGlyph';
import { BandDial } from '../results/BandDial';
import { scopeTexts } from '../results/scopeTexts';
import { chartPoints } from '../results/chart/chart';
import { ProgressChart } from '../results/chart/ProgressChart';
import { BrandSymbol } from '../widgets/Brand';
import { Icon } from '../widgets/Icon';
import { RoomCodeEntry } from '../widgets/RoomCodeEntry';
import type { IconName } from '../widgets/icons';
import { navigate } from '../state/route';
import { useStore, useStoreSelect } from '../state/useStore';
import { sectionBandText } from '../results/standing';
import { StandingMarkIcon } from '../results/StandingMark';
import { useWritingTexts } from '../results/useStanding';
import {
  finishedSummaries,
  firstWord,
  greetingKey,
  unfinishedAttempts,
  type Unfinished,
} from './home';

const CONVENTION_ICONS: readonly IconName[] = [
  'listChecks',
  'highlighter',
  'hourglass',
  'contrast',
  'grid',
];

/** Blocks enter one after another. */
const enter = (ms: number): CSSProperties => ({ animationDelay: `${ms}ms` });

const openResults = (summary: AttemptSummary) =>
  navigate({ screen: 'results', kind: summary.kind, id: summary.id });

/**
 * Once the computer is connected, Writing of several earlier tests handed in without a centre is
 * offered for assessment in one go (a single test is offered on its own Writing tab).
 */
function AssessWaiting({ practice }: { practice: Library['practice'] }) {
  const { m, plural } = useMessages();
  const connected = useStoreSelect(centreSessionStore, (session) => session !== null);
  const waiting = awaitingAssessment(practice);
  const tests = new Set(waiting.map((task) => task.id)).size;
  if (!connected || tests < 2) return null;
  return (
    <section className="home-resume home-enter" style={enter(60)}>
      <div className="resume-row">
        <SectionGlyph section="writing" size={22} />
        <div className="resume-text">
          <p className="resume-title">{plural(m.home.assessWaiting, tests, { n: tests })}</p>
          <p className="card-body">{m.home.assessWaitingBody}</p>
        </div>
        <button
          type="button"
          className="button primary"
          onClick={() => {
            for (const task of waiting) void practiceAssessments.reassess(task.id, task.kind);
          }}
        >
          <Icon name="sparkle" />
          {m.results.assessNow}
        </button>
      </div>
    </section>
  );
}

function UnfinishedBlock({ unfinished }: { unfinished: Unfinished }) {
  const { m, fmt } = useMessages();
  const { room, practice } = unfinished;
  if (!room && !practice) return null;
  return (
    <section className="home-resume home-enter" style={enter(60)}>
      {room ? (
        <div className="resume-row">
          <SectionGlyph section={room.section} size={22} />
          <div className="resume-text">
            <p className="eyebrow">{m.home.resumeEyebrow}</p>
            <p className="resume-title">
              {fmt(m.home.resumeRoom, {
                code: room.record.attempt.room.code,
                section: m.sections[room.section].name,
              })}
            </p>
          </div>
          <button
            type="button"
            className="button primary"
            onClick={() => navigate({ screen: 'sitting', kind: 'room', id: room.record.attemptId })}
          >
            {m.home.resumeAction}
          </button>
        </div>
      ) : null}
      {practice ? (
        <div className="resume-row">
          <SectionGlyph section={practice.section} size={22} />
          <div className="resume-text">
            <p className="eyebrow">{m.home.resumeEyebrow}</p>
            <p className="resume-title">
              {fmt(m.home.resumeTitle, {
                title: practice.attempt.testTitle,
                section: m.sections[practice.section].name,
              })}
            </p>
          </div>
          <button
            type="button"
            className="button"
            onClick={() =>
              navigate({ screen: 'sitting', kind: 'practice', id: practice.attempt.id })
            }
          >
            {m.home.resumeAction}
          </button>
        </div>
      ) : null}
    </section>
  );
}

function JoinCard() {
  const { m } = useMessages();
  const [digits, setDigits] = useState('');
  const find = () => {
    if (digits.length === 4) navigate({ screen: 'room', code: `KL-${digits}` });
  };
  const submit = (event: FormEvent) => {
    event.preventDefault();
    find();
  };
  return (
    <section className="card card-accent">
      <p className="eyebrow">{m.home.joinEyebrow}</p>
      <h2 className="card-title">{m.home.joinTitle}</h2>
      <p className="card-body">{m.home.joinBody}</p>
      <ol className="steps">
        {m.home.joinSteps.map((step) => (
          <li key={step}>{step}</li>
        ))}
      </ol>
      <form className="home-join" onSubmit={submit}>
        <RoomCodeEntry value={digits} onChange={setDigits} onSubmit={find} />
        <button type="submit" className="button primary" disabled={digits.length !== 4}>
          <Icon name="door" />
          {m.home.joinAction}
        </button>
      </form>
    </section>
  );
}

function PracticeCard() {
  const { m, fmt } = useMessages();
  const entry = PRACTICE_TESTS[0];
  return (
    <section className="card">
      <p className="eyebrow">{m.home.practiceEyebrow}</p>
      <h2 className="card-title">{m.home.practiceTitle}</h2>
      <p className="card-body">{m.home.practiceBody}</p>
      {entry ? (
        <ul className="home-sections">
          {SECTION_KEYS.map((section) => (
            <li key={section}>
              <SectionGlyph section={section} size={16} />
              <span>{m.sections[section].name}</span>
              <span className="home-minutes">
                {fmt(m.common.minutesShort, { n: entry.outline[section].minutes })}
              </span>
            </li>
          ))}
        </ul>
      ) : null}
      <button type="button" className="button" onClick={() => navigate({ screen: 'practice' })}>
        {m.home.practiceAction}
      </button>
    </section>
  );
}

function LatestResult({ summary }: { summary: AttemptSummary | undefined }) {
  const { m } = useMessages();
  if (!summary) {
    return (
      <section className="card home-latest home-empty">
        <BrandSymbol size={44} />
        <h2 className="card-title">{m.home.emptyTitle}</h2>
        <p className="card-body">{m.home.emptyBody}</p>
      </section>
    );
  }
  return <LatestCard summary={summary} />;
}

function LatestCard({ summary }: { summary: AttemptSummary }) {
  const { m, fmt, date } = useMessages();
  const overall = summary.overall;
  const writing = useWritingTexts(summary);
  // A section practised alone: its band is named as that section's, not as an overall band.
  const scope = scopeTexts(summary, m, writing);
  const descriptor =
    overall === null ? scope.noBand : m.bands[String(Math.floor(overall)) as keyof typeof m.bands];
  return (
    <section className="card home-latest" data-scope={scope.scope}>
      <p className="home-latest-head">
        <span className="eyebrow">{m.home.lastEyebrow}</span>
        <span className="home-latest-title">
          {summary.kind === 'room'
            ? fmt(m.results.room, { code: summary.code ?? '' })
            : summary.title}
        </span>
      </p>
      <div className="home-latest-body">
        <BandDial
          value={overall === null ? { score: 0, band: null } : { score: overall, band: overall }}
          caption={overall === null ? writing.dialCaption : scope.label}
          size={168}
          pending={overall === null && writing.busy}
          unavailable={overall === null && !writing.busy}
        />
        <div className="home-latest-facts">
          <p className="home-descriptor">{descriptor}</p>
          <p className="home-date">{fmt(m.results.date, { date: date(summary.date) })}</p>
          <SectionBandList
            sections={summary.sections}
            bandOf={(section) => sectionBandText(section, writing)}
          />
          {writing.line !== '' ? (
            <p className="home-pending" data-standing={writing.standing}>
              <StandingMarkIcon mark={writing.mark} />
              {writing.busy ? m.home.lastPending : writing.line}
            </p>
          ) : null}
        </div>
      </div>
      <button type="button" className="button" onClick={() => openResults(summary)}>
        {m.home.lastView}
      </button>
    </section>
  );
}

export default function Home() {
  const { m, fmt } = useMessages();
  const library = useStore(libraryStore);
  const session = useStore(centreSessionStore);
  const greeting = m.home[greetingKey(new Date().getHours())];
  const name = session ? firstWord(session.candidateName) : '';
  const title = name
    ? fmt(m.home.greetingName, { greeting, name })
    : fmt(m.home.greeting, { greeting });
  const finished = finishedSummaries(library);

  return (
    <div className="home">
      <header className="home-header home-enter" style={enter(0)}>
        <h1 className="display-title">{title}</h1>
        {session?.centreName ? (
          <p className="page-subtitle home-centre">
            <BrandSymbol size={18} />
            {fmt(m.home.sub, { centre: session.centreName })}
          </p>
        ) : null}
      </header>
      <UnfinishedBlock unfinished={unfinishedAttempts(library)} />
      <AssessWaiting practice={library.practice} />
      <div className="home-cards home-enter" style={enter(120)}>
        <JoinCard />
        <PracticeCard />
      </div>
      <div className="home-results home-enter" style={enter(160)}>
        <LatestResult summary={finished[0]} />
        <section className="card home-progress">
          <h2 className="card-title">{m.home.progressTitle}</h2>
          <p className="card-body">{m.home.progressHint}</p>
          {chartPoints(finished).length > 0 ? (
            <ProgressChart summaries={finished} pick={openResults} width={560} height={250} />
          ) : (
            <p className="home-progress-empty">{m.home.progressEmpty}</p>
          )}
        </section>
      </div>
      <section className="card home-conventions home-enter" style={enter(200)}>
        <h2 className="list-title">{m.home.conventionsTitle}</h2>
        <ul className="ticks">
          {m.home.conventions.map((line, i) => (
            <li key={line}>
              <Icon name={CONVENTION_ICONS[i] ?? 'checkCircle'} size={16} />
              {line}
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
