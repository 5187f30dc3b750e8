// The settings screen's sound check: the sample prepared as soon as the screen opens, played from
// an in-memory copy (the media player cannot play the application's own scheme), its volume bound
// to the listening volume preference even while it plays, and paused when the screen goes.
import { useEffect, useRef, useState } from 'react';
import { SOUND_CHECK_SAMPLE, inMemoryCopy } from '../../exam/listening/media';
import { VolumeSlider } from '../../exam/listening/VolumeSlider';
import { preferencesStore } from '../../i18n/apply';
import { useMessages } from '../../i18n/useMessages';
import { Icon } from '../../widgets/Icon';

function useSample(sample: string) {
  const [playing, setPlaying] = useState(false);
  const audio = useRef<HTMLAudioElement | null>(null);

  useEffect(() => {
    const element = new Audio();
    element.preload = 'auto';
    element.volume = preferencesStore.get().volume;
    audio.current = element;
    const unfollow = preferencesStore.subscribe(() => {
      element.volume = preferencesStore.get().volume;
    });
    // "Playing…" only once sound is really coming: a refused or broken sample leaves the button
    // as it was, and the candidate can simply try again.
    const started = (): void => setPlaying(true);
    const stopped = (): void => setPlaying(false);
    element.addEventListener('playing', started);
    element.addEventListener('ended', stopped);
    element.addEventListener('pause', stopped);
    element.addEventListener('error', stopped);
    let live = true;
    void inMemoryCopy(sample).then((address) => {
      if (live && !element.getAttribute('src')) element.src = address;
    });
    return () => {
      live = false;
      unfollow();
      element.removeEventListener('playing', started);
      element.removeEventListener('ended', stopped);
      element.removeEventListener('pause', stopped);
      element.removeEventListener('error', stopped);
      element.pause();
      element.removeAttribute('src');
      element.load();
      if (audio.current === element) audio.current = null;
    };
  }, [sample]);

  const play = async (): Promise<void> => {
    const element = audio.current;
    if (!element) return;
    const address = await inMemoryCopy(sample);
    // The screen may have gone while the copy was fetched.
    if (audio.current !== element) return;
    if (element.getAttribute('src') !== address) element.src = address;
    try {
      element.currentTime = 0;
      await element.play();
    } catch {
      // A sample that cannot play stays silent; there is nothing for the candidate to do about it.
    }
  };

  return { playing, play };
}

export function SoundSample({ sample = SOUND_CHECK_SAMPLE }: { sample?: string }) {
  const { m } = useMessages();
  const { playing, play } = useSample(sample);
  return (
    <div className="sound-sample">
      <button
        type="button"
        className="button sound-sample-play"
        disabled={playing}
        onClick={() => void play()}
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
