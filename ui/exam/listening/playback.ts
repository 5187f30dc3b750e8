// The rules of Listening playback that need no media player: where a reopened section resumes,
// how far a seek may go, what the stored resume point looks like and what the recording bar
// offers under each policy. Pure functions over plain records, so that the recording controller
// and the bar only apply them.
import type { ListeningPolicy } from '../examState';

export type PlaybackStatus = 'loading' | 'playing' | 'paused' | 'blocked' | 'error' | 'finished';

export interface PlaybackState {
  readonly status: PlaybackStatus;
  /** 0-based index of the current part. */
  readonly part: number;
  /** Seconds into the part. */
  readonly time: number;
  /** Seconds; 0 until the metadata gives it. */
  readonly duration: number;
}

export const INITIAL_PLAYBACK: PlaybackState = { status: 'loading', part: 0, time: 0, duration: 0 };

/** Where a flexible recording was left, kept in the web view's storage. */
export interface AudioResumePoint {
  readonly part: number;
  /** Seconds into the part, fractional. */
  readonly time: number;
}

export interface StartAt {
  readonly part: number;
  /** Seconds into the part. */
  readonly offset: number;
}

export type StrictResume = ({ kind: 'start' } & StartAt) | { kind: 'finished'; part: number };

/** A strict reopening starts this much before where the recording would be by now. */
export const STRICT_LEAD_SECONDS = 2;
/** A flexible reopening starts this much before the stored position. */
export const FLEXIBLE_LEAD_SECONDS = 3;
/** A seek never lands closer to the end than this, so the part does not end at once. */
export const SEEK_END_MARGIN_SECONDS = 0.2;
/** The resume point is written at most this often while a flexible recording plays. */
export const RESUME_SAVE_INTERVAL_MS = 2000;
/** How long a strict reopening waits for a part's duration before starting it from 0. */
export const DURATION_PROBE_TIMEOUT_MS = 10_000;

/** Flexible when the candidate may pause or replay; strict (plays once) otherwise. */
export function isFlexible(policy: ListeningPolicy): boolean {
  return policy.pause || policy.replay;
}

/** Seeking needs both pause and replay. */
export function canSeek(policy: ListeningPolicy): boolean {
  return policy.pause && policy.replay;
}

export function audioResumeKey(kind: string, id: string): string {
  return `ielts.audio.${kind}.${id}`;
}

/**
 * Strict reopening: walks the parts by their durations to find where the recording would be
 * `elapsed` seconds after it first started. A part whose duration is unknown is started from its
 * beginning, since nothing can be said about where in it the candidate would be.
 */
export function strictResume(durations: readonly (number | null)[], elapsed: number): StrictResume {
  let left = Number.isFinite(elapsed) ? elapsed : 0;
  for (let part = 0; part < durations.length; part += 1) {
    const duration = durations[part];
    if (duration === null || duration === undefined || !(duration > 0)) {
      return { kind: 'start', part, offset: 0 };
    }
    if (left < duration) {
      return { kind: 'start', part, offset: Math.max(0, left - STRICT_LEAD_SECONDS) };
    }
    left -= duration;
  }
  return { kind: 'finished', part: Math.max(0, durations.length - 1) };
}

/** Flexible reopening: the stored point 3 s earlier, or the first part when there is none. */
export function flexibleResume(point: AudioResumePoint | null, parts: number): StartAt {
  if (point === null || point.part >= parts) return { part: 0, offset: 0 };
  return { part: point.part, offset: Math.max(0, point.time - FLEXIBLE_LEAD_SECONDS) };
}

/** Reads a stored resume point; anything unreadable counts as absent. */
export function parseResumePoint(text: string | null): AudioResumePoint | null {
  if (text === null) return null;
  let value: unknown;
  try {
    value = JSON.parse(text);
  } catch {
    return null;
  }
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return null;
  const { part, time } = value as Record<string, unknown>;
  if (typeof part !== 'number' || !Number.isInteger(part) || part < 0) return null;
  if (typeof time !== 'number' || !Number.isFinite(time)) return null;
  return { part, time };
}

/** The position for a seek to `fraction` of the part, or null while the duration is unknown. */
export function seekPosition(fraction: number, duration: number): number | null {
  if (!(duration > 0) || !Number.isFinite(duration) || Number.isNaN(fraction)) return null;
  const wanted = Math.min(1, Math.max(0, fraction)) * duration;
  return Math.max(0, Math.min(wanted, duration - SEEK_END_MARGIN_SECONDS));
}

/** Whole minutes, a colon and two-digit seconds; fractions dropped, minutes not padded. */
export function mediaTime(seconds: number): string {
  const whole = Number.isFinite(seconds) && seconds > 0 ? Math.floor(seconds) : 0;
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, '0')}`;
}

/** Share of the part played, 0 to 1. */
export function progressFraction(state: PlaybackState): number {
  if (!(state.duration > 0)) return 0;
  return Math.min(1, Math.max(0, state.time / state.duration));
}

export type BarIcon = 'meter' | 'done' | 'alert' | 'headphones';
export type BarMain = 'review' | 'unavailable' | 'paused' | 'waiting' | 'playing';
export type BarSmall = 'finished' | 'partOf' | 'once';

export interface RecordingBarView {
  readonly icon: BarIcon;
  readonly main: BarMain;
  readonly small: BarSmall;
  readonly play: boolean;
  readonly pause: boolean;
  readonly replay: boolean;
  readonly seekable: boolean;
}

const MAIN: Readonly<Record<PlaybackStatus, BarMain>> = {
  finished: 'review',
  error: 'unavailable',
  paused: 'paused',
  loading: 'waiting',
  blocked: 'waiting',
  playing: 'playing',
};

/** What the recording bar shows and offers for a playback state under a policy. */
export function recordingBarView(
  status: PlaybackStatus,
  policy: ListeningPolicy,
): RecordingBarView {
  const ended = status === 'finished' || status === 'error';
  return {
    icon:
      status === 'playing'
        ? 'meter'
        : status === 'finished'
          ? 'done'
          : status === 'error'
            ? 'alert'
            : 'headphones',
    main: MAIN[status],
    small: ended ? 'finished' : isFlexible(policy) ? 'partOf' : 'once',
    // A refused automatic start must be startable whatever the policy.
    play: status === 'blocked' || (policy.pause && status === 'paused'),
    pause: policy.pause && status === 'playing',
    replay: policy.replay && status !== 'finished' && status !== 'loading',
    seekable: canSeek(policy),
  };
}
