// The one player of the sound-check sample, shared by the sound check before a Listening section
// and the settings screen. The sample is prepared as soon as the player mounts and played from an
// in-memory copy (the media player cannot play the application's own scheme); its volume follows
// the listening volume preference even while it plays, and it stops when the player goes.
import { useEffect, useRef, useState } from 'react';
import { preferencesStore } from '../../i18n/apply';
import { SOUND_CHECK_SAMPLE, inMemoryCopy } from './media';

/**
 * `idle` before the first play and after `stop`; `starting` from the press until sound comes;
 * `playing` while it comes; `ended` once the sample played to its end; `failed` when the page
 * refused to play it or it is broken (a new press tries again).
 */
export type SamplePlayerState = 'idle' | 'starting' | 'playing' | 'ended' | 'failed';

export interface SamplePlayer {
  readonly state: SamplePlayerState;
  /** Plays the sample from its start. */
  play(): Promise<void>;
  stop(): void;
}

export function useSamplePlayer(sample: string = SOUND_CHECK_SAMPLE): SamplePlayer {
  const [state, setState] = useState<SamplePlayerState>('idle');
  const audio = useRef<HTMLAudioElement | null>(null);
  // Each press and each stop counts; a press whose copy arrives after a later one is dropped.
  const request = useRef(0);

  useEffect(() => {
    const element = new Audio();
    element.preload = 'auto';
    element.volume = preferencesStore.get().volume;
    audio.current = element;
    const unfollow = preferencesStore.subscribe(() => {
      element.volume = preferencesStore.get().volume;
    });
    const playing = (): void => setState('playing');
    // The page pauses a sample that reaches its end just before it reports the end.
    const paused = (): void => setState((now) => (now === 'playing' ? 'idle' : now));
    const ended = (): void => setState('ended');
    const failed = (): void => setState('failed');
    element.addEventListener('playing', playing);
    element.addEventListener('pause', paused);
    element.addEventListener('ended', ended);
    element.addEventListener('error', failed);
    let live = true;
    void inMemoryCopy(sample).then((address) => {
      if (live && !element.getAttribute('src')) element.src = address;
    });
    return () => {
      live = false;
      request.current += 1;
      unfollow();
      element.removeEventListener('playing', playing);
      element.removeEventListener('pause', paused);
      element.removeEventListener('ended', ended);
      element.removeEventListener('error', failed);
      element.pause();
      element.removeAttribute('src');
      element.load();
      if (audio.current === element) audio.current = null;
    };
  }, [sample]);

  const play = async (): Promise<void> => {
    const element = audio.current;
    if (!element) return;
    const mine = ++request.current;
    setState('starting');
    const address = await inMemoryCopy(sample);
    // The player may have gone, or been stopped or pressed again, while the copy was fetched.
    if (audio.current !== element || request.current !== mine) return;
    if (element.getAttribute('src') !== address) element.src = address;
    try {
      element.currentTime = 0;
      await element.play();
      if (request.current === mine) setState((now) => (now === 'starting' ? 'playing' : now));
    } catch {
      if (request.current === mine) setState('failed');
    }
  };

  const stop = (): void => {
    request.current += 1;
    audio.current?.pause();
    setState('idle');
  };

  return { state, play, stop };
}
