// The sound check offered before a Listening section starts: a sample to play, the volume bound to
// the preference, and the tick without which the section cannot be started. The tick belongs to
// the screen that shows the panel and is never stored.
import { Icon } from '../../widgets/Icon';
import { useId } from 'react';
import { useMessages } from '../../i18n/useMessages';
import { LevelMeter } from './LevelMeter';
import { SOUND_CHECK_SAMPLE } from './media';
import { useSamplePlayer } from './useSamplePlayer';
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
  const player = useSamplePlayer(sample);
  // The button waits from the press, while the sample is fetched, to the sample's end.
  const playing = player.state === 'starting' || player.state === 'playing';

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
          onClick={() => void player.play()}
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
