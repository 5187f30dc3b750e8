// The settings screen's sound check: the sample with the volume slider beside it, played by the
// same player as the sound check before a Listening section.
import { SOUND_CHECK_SAMPLE } from '../../exam/listening/media';
import { useSamplePlayer } from '../../exam/listening/useSamplePlayer';
import { VolumeSlider } from '../../exam/listening/VolumeSlider';
import { useMessages } from '../../i18n/useMessages';
import { Icon } from '../../widgets/Icon';

export function SoundSample({ sample = SOUND_CHECK_SAMPLE }: { sample?: string }) {
  const { m } = useMessages();
  // "Playing…" only once sound is really coming: a refused or broken sample leaves the button as
  // it was, and the candidate can simply try again.
  const player = useSamplePlayer(sample);
  const playing = player.state === 'playing';
  return (
    <div className="sound-sample">
      <button
        type="button"
        className="button sound-sample-play"
        disabled={playing}
        onClick={() => void player.play()}
      >
        <Icon name={playing ? 'volume' : 'play'} size={16} />
        {/* Both texts reserve their width, so the slider beside the button never moves. */}
        <span
          className="sound-sample-label"
          data-play={m.settings.sample}
          data-playing={m.sitting.soundPlaying}
        >
          {playing ? m.sitting.soundPlaying : m.settings.sample}
        </span>
      </button>
      <VolumeSlider className="volume-slider settings-volume" />
    </div>
  );
}
