// The screen between the sections of one attempt: the ticket with its steps, and the next
// section's panel with its instructions, the sound check before Listening and the start button.
// It keeps no attempt state of its own: it follows the library record, and a finished attempt
// sends it on to the results.
import { useEffect, useRef, useState, type ReactNode } from 'react';
import { practiceTest } from '../practice/builtin/catalogue';
import type { SectionKey } from '../../domain/package/types';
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
import {
  handInPracticeTest,
  nextPracticeSection,
  prepareNextSection,
  startPracticeSection,
} from '../practice/practice';
import { practiceSittingRows } from '../practice/rules';
import { nextSittingIndex, type SittingRow } from '../exam/sitting';
import type { CentreError } from '../centre/client';
import { errorMessage } from '../centre/errors';
import type { RoomRecord } from '../library/types';
import { refreshAttempt, startRoomSection, submitRoomAttempt } from '../room/rooms';
import { roomAttemptFinished, roomSittingRows } from '../room/rules';
import { HandInNotice, pendingHandIn, RefusedNotices } from '../room/RoomNotices';
import { SectionGlyph, sectionClass } from '../widgets/SectionGlyph';
import './sitting.css';

/** Review minutes named in the Listening instructions, whatever the package says. */
const LISTENING_REVIEW_TEXT_MINUTES = 2;

function usePracticeAttempt(id: string): PracticeAttempt | undefined {
  return useStoreSelect(libraryStore, (library) =>
    library.practice.find((attempt) => attempt.id === id),
  );
}

function useRoomRecord(id: string): RoomRecord | undefined {
  return useStoreSelect(libraryStore, (library) =>
    library.rooms.find((record) => record.attemptId === id),
  );
}

export default function Sitting() {
  const route = useStore(routeStore);
  if (route.screen !== 'sitting') return null;
  return route.kind === 'room' ? (
    <RoomSitting key={route.id} id={route.id} />
  ) : (
    <PracticeSitting key={route.id} id={route.id} />
  );
}

/** What starting a section or handing the whole test in answered: nothing, or why it failed. */
type Outcome = CentreError | 'start' | 'handIn' | null;

interface SittingViewProps {
  readonly kind: 'practice' | 'room';
  readonly small: string;
  readonly title: string;
  readonly candidate: string;
  readonly rows: readonly SittingRow[];
  readonly finished: boolean;
  readonly rules: string;
  readonly handInAllAlways: boolean;
  /** Shown in place of the next section while a hand-in made here is on its way or refused. */
  readonly handInNotice?: ReactNode;
  /** Shown above the steps: work the centre did not take. */
  readonly notices?: ReactNode;
  start(section: SectionKey): Promise<Outcome>;
  handInAll(): Promise<Outcome>;
}

function SittingLoading({ kind }: { kind: 'practice' | 'room' }) {
  return (
    <div className="whole-window sitting">
      <SittingTopBar kind={kind} />
      <div className="screen-loading">
        <span className="spinner" />
      </div>
    </div>
  );
}

function PracticeSitting({ id }: { id: string }) {
  const { m } = useMessages();
  const attempt = usePracticeAttempt(id);
  const finished = attempt?.status === 'submitted';

  useEffect(() => {
    if (finished) navigate({ screen: 'results', kind: 'practice', id });
  }, [finished, id]);

  const next = attempt ? nextPracticeSection(attempt) : null;
  useEffect(() => {
    if (next !== null) prepareNextSection(id);
  }, [id, next]);

  if (!attempt) return <SittingLoading kind="practice" />;
  const entry = practiceTest(attempt.testId);
  return (
    <SittingView
      kind="practice"
      small={`${m.practice.eyebrow} · ${attempt.conditions === 'exam' ? m.practice.exam : m.practice.relaxed}`}
      title={attempt.testTitle}
      candidate={attempt.candidate}
      rows={practiceSittingRows(attempt, entry?.outline ?? {})}
      finished={finished}
      rules={m.sitting.rulesPractice}
      handInAllAlways={false}
      start={async (section) => {
        try {
          await startPracticeSection(id, section);
          return null;
        } catch {
          return 'start';
        }
      }}
      handInAll={async () => {
        try {
          await handInPracticeTest(id);
          return null;
        } catch {
          return 'handIn';
        }
      }}
    />
  );
}

function RoomSitting({ id }: { id: string }) {
  const { m } = useMessages();
  const record = useRoomRecord(id);
  const finished = roomAttemptFinished(record?.attempt);

  useEffect(() => {
    // The centre's copy may have moved on (a section closed at its deadline, results released).
    void refreshAttempt(id);
  }, [id]);

  useEffect(() => {
    if (finished) navigate({ screen: 'results', kind: 'room', id });
  }, [finished, id]);

  if (!record) return <SittingLoading kind="room" />;
  const attempt = record.attempt;
  const pending = pendingHandIn(record);
  return (
    <SittingView
      kind="room"
      small={`${m.room.eyebrow} · ${attempt.room?.code ?? record.code}`}
      title={attempt.room?.test?.title ?? ''}
      candidate={attempt.candidate_name ?? ''}
      rows={roomSittingRows(attempt, record.handIns)}
      finished={finished}
      rules={m.sitting.rules}
      handInAllAlways
      handInNotice={
        pending && !pending.handIn.final ? (
          <HandInNotice section={pending.section} handIn={pending.handIn} />
        ) : undefined
      }
      notices={
        <>
          {pending?.handIn.final ? (
            <HandInNotice section={pending.section} handIn={pending.handIn} />
          ) : null}
          <RefusedNotices record={record} />
        </>
      }
      start={async (section) => {
        const result = await startRoomSection(id, section);
        return result.ok ? null : result.error;
      }}
      handInAll={async () => {
        const result = await submitRoomAttempt(id);
        return result.ok ? null : result.error;
      }}
    />
  );
}

function SittingView(props: SittingViewProps) {
  const { kind, small, title, candidate, rows, finished } = props;
  const { m } = useMessages();
  const nextIndex = nextSittingIndex(rows);
  const next = nextIndex >= 0 ? rows[nextIndex] : undefined;

  return (
    <div className="whole-window sitting">
      <SittingTopBar kind={kind} />
      <main className="sitting-body">
        <section className="sitting-ticket" aria-labelledby="sitting-title">
          <div className="sitting-small">{small}</div>
          <h1 id="sitting-title" className="display-title sitting-title">
            {title}
          </h1>
          {candidate ? (
            <div className="sitting-candidate">
              <Icon name="checkCircle" size={16} />
              <span>{candidate}</span>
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
          {props.notices ? <div className="room-notices">{props.notices}</div> : null}
          {props.handInNotice && !finished ? (
            props.handInNotice
          ) : next && !finished ? (
            <NextSection
              key={next.section}
              view={props}
              row={next}
              position={nextIndex + 1}
              total={rows.length}
              offerHandInAll={
                props.handInAllAlways || rows.some((row) => row.state === 'submitted')
              }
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
      <div className="sitting-preparing-card">
        <span className="spinner" />
        <span>{m.sitting.preparing}</span>
        {progress.total > 0 ? (
          <span className="sitting-preparing-count">
            {fmt(m.sitting.preparingMedia, { done: progress.done, total: progress.total })}
          </span>
        ) : null}
      </div>
    </div>
  );
}

function SittingTopBar({ kind }: { kind: 'practice' | 'room' }) {
  const { m } = useMessages();
  return (
    <header className="top-bar sitting-top" data-drag-region>
      <span className="sitting-mark">
        <BrandSymbol size={24} />
      </span>
      {kind === 'practice' ? (
        <button type="button" className="sitting-back" onClick={() => navigate({ screen: 'home' })}>
          <Icon name="home" size={16} />
          <span>{m.sitting.leave}</span>
        </button>
      ) : null}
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
      : row.state === 'handed_in_here'
        ? m.sitting.handedInHere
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
  readonly view: SittingViewProps;
  readonly row: SittingRow;
  readonly position: number;
  readonly total: number;
  readonly offerHandInAll: boolean;
}

function failureText(m: ReturnType<typeof useMessages>['m'], failure: Outcome): string {
  if (failure === 'start') return m.sitting.startFailed;
  if (failure === 'handIn') return m.exam.handInFailed;
  return errorMessage(m, failure);
}

function NextSection({ view, row, position, total, offerHandInAll }: NextSectionProps) {
  const { m, fmt, plural } = useMessages();
  const [starting, setStarting] = useState(false);
  const [failure, setFailure] = useState<Outcome>(null);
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
    const outcome = await view.start(section);
    // On success the exam screen has replaced this one; otherwise the button comes back.
    if (mounted.current) {
      setFailure(outcome);
      setStarting(false);
    }
  };

  const handInAll = (): void => {
    setConfirming(false);
    setFailure(null);
    void view.handInAll().then((outcome) => {
      if (mounted.current) setFailure(outcome);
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
        <Icon name={view.kind === 'room' ? 'clock' : 'info'} size={16} />
        <span>{view.rules}</span>
      </p>
      {soundCheck ? <SoundCheck heard={heard} onHeardChange={setHeard} /> : null}
      {failure ? (
        <p className="sitting-failed" role="alert">
          <Icon name="alertCircle" size={16} />
          <span>{failureText(m, failure)}</span>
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
        {offerHandInAll ? (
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
