// Time and timers, replaced in tests: the one way the interface's modules wait or read the clock.

export interface Scheduler {
  /** Milliseconds since 1970 by the local clock. */
  now(): number;
  /** Runs `run` once after `ms`; the returned function cancels it. */
  after(ms: number, run: () => void): () => void;
}

export const realScheduler: Scheduler = {
  now: () => Date.now(),
  after(ms, run) {
    const handle = setTimeout(run, ms);
    return () => clearTimeout(handle);
  },
};

/**
 * The wait before a folded action runs: a quiet time after the newest change, but never more
 * than `longest` after the first change the action has not yet taken up, so a stream of changes
 * that never pauses is still acted on. `pendingSince` is the time of that first change.
 */
export function foldedWait(
  now: number,
  pendingSince: number,
  quietMs: number,
  longestMs: number,
): number {
  return Math.max(0, Math.min(quietMs, pendingSince + longestMs - now));
}
