// The section clock: the time left against a fixed deadline, how it is written and coloured,
// which warnings are due, and when time is up. Pure: the screen passes in the time it read.
import type { ExamSession } from './examState';

/** How often the header clock reads the time again. */
export const TICK_MS = 500;
/** How long the warning banner stays after its latest warning. */
export const BANNER_MS = 7000;
/** Between the time-up notice and the automatic hand-in. */
export const TIME_UP_DELAY_MS = 1600;

/** Warning thresholds in seconds, in the order they are checked. */
export const WARNING_THRESHOLDS = [600, 300, 60] as const;
export type WarningThreshold = (typeof WARNING_THRESHOLDS)[number];

/** A warning is shown only within this many seconds after its threshold is crossed. */
const WARNING_WINDOW_S = 20;

const WARNING_MS = 300_000;
const DANGER_MS = 60_000;

export type ClockTone = 'normal' | 'warning' | 'danger';

/** Milliseconds left, never below 0; null when the section has no deadline. */
export function remainingMs(session: Pick<ExamSession, 'deadline'>, now: number): number | null {
  const { deadline } = session;
  if (deadline === null || deadline === undefined || !Number.isFinite(deadline)) return null;
  return Math.max(0, deadline - now);
}

const two = (n: number): string => String(n).padStart(2, '0');

/** "m:ss" under an hour, "h:mm:ss" from an hour, counting a started second as a whole one. */
export function clockText(ms: number): string {
  const total = Number.isFinite(ms) ? Math.max(0, Math.ceil(ms / 1000)) : 0;
  const hours = Math.floor(total / 3600);
  const minutes = Math.floor((total % 3600) / 60);
  const seconds = total % 60;
  return hours > 0 ? `${hours}:${two(minutes)}:${two(seconds)}` : `${two(minutes)}:${two(seconds)}`;
}

export function clockTone(ms: number): ClockTone {
  if (ms <= DANGER_MS) return 'danger';
  if (ms <= WARNING_MS) return 'warning';
  return 'normal';
}

export interface WarningStep {
  /** Thresholds already dealt with on this screen, shown or passed silently. */
  readonly announced: readonly WarningThreshold[];
  /** The warning to show now, if any. */
  readonly show: WarningThreshold | null;
}

/**
 * One clock tick's warnings. A threshold crossed less than 20 seconds ago is shown once; one
 * crossed longer ago (a section opened late) is recorded without being shown.
 */
export function stepWarnings(
  announced: readonly WarningThreshold[],
  remaining: number,
): WarningStep {
  let next = announced;
  let show: WarningThreshold | null = null;
  for (const threshold of WARNING_THRESHOLDS) {
    if (next.includes(threshold)) continue;
    const at = threshold * 1000;
    const windowEnd = (threshold - WARNING_WINDOW_S) * 1000;
    if (remaining <= at && remaining > windowEnd) {
      next = [...next, threshold];
      show = threshold;
    } else if (remaining <= windowEnd) {
      next = [...next, threshold];
    }
  }
  return { announced: next, show };
}

export function isTimeUp(remaining: number | null): boolean {
  return remaining !== null && remaining <= 0;
}
