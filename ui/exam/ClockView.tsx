// The header clock with its hide toggle, the warning banner and the time-up notice. The clock
// reads the time every half second; the warnings and the time-up belong to one opened section
// screen, so they start afresh whenever another section (or this one again) is opened.
import { Icon } from '../widgets/Icon';
import { useEffect, useRef, useState } from 'react';
import { createPortal } from 'react-dom';
import { useMessages } from '../i18n/useMessages';
import { useStoreSelect } from '../state/useStore';
import {
  BANNER_MS,
  clockText,
  clockTone,
  remainingMs,
  stepWarnings,
  TICK_MS,
  type WarningThreshold,
} from './clock';
import type { ClockProps } from './parts';
import { examViewStore, handInSection, updateView } from './session';
import './status.css';

// `openExam` hands over a new session record each time a section is opened, even the same one
// again; a key per record resets the warnings and the time-up for each opened screen.
const screenKeys = new WeakMap<object, number>();
let lastKey = 0;

function screenKey(session: object): number {
  let key = screenKeys.get(session);
  if (key === undefined) {
    key = ++lastKey;
    screenKeys.set(session, key);
  }
  return key;
}

export function Clock({ session, work }: ClockProps) {
  return <SectionClock key={screenKey(session)} session={session} work={work} />;
}

const WARNING_KEY = { 600: 'ten', 300: 'five', 60: 'one' } as const;

function SectionClock({ session }: ClockProps) {
  const { m, fmt } = useMessages();
  const hidden = useStoreSelect(examViewStore, (view) => view.clockHidden);
  const timeUp = useStoreSelect(examViewStore, (view) => view.timeUp);
  const [now, setNow] = useState(() => Date.now());
  const [banner, setBanner] = useState<{ threshold: WarningThreshold; shown: number } | null>(null);
  const announced = useRef<readonly WarningThreshold[]>([]);
  const deadline = session.deadline;

  // The view only shows the time and its warnings; the session hands the section in when time
  // is up.
  useEffect(() => {
    if (deadline === null) return undefined;
    const tick = (): void => {
      const time = Date.now();
      setNow(time);
      const remaining = remainingMs({ deadline }, time);
      if (remaining === null) return;
      const step = stepWarnings(announced.current, remaining);
      announced.current = step.announced;
      if (step.show !== null) setBanner({ threshold: step.show, shown: time });
    };
    tick();
    const timer = setInterval(tick, TICK_MS);
    return () => clearInterval(timer);
  }, [deadline]);

  // Each new warning starts the banner's seven seconds again.
  useEffect(() => {
    if (banner === null) return undefined;
    const timer = setTimeout(() => setBanner(null), BANNER_MS);
    return () => clearTimeout(timer);
  }, [banner]);

  if (deadline === null) {
    return (
      <div className="exam-clock untimed">
        <Icon name="hourglass" size={17} strokeWidth={1.9} />
        <span className="exam-clock-text">{m.exam.untimed}</span>
      </div>
    );
  }

  const remaining = remainingMs({ deadline }, now) ?? 0;
  const toggle = hidden ? m.exam.showTime : m.exam.hideTime;
  return (
    <>
      <div className={`exam-clock tone-${clockTone(remaining)}`} data-hidden={hidden || undefined}>
        <Icon name="clock" size={17} strokeWidth={1.9} />
        <span className="exam-clock-text">
          {hidden ? m.exam.showTime : fmt(m.exam.left, { time: clockText(remaining) })}
        </span>
        <button
          type="button"
          className="exam-clock-toggle"
          aria-label={toggle}
          title={toggle}
          onClick={() => updateView({ clockHidden: !hidden })}
        >
          <Icon name={hidden ? 'show' : 'hide'} size={16} strokeWidth={1.9} />
        </button>
      </div>
      {createPortal(
        <div className="exam-warning-layer" role="alert">
          {banner !== null ? (
            <div className="exam-warning" key={banner.shown}>
              <Icon name="clock" size={17} strokeWidth={1.9} />
              <span>{m.exam.warnings[WARNING_KEY[banner.threshold]]}</span>
            </div>
          ) : null}
        </div>,
        document.body,
      )}
      {timeUp ? createPortal(<TimeUpNotice />, document.body) : null}
    </>
  );
}

function TimeUpNotice() {
  const { m } = useMessages();
  const failed = useStoreSelect(examViewStore, (view) => view.handInFailed && !view.handingIn);
  return (
    <div className="exam-time-up">
      <div className="exam-time-up-card" role="alert" aria-live="assertive">
        <span className="exam-time-up-icon">
          <Icon name="hourglass" size={34} strokeWidth={1.9} />
        </span>
        <p>{m.exam.timeUp}</p>
        {failed ? (
          <>
            <p className="exam-time-up-failed">{m.exam.handInFailed}</p>
            <button
              type="button"
              className="button primary"
              onClick={() => void handInSection('time_up').catch(() => undefined)}
            >
              {m.exam.tryAgain}
            </button>
          </>
        ) : (
          <span className="spinner" />
        )}
      </div>
    </div>
  );
}
