// The "Your centre" card of the settings screen: connecting this computer to the candidate's
// centre with the address and access code the centre gave them (or one link carrying both),
// when the connected centre last answered (asked once when nothing is known, and on request),
// and disconnecting after a question.
import { useCallback, useEffect, useId, useRef, useState, type FormEvent } from 'react';
import { formDetails, looksLikeLink } from '../../centre/link';
import { centreReachStore } from '../../centre/reach';
import {
  centreLabel,
  centreSessionStore,
  checkCentre,
  connectCentre,
  disconnectCentre,
  storedCentreFields,
  type CentreSession,
} from '../../centre/session';
import { useMessages } from '../../i18n/useMessages';
import { useStandingContext } from '../../results/useStanding';
import { useStore } from '../../state/useStore';
import { showToast } from '../../state/toasts';
import { Icon } from '../../widgets/Icon';
import { Modal } from '../../widgets/Modal';
import { waitingRoomStore } from '../roomWaiting';
import { connectFailureText } from './connectFailure';
import { GoOnToRoom } from './GoOnToRoom';
import { Setting, SettingsCard } from './SettingsCard';
import { centreStatus } from './settings';
import './centre-card.css';

export function CentreCard() {
  const { m } = useMessages();
  const session = useStore(centreSessionStore);
  return (
    <SettingsCard title={m.centre.title} icon="centre">
      {session ? <Connected session={session} /> : <ConnectForm />}
      <GoOnToRoom />
    </SettingsCard>
  );
}

function Connected({ session }: { session: CentreSession }) {
  const { m, fmt } = useMessages();
  const [asking, setAsking] = useState(false);
  const reach = useStore(centreReachStore);
  const { time } = useStandingContext();
  // Nothing asked of the centre yet in this run: the card asks once when it opens, so that it
  // tells the truth; the button asks again.
  const [checking, setChecking] = useState(() => {
    const known = centreReachStore.get();
    return known.answeredAt === null && known.unreachableSince === null;
  });
  const mounted = useRef(true);
  const ask = useCallback(() => {
    void checkCentre().finally(() => {
      if (mounted.current) setChecking(false);
    });
  }, []);
  const askOnOpen = useRef(checking);
  useEffect(() => {
    mounted.current = true;
    if (askOnOpen.current) ask();
    return () => {
      mounted.current = false;
    };
  }, [ask]);
  const check = () => {
    setChecking(true);
    ask();
  };
  const status = centreStatus(reach, centreLabel(session), { m, fmt, time, checking });
  const disconnect = () => {
    setAsking(false);
    void disconnectCentre().then(() => showToast(m.centre.disconnected));
  };
  return (
    <>
      <Setting
        name={status.title}
        hint={
          <span className="centre-facts">
            <span
              className={`centre-answer${status.answering ? '' : ' silent'}`}
              data-testid="centre-answer"
              data-answering={status.answering}
            >
              {status.answering ? null : <Icon name="offline" size={16} />}
              {status.line}
            </span>
            <span>
              {m.centre.address}: <code className="settings-path">{session.base}</code>
            </span>
            {session.candidateName ? (
              <span>
                {m.centre.candidate}: {session.candidateName}
              </span>
            ) : null}
          </span>
        }
      >
        <div className="centre-buttons">
          <button
            type="button"
            className="button"
            onClick={check}
            disabled={checking}
            aria-busy={checking || undefined}
          >
            {checking ? (
              <span className="spinner small" aria-hidden="true" />
            ) : (
              <Icon name="refresh" />
            )}
            <span>{m.centre.check}</span>
          </button>
          <button type="button" className="button" onClick={() => setAsking(true)}>
            <Icon name="leave" />
            <span>{m.centre.disconnect}</span>
          </button>
        </div>
      </Setting>
      {asking ? (
        <Modal
          title={m.centre.disconnectTitle}
          width={460}
          onClose={() => setAsking(false)}
          actions={
            <>
              <button type="button" className="button" onClick={disconnect}>
                {m.centre.disconnect}
              </button>
              <button
                type="button"
                className="button primary"
                data-autofocus
                onClick={() => setAsking(false)}
              >
                {m.centre.stay}
              </button>
            </>
          }
        >
          <p>{m.centre.disconnectBody}</p>
        </Modal>
      ) : null}
    </>
  );
}

function ConnectForm() {
  const { m, fmt } = useMessages();
  const ids = useId();
  const [fields, setFields] = useState(() => {
    const stored = storedCentreFields();
    return {
      address: stored?.base ?? '',
      code: '',
      centreName: stored?.centreName ?? '',
      candidateName: stored?.candidateName ?? '',
    };
  });
  const [busy, setBusy] = useState(false);
  const [failure, setFailure] = useState<string | null>(null);
  const isLink = looksLikeLink(fields.address);
  const change = (name: keyof typeof fields) => (event: { target: { value: string } }) => {
    setFields((current) => ({ ...current, [name]: event.target.value }));
    setFailure(null);
  };

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    if (busy) return;
    const details = formDetails(fields);
    if (!details.ok) {
      setFailure(details.code);
      return;
    }
    setBusy(true);
    const result = await connectCentre(details.value);
    setBusy(false);
    if (result.ok) {
      showToast(fmt(m.centre.connectedTo, { centre: centreLabel(result.data) }));
    } else {
      setFailure(result.error.code);
    }
  };

  const field = (name: keyof typeof fields, label: string, extra: object = {}) => (
    <label className="centre-field" htmlFor={`${ids}-${name}`}>
      <span className="centre-field-label">{label}</span>
      <input
        id={`${ids}-${name}`}
        className="text-input"
        value={fields[name]}
        onChange={change(name)}
        disabled={busy}
        autoComplete="off"
        spellCheck={false}
        {...extra}
      />
    </label>
  );

  return (
    <form className="centre-form" onSubmit={(event) => void submit(event)} noValidate>
      <p className="setting-hint centre-intro">{m.centre.intro}</p>
      {field('address', m.centre.addressLabel, {
        placeholder: m.centre.addressHolder,
        // Sent here from the room screen to connect first: the address is what to fill in.
        autoFocus: waitingRoomStore.get() !== null,
      })}
      {isLink ? (
        <p className="centre-link-note">
          <Icon name="check" size={16} />
          {m.centre.linkRead}
        </p>
      ) : (
        <>
          {field('code', m.centre.codeLabel, { type: 'password' })}
          <div className="centre-names">
            {field('centreName', m.centre.centreNameLabel)}
            {field('candidateName', m.centre.candidateNameLabel)}
          </div>
        </>
      )}
      {failure ? (
        <p className="centre-error" role="alert">
          <Icon name="alertCircle" size={16} />
          {connectFailureText(m, failure)}
        </p>
      ) : null}
      <div className="centre-actions">
        <button type="submit" className="button primary" disabled={busy}>
          {busy ? <span className="spinner small" aria-hidden="true" /> : <Icon name="centre" />}
          <span>{busy ? m.centre.connecting : m.centre.connect}</span>
        </button>
      </div>
    </form>
  );
}
