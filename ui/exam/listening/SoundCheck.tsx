// The sound check offered before a Listening section starts: a sample to play, the volume bound to
// the preference, and the tick without which the section cannot be started. The tick belongs to
// the screen that shows the panel and is never stored.
import { Icon } from '../../widgets/Icon';
import { useEffect, useId, useRef, useState } from 'react';
import { preferencesStore } from '../../i18n/apply';
import { useMessages } from '../../i18n/useMessages';
import { LevelMeter } from './LevelMeter';
import { SOUND_CHECK_SAMPLE, inMemoryCopy } from './media';
import { VolumeSlider } from './VolumeSlider';
import './listening.css';

export interface SoundCheckProps {
  readonly heard: boolean;
  readonly onHeardChange: (heard: boolean) => void;
  /** The sample's address inside the application. */
  readonly sample?: string;
}

export function SoundCheck({ heard, onHeardChange, sample = SOUND_CHECK_SAMPLE }: SoundCheckProps) {
  const { m } = useMessages();
  const titleId = useId();
  const [playing, setPlaying] = useState(false);
  const audio = useRef<HTMLAudioElement | null>(null);

  useEffect(() => {
    const element = new Audio();
    audio.current = element;
    element.volume = preferencesStore.get().volume;
    const unfollow = preferencesStore.subscribe(() => {
      element.volume = preferencesStore.get().volume;
    });
    const done = (): void => setPlaying(false);
    element.addEventListener('ended', done);
    element.addEventListener('error', done);
    return () => {
      unfollow();
      element.removeEventListener('ended', done);
      element.removeEventListener('error', done);
      element.pause();
      element.removeAttribute('src');
      element.load();
      if (audio.current === element) audio.current = null;
    };
  }, []);

  const playSample = async (): Promise<void> => {
    const element = audio.current;
    if (!element) return;
    setPlaying(true);
    const address = await inMemoryCopy(sample);
    // The panel may have gone while the copy was fetched.
    if (audio.current !== element) return;
    if (element.getAttribute('src') !== address) element.src = address;
    element.currentTime = 0;
    try {
      await element.play();
    } catch {
      if (audio.current === element) setPlaying(false);
    }
  };

  return (
    <section className="sound-check" aria-labelledby={titleId}>
      <h2 id={titleId} className="sound-check-title">
        <Icon name="headphones" />
        {m.sitting.soundTitle}
      </h2>
      <p className="sound-check-body">{m.sitting.soundBody}</p>
      <div className="sound-check-row">
        <button
          type="button"
          className="recording-button"
          disabled={playing}
          onClick={() => void playSample()}
        >
          <span className="sound-check-icon">
            {playing ? <LevelMeter small /> : <Icon name="play" size={16} />}
          </span>
          {/* Both texts reserve their width, so the button and the slider beside it never move. */}
          <span
            className="sound-check-label"
            data-play={m.sitting.soundPlay}
            data-playing={m.sitting.soundPlaying}
          >
            {playing ? m.sitting.soundPlaying : m.sitting.soundPlay}
          </span>
        </button>
        <VolumeSlider />
      </div>
      <label className="sound-check-tick">
        <input
          type="checkbox"
          checked={heard}
          onChange={(event) => onHeardChange(event.target.checked)}
        />
        {m.sitting.soundOk}
      </label>
    </section>
  );
}
