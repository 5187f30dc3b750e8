// The recording bar above a Listening section's questions. It runs the section's recording
// controller for as long as it is shown and draws the playback state under the session's policy.
import { Icon } from '../../widgets/Icon';
import { useEffect, useRef, type KeyboardEvent, type MouseEvent } from 'react';
import { preferencesStore } from '../../i18n/apply';
import { useMessages } from '../../i18n/useMessages';
import { createStore } from '../../state/store';
import { useStore } from '../../state/useStore';
import type { ListeningSection } from '../../../domain/package/types';
import { markAudioStarted, openBlock } from '../session';
import { sectionWorkStore, type ExamSession } from '../examState';
import { RecordingController } from './controller';
import { LevelMeter } from './LevelMeter';
import { htmlMediaPlayer, probeDuration } from './mediaPlayer';
import {
  INITIAL_PLAYBACK,
  mediaTime,
  progressFraction,
  recordingBarView,
  type BarIcon,
} from './playback';
import { localResumeStore } from './resumeStore';
import { noteOpening, sectionKey, tellResume } from './resumeNoticeRule';
import { VolumeSlider } from './VolumeSlider';
import './listening.css';

/** The playback state of the open Listening section; one section is open at a time. */
export const playbackStore = createStore(INITIAL_PLAYBACK);

/** Arrow keys on the seekable bar move this many seconds. */
const KEY_STEP_SECONDS = 5;

function BarIconView({ icon }: { icon: BarIcon }) {
  if (icon === 'meter') return <LevelMeter />;
  if (icon === 'done') return <Icon name="checkCircle" size={22} />;
  if (icon === 'alert') return <Icon name="alertCircle" size={22} />;
  return <Icon name="headphones" size={22} />;
}

export function ListeningBar({ session }: { session: ExamSession }) {
  const { m, fmt } = useMessages();
  const state = useStore(playbackStore);
  const controller = useRef<RecordingController | null>(null);

  useEffect(() => {
    const key = sectionKey(session);
    noteOpening(key, sectionWorkStore.get().audioStartedAt);
    const running = new RecordingController({
      session,
      player: htmlMediaPlayer(),
      probe: probeDuration,
      store: localResumeStore,
      now: () => Date.now(),
      audioStartedAt: () => sectionWorkStore.get().audioStartedAt,
      markAudioStarted,
      openBlock,
      volume: {
        get: () => preferencesStore.get().volume,
        subscribe: preferencesStore.subscribe,
      },
      state: playbackStore,
      resumed: (resume, durations) => tellResume(key, session.policy, resume, durations),
    });
    controller.current = running;
    void running.start();
    return () => {
      running.stop();
      if (controller.current === running) controller.current = null;
    };
  }, [session]);

  const parts = (session.content as Partial<ListeningSection>).parts ?? [];
  const view = recordingBarView(state.status, session.policy);
  const fraction = progressFraction(state);
  const percent = Math.round(fraction * 100);
  const partLabel = fmt(m.exam.part, { n: state.part + 1 });
  const main =
    view.main === 'playing'
      ? fmt(m.exam.audio.playing, { n: state.part + 1 })
      : view.main === 'review'
        ? m.exam.audio.review
        : view.main === 'unavailable'
          ? m.exam.audio.unavailable
          : view.main === 'paused'
            ? m.exam.audio.paused
            : m.exam.audio.waiting;
  const small =
    view.small === 'finished'
      ? m.exam.audio.finished
      : view.small === 'once'
        ? m.exam.audio.once
        : `${partLabel} · ${fmt(m.common.of, { a: state.part + 1, b: parts.length })}`;
  const time =
    state.duration > 0
      ? fmt(m.exam.audio.position, { at: mediaTime(state.time), total: mediaTime(state.duration) })
      : '—';

  const seekAt = (event: MouseEvent<HTMLDivElement>): void => {
    const box = event.currentTarget.getBoundingClientRect();
    if (box.width > 0) controller.current?.seek((event.clientX - box.left) / box.width);
  };
  const seekBy = (event: KeyboardEvent<HTMLDivElement>): void => {
    if (!(state.duration > 0)) return;
    const target =
      event.key === 'ArrowRight' || event.key === 'ArrowUp'
        ? state.time + KEY_STEP_SECONDS
        : event.key === 'ArrowLeft' || event.key === 'ArrowDown'
          ? state.time - KEY_STEP_SECONDS
          : event.key === 'Home'
            ? 0
            : event.key === 'End'
              ? state.duration
              : null;
    if (target === null) return;
    event.preventDefault();
    controller.current?.seek(target / state.duration);
  };

  return (
    <section
      className="recording-bar"
      data-status={state.status}
      data-part={state.part + 1}
      data-time={state.time.toFixed(1)}
      aria-label={partLabel}
    >
      <span className="recording-icon" data-icon={view.icon}>
        <BarIconView icon={view.icon} />
      </span>
      <div className="recording-lines">
        <p className="recording-main" role="status">
          {main}
        </p>
        <p className="recording-small">{small}</p>
      </div>
      <div className="recording-progress">
        {view.seekable ? (
          <div
            className="recording-track seekable"
            role="slider"
            tabIndex={0}
            aria-label={partLabel}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={percent}
            aria-valuetext={time}
            onClick={seekAt}
            onKeyDown={seekBy}
          >
            <span className="recording-fill" style={{ width: `${fraction * 100}%` }} />
          </div>
        ) : (
          <div
            className="recording-track"
            role="progressbar"
            aria-label={partLabel}
            aria-valuemin={0}
            aria-valuemax={100}
            aria-valuenow={percent}
          >
            <span className="recording-fill" style={{ width: `${fraction * 100}%` }} />
          </div>
        )}
        <span className="recording-time">{time}</span>
      </div>
      <div className="recording-actions">
        {view.play ? (
          <button
            type="button"
            className="recording-button primary"
            onClick={() => controller.current?.play()}
          >
            <Icon name="play" size={16} />
            {m.exam.audio.play}
          </button>
        ) : null}
        {view.pause ? (
          <button
            type="button"
            className="recording-button"
            onClick={() => controller.current?.pause()}
          >
            <Icon name="pause" size={16} />
            {m.exam.audio.pause}
          </button>
        ) : null}
        {view.replay ? (
          <button
            type="button"
            className="recording-button"
            onClick={() => controller.current?.replay()}
          >
            <Icon name="replay" size={16} />
            {m.exam.audio.replay}
          </button>
        ) : null}
        <VolumeSlider />
      </div>
    </section>
  );
}
