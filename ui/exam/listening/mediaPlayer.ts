// The media player the recording controller drives, as a small interface so that the controller
// can be exercised with a scripted player; `htmlMediaPlayer` is the page's audio element behind it.
import { recordingSeconds } from './media';
import { oggStreamSeconds } from './oggOpus';

export interface MediaPlayerEvents {
  /** Position updates, several per second. */
  time(position: number, duration: number): void;
  ended(): void;
  error(): void;
  pause(): void;
  play(): void;
}

export interface MediaPlayer {
  /** Loads an address at position 0; the previous one is dropped. */
  load(address: string): void;
  /** Calls back once the loaded address's metadata is known (at once if it already is). */
  whenMetadata(callback: () => void): void;
  /** Seconds; NaN or Infinity while unknown. */
  readonly duration: number;
  position: number;
  volume: number;
  /** True when the position stands at the end of the loaded recording. */
  readonly atEnd: boolean;
  /** Rejects with an error named NotAllowedError when the autoplay rule refuses. */
  play(): Promise<void>;
  pause(): void;
  /** Drops the loaded address without reporting an error. */
  unload(): void;
  listen(events: MediaPlayerEvents): () => void;
}

/** Learns a recording's duration without playing it; null on failure or after `timeoutMs`. */
export type DurationProbe = (address: string, timeoutMs: number) => Promise<number | null>;

function finiteDuration(element: HTMLMediaElement): number | null {
  return Number.isFinite(element.duration) && element.duration > 0 ? element.duration : null;
}

export function htmlMediaPlayer(element: HTMLAudioElement = new Audio()): MediaPlayer {
  element.preload = 'auto';
  let waiting: (() => void) | null = null;
  const onMetadata = (): void => {
    const callback = waiting;
    waiting = null;
    callback?.();
  };
  element.addEventListener('loadedmetadata', onMetadata);
  return {
    load(address) {
      waiting = null;
      element.src = address;
      element.load();
    },
    whenMetadata(callback) {
      if (element.readyState >= HTMLMediaElement.HAVE_METADATA) callback();
      else waiting = callback;
    },
    get duration() {
      return element.duration;
    },
    get position() {
      return element.currentTime;
    },
    set position(seconds: number) {
      element.currentTime = seconds;
    },
    get volume() {
      return element.volume;
    },
    set volume(level: number) {
      element.volume = Math.min(1, Math.max(0, Number.isFinite(level) ? level : 1));
    },
    get atEnd() {
      const duration = finiteDuration(element);
      return element.ended || (duration !== null && element.currentTime >= duration);
    },
    play: () => element.play(),
    pause: () => element.pause(),
    unload() {
      waiting = null;
      // An empty src would be resolved against the page and reported as an error; removing the
      // attribute and loading empties the element quietly.
      element.removeAttribute('src');
      element.load();
    },
    listen(events) {
      const handlers: [string, () => void][] = [
        ['timeupdate', () => events.time(element.currentTime, element.duration)],
        ['ended', () => events.ended()],
        ['error', () => events.error()],
        ['pause', () => events.pause()],
        ['play', () => events.play()],
      ];
      for (const [name, handler] of handlers) element.addEventListener(name, handler);
      return () => {
        for (const [name, handler] of handlers) element.removeEventListener(name, handler);
      };
    },
  };
}

async function streamDuration(address: string, timeoutMs: number): Promise<number | null> {
  const abort = new AbortController();
  const timer = setTimeout(() => abort.abort(), timeoutMs);
  try {
    const response = await fetch(address, { signal: abort.signal });
    if (!response.ok) return null;
    return oggStreamSeconds(new Uint8Array(await response.arrayBuffer()));
  } catch {
    return null;
  } finally {
    clearTimeout(timer);
  }
}

/** A silent element that loads only the metadata of an address. */
function metadataDuration(address: string, timeoutMs: number): Promise<number | null> {
  return new Promise((resolve) => {
    const element = new Audio();
    element.preload = 'metadata';
    element.muted = true;
    let done = false;
    const finish = (duration: number | null): void => {
      if (done) return;
      done = true;
      clearTimeout(timer);
      element.removeAttribute('src');
      element.load();
      resolve(duration);
    };
    const timer = setTimeout(() => finish(null), timeoutMs);
    element.addEventListener('loadedmetadata', () => finish(finiteDuration(element)), {
      once: true,
    });
    element.addEventListener('error', () => finish(null), { once: true });
    element.src = address;
  });
}

/**
 * A recording's duration. Ogg Opus recordings are measured from their own stream (the last
 * granule position), since a media element does not always report a finite duration for an
 * in-memory copy: an in-memory copy was measured when it was made (the page's policy may not let
 * it fetch the copy again); another address is fetched and measured; anything else falls back to
 * the element's metadata.
 */
export const probeDuration: DurationProbe = async (address, timeoutMs) =>
  recordingSeconds(address) ??
  (await streamDuration(address, timeoutMs)) ??
  (await metadataDuration(address, timeoutMs));
