// The room screen: the code entry (with the rooms joined before), the lookup of a code, and the
// lobby of the room found, where the candidate joins or goes back to their attempt. Before this
// computer is connected to a centre, the entry keeps the code typed and leads to Settings.
import { useEffect, useId, useState, type FormEvent } from 'react';
import type { RoomAttempt, RoomInfo, RoomLookup } from '../../domain/protocol/attempt';
import type { CentreError, CentreResult } from '../centre/client';
import { errorMessage } from '../centre/errors';
import { centreSessionStore } from '../centre/session';
import { preferencesStore, updatePreferences } from '../i18n/apply';
import { roomTime } from '../i18n/format';
import { feedbackLanguageOf, LANGUAGES, type Language } from '../i18n/preferences';
import { useMessages } from '../i18n/useMessages';
import { libraryStore } from '../library/store';
import type { RoomRecord } from '../library/types';
import { joinRoom, lookupRoom } from '../room/rooms';
import { bandText } from '../../domain/scoring/bands';
import { navigate, routeStore, type Route } from '../state/route';
import { useStore, useStoreSelect } from '../state/useStore';
import { Icon } from '../widgets/Icon';
import type { IconName } from '../widgets/icons';
import { codeDigits, CODE_LENGTH } from '../widgets/roomCode';
import { RoomCodeEntry } from '../widgets/RoomCodeEntry';
import { SectionGlyph } from '../widgets/SectionGlyph';
import { blockedNote, recentRooms, roomChip } from './roomEntry';
import { roomCodeOf, waitingRoomStore } from './roomWaiting';
import { Segmented } from './settings/Segmented';
import './room.css';

const MAX_NAME = 150;
const MIN_NAME = 2;

const findCode = (digits: string) => navigate({ screen: 'room', code: `KL-${digits}` });

/** The code the route asks for, as "KL-" and four digits, or null for the code entry. */
function routeCode(route: Route): string | null {
  return route.screen === 'room' ? roomCodeOf(route.code ?? '') : null;
}

/** To Settings to connect this computer, the code typed so far kept for after. */
function connectFirst(digits: string): void {
  waitingRoomStore.set(roomCodeOf(digits));
  navigate({ screen: 'settings' });
}

function toTime(text: string | undefined): number {
  const time = Date.parse(text ?? '');
  return Number.isFinite(time) ? time : 0;
}

// ————— The code entry page —————

function RecentRooms({ records }: { records: readonly RoomRecord[] }) {
  const { m } = useMessages();
  return (
    <section className="card room-recent">
      <h2 className="card-title">{m.room.recent}</h2>
      <ul className="room-recent-list">
        {records.map((record) => {
          const room: Partial<RoomInfo> = record.attempt?.room ?? {};
          const chip = roomChip(record);
          const state = room.state ? m.room.state[room.state] : '';
          return (
            <li key={record.attemptId}>
              <button
                type="button"
                className="room-recent-row"
                onClick={() => navigate({ screen: 'room', code: record.code })}
              >
                <span className="room-badge">{record.code}</span>
                <span className="room-recent-text">
                  <span className="room-recent-title">{room.title || room.test?.title}</span>
                  <span className="room-recent-sub">
                    {[room.test?.title, state].filter(Boolean).join(' · ')}
                  </span>
                </span>
                <span
                  className={`chip room-recent-chip${chip.kind === 'inProgress' ? ' chip-accent' : ''}`}
                >
                  {chip.kind === 'inProgress'
                    ? m.history.inProgress
                    : chip.kind === 'band'
                      ? bandText(chip.band)
                      : m.history.awaiting}
                </span>
              </button>
            </li>
          );
        })}
      </ul>
    </section>
  );
}

function EntryPage({
  error,
  connected = true,
  code = null,
}: {
  error: CentreError | null;
  /** This computer is connected to a centre; without one, the entry leads to Settings. */
  connected?: boolean;
  /** The code already typed (on the home screen) while not connected. */
  code?: string | null;
}) {
  const { m } = useMessages();
  const library = useStore(libraryStore);
  const [digits, setDigits] = useState(() => codeDigits(code ?? ''));
  const errorId = useId();
  const noteId = useId();
  const recent = recentRooms(library);
  const submit = () => {
    if (!connected) connectFirst(digits);
    else if (digits.length === CODE_LENGTH) findCode(digits);
  };
  return (
    <div className="room-entry-page">
      <section className="room-night">
        <p className="eyebrow">{m.room.eyebrow}</p>
        <h1 className="display-title room-night-title">{m.room.title}</h1>
        <p className="room-night-body">{m.room.body}</p>
        <form
          className="room-find"
          onSubmit={(event: FormEvent) => {
            event.preventDefault();
            submit();
          }}
        >
          <RoomCodeEntry
            value={digits}
            onChange={setDigits}
            onSubmit={submit}
            tone="night"
            invalid={error !== null}
            autoFocus
            describedBy={error ? errorId : connected ? undefined : noteId}
          />
          {connected ? (
            <button
              type="submit"
              className="button primary room-find-button"
              disabled={digits.length !== CODE_LENGTH}
            >
              <Icon name="door" />
              {m.room.find}
            </button>
          ) : (
            <button type="submit" className="button primary room-find-button">
              <Icon name="centre" />
              {m.room.connectFirst}
            </button>
          )}
        </form>
        {connected ? null : (
          <p className="room-night-connect" id={noteId}>
            <Icon name="info" size={16} />
            {m.room.notConnected}
          </p>
        )}
        {error ? (
          <p className="room-night-error" id={errorId} role="alert">
            <Icon name="alertCircle" />
            {errorMessage(m, error)}
          </p>
        ) : null}
        <p className="room-night-note">
          <Icon name="mic" size={16} />
          {m.room.speakingNote}
        </p>
      </section>
      {recent.length > 0 ? <RecentRooms records={recent} /> : null}
    </div>
  );
}

// ————— The lobby —————

function Ticket({ room, now }: { room: RoomInfo; now: number }) {
  const { m, fmt, plural, lang } = useMessages();
  const time = (text: string) => roomTime(toTime(text), now, lang);
  const listening = room.sections?.some((s) => s.section === 'listening');
  const policy = room.listening_policy;
  return (
    <section className="room-ticket">
      <div className="room-ticket-head">
        <span className="room-badge room-badge-large">{room.code}</span>
        <span className="room-state" data-state={room.state}>
          <span className="room-state-dot" data-lit={room.state === 'open' ? 'true' : undefined} />
          {m.room.state[room.state]}
        </span>
      </div>
      <h1 className="room-ticket-title">{room.title || room.test?.title}</h1>
      <dl className="room-facts">
        <div>
          <dt>{m.room.test}</dt>
          <dd>{room.test?.title}</dd>
        </div>
        <div>
          <dt>{m.room.window}</dt>
          <dd>
            {fmt(m.room.windowValue, { from: time(room.opens_at), to: time(room.closes_at) })}
          </dd>
        </div>
      </dl>
      <h2 className="room-subtitle">{m.room.sectionsTitle}</h2>
      <ol className="room-sections">
        {(room.sections ?? []).map((s, i) => (
          <li key={s.section} className="room-section">
            <span className="room-section-number">{i + 1}</span>
            <SectionGlyph section={s.section} size={18} />
            <span className="room-section-name">{m.sections[s.section].name}</span>
            <span className="room-section-line">
              {fmt(m.common.minutesShort, { n: (s.minutes ?? 0) + (s.review_minutes ?? 0) })}
              {' · '}
              {plural(
                s.section === 'writing' ? m.common.tasks : m.common.questions,
                s.questions ?? 0,
              )}
            </span>
          </li>
        ))}
      </ol>
      <ul className="room-policies">
        {listening ? (
          <li>
            <Icon name="headphones" size={16} />
            <span>
              {policy?.pause_allowed ? m.room.policyPause : m.room.policyOnce}
              {policy?.replay_allowed ? ` · ${m.room.policyReplay}` : ''}
            </span>
          </li>
        ) : null}
        <li>
          <Icon name="chart" size={16} />
          <span>{m.room.release[room.release]}</span>
        </li>
      </ul>
    </section>
  );
}

const SECTION_STATE_ICONS: Readonly<Record<string, IconName>> = {
  submitted: 'checkCircle',
  in_progress: 'hourglass',
  not_started: 'clock',
};

function JoinedCard({ attempt }: { attempt: RoomAttempt }) {
  const { m } = useMessages();
  const running = attempt.status === 'in_progress';
  const stateText = (state: string) =>
    state === 'submitted'
      ? m.sitting.handedIn
      : state === 'in_progress'
        ? m.sitting.inProgress
        : m.sitting.notStarted;
  return (
    <aside className="card room-side">
      <p className="eyebrow">{m.room.joined}</p>
      <p className="room-side-name">{attempt.candidate_name}</p>
      <ul className="room-progress">
        {(attempt.sections ?? []).map((s) => (
          <li key={s.section} data-state={s.state}>
            <Icon name={SECTION_STATE_ICONS[s.state] ?? 'clock'} size={17} />
            <span className="room-progress-name">{m.sections[s.section].name}</span>
            <span className="room-progress-state">{stateText(s.state)}</span>
          </li>
        ))}
      </ul>
      <button
        type="button"
        className="button primary room-big"
        onClick={() =>
          navigate(
            running
              ? { screen: 'sitting', kind: 'room', id: attempt.id }
              : { screen: 'results', kind: 'room', id: attempt.id },
          )
        }
      >
        <Icon name={running ? 'play' : 'chart'} />
        {running ? m.room.continueAction : m.room.resultsAction}
      </button>
    </aside>
  );
}

function BlockedNoteLine({ lookup, now }: { lookup: RoomLookup; now: number }) {
  const { m, fmt, lang } = useMessages();
  const note = blockedNote(lookup);
  if (!note) return null;
  let text: string;
  switch (note.kind) {
    case 'opensAt':
      text = fmt(m.room.opensAt, { time: roomTime(note.opensAt, now, lang) });
      break;
    case 'cancelled':
      text = m.room.cancelledNote;
      break;
    case 'closed':
      text = m.room.closedNote;
      break;
    case 'notInvited':
      text = m.room.notInvited;
      break;
    case 'error':
      text = errorMessage(m, note.code);
      break;
  }
  return (
    <p className="room-blocked" data-kind={note.kind}>
      <Icon name={lookup.room.state === 'upcoming' ? 'clock' : 'closed'} size={17} />
      <span>{text}</span>
    </p>
  );
}

function JoinCard({
  lookup,
  now,
  onCheck,
}: {
  lookup: RoomLookup;
  now: number;
  onCheck: () => void;
}) {
  const { m, fmt, lang } = useMessages();
  const session = useStore(centreSessionStore);
  const [name, setName] = useState(() => preferencesStore.get().candidateName);
  const [feedback, setFeedback] = useState<Language>(() =>
    feedbackLanguageOf(preferencesStore.get()),
  );
  const [joining, setJoining] = useState(false);
  const [error, setError] = useState<CentreError | null>(null);
  const nameId = useId();
  const feedbackId = useId();
  const room = lookup.room;
  const knownName = session?.candidateName.trim() ?? '';
  const writing = room.sections?.some((s) => s.section === 'writing') ?? false;
  const nameShort = knownName === '' && name.trim().length < MIN_NAME;

  const join = async (event: FormEvent) => {
    event.preventDefault();
    if (joining || !lookup.can_join || nameShort) return;
    setJoining(true);
    setError(null);
    const typed = knownName === '' ? name.trim() : '';
    updatePreferences({
      ...(knownName === '' ? { candidateName: typed } : {}),
      ...(writing ? { feedbackLanguage: feedback === lang ? 'auto' : feedback } : {}),
    });
    let result: CentreResult<RoomAttempt>;
    try {
      result = await joinRoom(room.code, typed);
    } catch {
      result = { ok: false, error: { code: 'unknown', message: '', status: 0 } };
    }
    setJoining(false);
    if (result.ok) navigate({ screen: 'sitting', kind: 'room', id: result.data.id });
    else setError(result.error);
  };

  return (
    <form className="card room-side" onSubmit={(event) => void join(event)} noValidate>
      <p className="eyebrow">{m.room.join}</p>
      {knownName !== '' ? (
        <p className="room-candidate">
          <Icon name="check" size={17} />
          {fmt(m.results.candidate, { name: knownName })}
        </p>
      ) : (
        <div className="room-field">
          <label className="room-field-label" htmlFor={nameId}>
            {m.room.nameLabel}
          </label>
          <input
            id={nameId}
            className="room-input"
            type="text"
            autoComplete="name"
            maxLength={MAX_NAME}
            placeholder={m.room.nameHolder}
            aria-describedby={`${nameId}-help`}
            value={name}
            onChange={(event) => setName(event.target.value)}
          />
          <span className="room-field-help" id={`${nameId}-help`}>
            {m.room.nameHelp}
          </span>
        </div>
      )}
      {writing ? (
        <div className="room-field">
          <span className="room-field-label" id={feedbackId}>
            {m.room.feedbackLabel}
          </span>
          <Segmented
            label={m.room.feedbackLabel}
            value={feedback}
            onChange={setFeedback}
            options={LANGUAGES.map((code) => ({ value: code, label: m.lang[code], lang: code }))}
          />
        </div>
      ) : null}
      <BlockedNoteLine lookup={lookup} now={now} />
      {error ? (
        <p className="room-join-error" role="alert">
          <Icon name="alertCircle" size={17} />
          {errorMessage(m, error)}
        </p>
      ) : null}
      <div className="room-side-actions">
        <button
          type="submit"
          className="button primary room-big"
          disabled={joining || !lookup.can_join || nameShort}
        >
          {joining ? <span className="spinner small" aria-hidden="true" /> : <Icon name="door" />}
          {joining ? m.room.joining : m.room.join}
        </button>
        {!lookup.can_join && room.state === 'upcoming' ? (
          <button type="button" className="button" onClick={onCheck}>
            <Icon name="saving" />
            {m.results.checkAgain}
          </button>
        ) : null}
      </div>
    </form>
  );
}

function Lobby({ lookup, onCheck }: { lookup: RoomLookup; onCheck: () => void }) {
  const { m } = useMessages();
  const [now] = useState(() => Date.now());
  return (
    <div className="room-lobby-page">
      <button type="button" className="room-back" onClick={() => navigate({ screen: 'room' })}>
        <Icon name="previous" size={16} />
        {m.room.other}
      </button>
      <div className="room-lobby">
        <Ticket room={lookup.room} now={now} />
        {lookup.attempt ? (
          <JoinedCard attempt={lookup.attempt} />
        ) : (
          <JoinCard lookup={lookup} now={now} onCheck={onCheck} />
        )}
      </div>
    </div>
  );
}

function Finding() {
  const { m } = useMessages();
  return (
    <div className="room-lobby-page">
      <div className="room-lobby room-finding" aria-busy="true">
        <section className="room-ticket" aria-hidden="true">
          <span className="room-skeleton room-skeleton-badge" />
          <span className="room-skeleton room-skeleton-title" />
          <span className="room-skeleton room-skeleton-line" />
          <span className="room-skeleton room-skeleton-line" />
          <span className="room-skeleton room-skeleton-line short" />
        </section>
        <aside className="card room-side">
          <p className="room-finding-text" role="status">
            <span className="spinner small" aria-hidden="true" />
            {m.room.finding}
          </p>
        </aside>
      </div>
    </div>
  );
}

// ————— The screen —————

interface Answer {
  /** The request answered: the route, the language and the count of "Check now" presses. */
  readonly route: Route;
  readonly lang: Language;
  readonly check: number;
  readonly code: string;
  readonly outcome: CentreResult<RoomLookup>;
}

export default function Room() {
  const { lang } = useMessages();
  const route = useStore(routeStore);
  const code = routeCode(route);
  const connected = useStoreSelect(centreSessionStore, (session) => session !== null);
  const [check, setCheck] = useState(0);
  const [answer, setAnswer] = useState<Answer | null>(null);

  // Every navigation here (the same code again too), a change of language and "Check now" look
  // the room up; an answer to an earlier request is dropped.
  useEffect(() => {
    if (code === null || !connected) return;
    // A code kept while connecting is taken up by this lookup.
    waitingRoomStore.set(null);
    let live = true;
    const settle = (outcome: CentreResult<RoomLookup>) => {
      if (live) setAnswer({ route, lang, check, code, outcome });
    };
    lookupRoom(code).then(settle, () =>
      settle({ ok: false, error: { code: 'unknown', message: '', status: 0 } }),
    );
    return () => {
      live = false;
    };
  }, [route, lang, check, code, connected]);

  const onCheck = () => setCheck((n) => n + 1);

  // Without a centre nothing is looked up: the code stays in its cells, and the way is Settings.
  if (!connected) return <EntryPage key={code} error={null} connected={false} code={code} />;
  if (code === null) return <EntryPage error={null} />;
  const current =
    answer !== null && answer.route === route && answer.lang === lang && answer.check === check;
  if (answer !== null && answer.route === route && answer.outcome.ok) {
    // A lobby on screen stays while it is looked up again ("Check now", a new language).
    return <Lobby key={code} lookup={answer.outcome.data} onCheck={onCheck} />;
  }
  if (current && !answer.outcome.ok) return <EntryPage error={answer.outcome.error} />;
  return <Finding />;
}
