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
