// The screen between the sections of one attempt: the ticket with its steps, and the next
// section's panel with its instructions, the sound check before Listening and the start button.
// It keeps no attempt state of its own: it follows the library record, and a finished attempt
// sends it on to the results.
import { useEffect, useRef, useState } from 'react';
import { practiceTest } from './builtin/catalogue';
import type { SectionKey } from '../package/types';
import { SoundCheck } from '../exam/listening/SoundCheck';
import { useMessages } from '../i18n/useMessages';
import { libraryStore } from '../library/store';
import type { PracticeAttempt } from '../library/types';
import { BrandSymbol } from '../widgets/Brand';
import { hostPresent } from '../bridge/channel';
import { mediaProgressStore } from '../exam/examState';
import { Icon } from '../widgets/Icon';
import { Modal } from '../widgets/Modal';
import { navigate, routeStore } from '../state/route';
import { useStore, useStoreSelect } from '../state/useStore';
import { WindowButtons } from '../widgets/WindowButtons';
import { handInPracticeTest, startPracticeSection } from './practice';
import { practiceSittingRows, type SittingRow } from './rules';
import { SectionGlyph, sectionClass } from '../widgets/SectionGlyph';
import './sitting.css';

/** Review minutes named in the Listening instructions, whatever the package says. */
const LISTENING_REVIEW_TEXT_MINUTES = 2;

function usePracticeAttempt(id: string): PracticeAttempt | undefined {
  return useStoreSelect(libraryStore, (library) =>
    library.practice.find((attempt) => attempt.id === id),
  );
}

export default function Sitting() {
  const route = useStore(routeStore);
  if (route.screen !== 'sitting') return null;
  // Room attempts come with the rooms work; until then only practice attempts are sat here.
  return <PracticeSitting key={route.id} id={route.id} />;
}

function PracticeSitting({ id }: { id: string }) {
  const { m } = useMessages();
  const attempt = usePracticeAttempt(id);
  const finished = attempt?.status === 'submitted';

  useEffect(() => {
    if (finished) navigate({ screen: 'results', kind: 'practice', id });
  }, [finished, id]);

  if (!attempt) {
    return (
      <div className="whole-window sitting">
        <SittingTopBar />
        <div className="screen-loading">
          <span className="spinner" />
        </div>
      </div>
    );
  }
  const entry = practiceTest(attempt.testId);
  const rows = practiceSittingRows(attempt, entry?.outline ?? {});
  const nextIndex = rows.findIndex((row) => row.state !== 'submitted');
  const next = nextIndex >= 0 ? rows[nextIndex] : undefined;

  return (
    <div className="whole-window sitting">
      <SittingTopBar />
      <main className="sitting-body">
        <section className="sitting-ticket" aria-labelledby="sitting-title">
          <div className="sitting-small">
            {m.practice.eyebrow} ·{' '}
            {attempt.conditions === 'exam' ? m.practice.exam : m.practice.relaxed}
          </div>
          <h1 id="sitting-title" className="display-title sitting-title">
            {attempt.testTitle}
          </h1>
          {attempt.candidate ? (
            <div className="sitting-candidate">
              <Icon name="checkCircle" size={16} />
              <span>{attempt.candidate}</span>
            </div>
          ) : null}
          <ol className="sitting-steps">
            {rows.map((row, index) => (
              <Step key={row.section} row={row} position={index + 1} next={index === nextIndex} />
            ))}
            <li className="sitting-step sitting-step-muted">
              <span className="sitting-dot" aria-hidden="true">
                <Icon name="mic" size={14} />
              </span>
              <span className="sitting-step-text">
                <span className="sitting-step-name">{m.sections.speaking.name}</span>
                <span className="sitting-step-line">{m.sections.speaking.detail}</span>
              </span>
            </li>
          </ol>
        </section>
        <section className="sitting-panel" aria-live="polite">
          {next && !finished ? (
            <NextSection
              attempt={attempt}
              row={next}
              position={nextIndex + 1}
              total={rows.length}
              anyHandedIn={rows.some((row) => row.state === 'submitted')}
            />
          ) : (
            <div className="sitting-done">
              <span className="spinner" />
              <span>{m.sitting.allDone}</span>
            </div>
          )}
        </section>
      </main>
      <PreparingNotice />
    </div>
  );
}

/** Shown while a section's recordings are being downloaded before it opens (room sections). */
function PreparingNotice() {
  const { m, fmt } = useMessages();
  const progress = useStore(mediaProgressStore);
  if (!progress) return null;
  return (
    <div className="sitting-preparing" role="status">
      <span className="spinner" />
      <span>{m.sitting.preparing}</span>
      {progress.total > 0 ? (
        <span className="sitting-preparing-count">
          {fmt(m.sitting.preparingMedia, { done: progress.done, total: progress.total })}
        </span>
      ) : null}
    </div>
  );
}

function SittingTopBar() {
  const { m } = useMessages();
  return (
    <header className="top-bar sitting-top" data-drag-region>
      <span className="sitting-mark">
        <BrandSymbol size={24} />
      </span>
      <button type="button" className="sitting-back" onClick={() => navigate({ screen: 'home' })}>
        <Icon name="home" size={16} />
        <span>{m.sitting.leave}</span>
      </button>
      <div className="top-bar-stretch" data-drag-region />
      {hostPresent() ? <WindowButtons /> : null}
    </header>
  );
}

function Step({ row, position, next }: { row: SittingRow; position: number; next: boolean }) {
  const { m, fmt } = useMessages();
  const done = row.state === 'submitted';
  let line =
    row.state === 'submitted'
      ? m.sitting.handedIn
      : row.state === 'in_progress'
        ? m.sitting.inProgress
        : fmt(m.common.minutesShort, { n: row.minutes });
  if (row.state !== 'not_started' && row.section !== 'writing' && row.answered > 0) {
    line = `${line} · ${fmt(m.sitting.answered, { n: row.answered })}`;
  }
  return (
    <li
      className={`sitting-step ${sectionClass(row.section)}${next ? ' is-next' : ''}${done ? ' is-done' : ''}`}
      data-section={row.section}
      data-state={row.state}
      aria-current={next ? 'step' : undefined}
    >
      <span className="sitting-dot" aria-hidden="true">
        {done ? <Icon name="check" size={14} /> : position}
      </span>
      <span className="sitting-step-text">
        <span className="sitting-step-name">{m.sections[row.section].name}</span>
        <span className="sitting-step-line">{line}</span>
      </span>
    </li>
  );
}

interface NextSectionProps {
  readonly attempt: PracticeAttempt;
  readonly row: SittingRow;
  readonly position: number;
  readonly total: number;
  readonly anyHandedIn: boolean;
}

function NextSection({ attempt, row, position, total, anyHandedIn }: NextSectionProps) {
  const { m, fmt, plural } = useMessages();
  const [starting, setStarting] = useState(false);
  const [failure, setFailure] = useState<'start' | 'handIn' | null>(null);
  const [heard, setHeard] = useState(false);
  const [confirming, setConfirming] = useState(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const section: SectionKey = row.section;
  const name = m.sections[section].name;
  const soundCheck = section === 'listening' && row.state !== 'in_progress';
  const review = plural(m.common.minutes, LISTENING_REVIEW_TEXT_MINUTES, {
    n: LISTENING_REVIEW_TEXT_MINUTES,
  });
  const instructions = m.sitting.instructions[section].map((line) => fmt(line, { review }));

  const start = async (): Promise<void> => {
    setStarting(true);
    setFailure(null);
    try {
      await startPracticeSection(attempt.id, section);
    } catch {
      if (mounted.current) setFailure('start');
    } finally {
      // On success the exam screen has replaced this one; otherwise the button comes back.
      if (mounted.current) setStarting(false);
    }
  };

  const handInAll = (): void => {
    setConfirming(false);
    setFailure(null);
    handInPracticeTest(attempt.id).catch(() => {
      if (mounted.current) setFailure('handIn');
    });
  };

  return (
    <div className={`sitting-next ${sectionClass(section)}`}>
      <div className="eyebrow">{fmt(m.sitting.sectionOf, { n: position, total })}</div>
      <h2 className="sitting-next-title">
        <SectionGlyph section={section} size={26} />
        <span>{name}</span>
      </h2>
      <p className="sitting-detail">{m.sections[section].detail}</p>
      <h3 className="sitting-subtitle">{m.sitting.instructionsTitle}</h3>
      <ul className="sitting-instructions">
        {instructions.map((line) => (
          <li key={line}>{line}</li>
        ))}
      </ul>
      <p className="sitting-rules">
        <Icon name="info" size={16} />
        <span>{m.sitting.rulesPractice}</span>
      </p>
      {soundCheck ? <SoundCheck heard={heard} onHeardChange={setHeard} /> : null}
      {failure ? (
        <p className="sitting-failed" role="alert">
          <Icon name="alertCircle" size={16} />
          <span>{failure === 'start' ? m.sitting.startFailed : m.exam.handInFailed}</span>
        </p>
      ) : null}
      <div className="sitting-actions">
        <button
          type="button"
          className="button primary sitting-start"
          disabled={starting || (soundCheck && !heard)}
          aria-busy={starting || undefined}
          onClick={() => void start()}
        >
          {starting ? <span className="spinner sitting-button-spinner" aria-hidden="true" /> : null}
          {fmt(row.state === 'in_progress' ? m.sitting.resume : m.sitting.start, {
            section: name,
          })}
        </button>
        {anyHandedIn ? (
          <button type="button" className="button" onClick={() => setConfirming(true)}>
            {m.sitting.handInAll}
          </button>
        ) : null}
      </div>
      {confirming ? (
        <Modal
          title={m.sitting.handInAll}
          width={460}
          onClose={() => setConfirming(false)}
          actions={
            <>
              <button
                type="button"
                className="button"
                data-autofocus
                onClick={() => setConfirming(false)}
              >
                {m.exam.keepWorking}
              </button>
              <button type="button" className="button primary" onClick={handInAll}>
                {m.sitting.handInAll}
              </button>
            </>
          }
        >
          <p>{m.sitting.handInAllConfirm}</p>
        </Modal>
      ) : null}
    </div>
  );
}
