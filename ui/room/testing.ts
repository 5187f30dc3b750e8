// Test support for the room operations: a clock whose timers run as the test moves time on, with
// the promise continuations between them given their turn, and a centre whose answers the test
// decides call by call.
import type { CentreError, CentreResult } from '../centre/client';
import { manualScheduler } from '../library/fixtures';

/** Lets every settled promise's continuation run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}

/** The manual clock, moved on in small steps so that waits started along the way fire in time. */
export function steppingClock(start = 1_000_000) {
  const clock = manualScheduler(start);
  return {
    ...clock,
    async run(ms: number, step = 50): Promise<void> {
      await settle();
      for (let moved = 0; moved < ms; moved += step) {
        clock.advance(Math.min(step, ms - moved));
        await settle();
      }
    },
  };
}

export const fails = (code: string, status = 0): { ok: false; error: CentreError } => ({
  ok: false,
  error: { code, message: '', status },
});

export const succeeds = <T>(data: T): CentreResult<T> => ({ ok: true, data });

/** Records every call and answers it from a queue of replies (the last one repeats). */
export function scriptedCall<A extends unknown[]>(...replies: CentreResult[]) {
  const calls: A[] = [];
  const queue = [...replies];
  let gate: Promise<void> | null = null;
  const call = async (...args: A): Promise<CentreResult> => {
    calls.push(args);
    const reply = queue.length > 1 ? queue.shift()! : queue[0]!;
    if (gate) await gate;
    return reply;
  };
  return {
    call,
    calls,
    /** Holds every answer until the returned function is called. */
    hold(): () => void {
      let open: () => void = () => undefined;
      gate = new Promise<void>((resolve) => (open = resolve));
      return () => {
        gate = null;
        open();
      };
    },
    answer(...next: CentreResult[]) {
      queue.splice(0, queue.length, ...next);
    },
  };
}
