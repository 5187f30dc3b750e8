// The answer queue of one open room section. Every change is numbered and kept in the library
// at once; uploads follow after a short quiet time, each carrying the section's whole answer map
// and its newest number, so the centre never takes an older state for a newer one. The stored
// work with its counters is the queue itself: while the centre cannot be reached the work stays
// on this computer and the next upload that lands carries all of it.
import type { CentreEndpoint, CentreResult } from '../centre/client';
import type { SectionKey } from '../package/types';
import type { SectionWork } from '../library/types';
import type { SyncStatus } from '../exam/examState';
import type { Scheduler } from '../state/scheduler';
import {
  FINAL_PASSES,
  finalPassWait,
  nextSeq,
  unsent,
  uploadDelay,
  uploadRetryDelay,
  withConfirmed,
} from './rules';

export interface UploaderServices {
  readonly scheduler: Scheduler;
  saveAnswers(
    at: CentreEndpoint,
    id: string,
    section: SectionKey,
    answers: Record<string, string>,
    seq: number,
  ): Promise<CentreResult>;
  /** The record's base address with the session's token; null without either. */
  endpoint(): CentreEndpoint | null;
  /** The section's work as stored in the library. */
  storedWork(): SectionWork | undefined;
  updateStoredWork(change: (work: SectionWork) => SectionWork): void;
  /** The player's current work. */
  showWork(work: SectionWork): void;
  setStatus(state: SyncStatus['state']): void;
}

export interface AnswerUploader {
  /** A new state from the player: numbered, kept, and uploaded after the quiet time. */
  change(work: SectionWork): void;
  schedule(delay: number): void;
  /** Uploads what is unsent: one pass, or up to three with waits when the section ends. */
  flush(final: boolean): Promise<void>;
  /** The section is no longer open here: no timer runs and nothing more is sent. */
  stop(): void;
  readonly closed: boolean;
}

export function createAnswerUploader(
  id: string,
  section: SectionKey,
  services: UploaderServices,
): AnswerUploader {
  const { scheduler } = services;
  let cancelTimer: (() => void) | null = null;
  let failures = 0;
  let closed = false;
  let stopped = false;
  // Flushes run one after another, so at most one upload is ever in flight.
  let queue: Promise<void> = Promise.resolve();

  const wait = (ms: number) => new Promise<void>((resolve) => scheduler.after(ms, resolve));

  function cancel(): void {
    cancelTimer?.();
    cancelTimer = null;
  }

  function schedule(delay: number): void {
    if (closed || stopped) return;
    cancel();
    cancelTimer = scheduler.after(delay, () => {
      cancelTimer = null;
      void flush(false);
    });
  }

  function change(work: SectionWork): void {
    const stored = services.storedWork();
    const next: SectionWork = {
      ...work,
      seq: nextSeq(work, stored),
      // What the centre has confirmed meanwhile is not forgotten by the player's older copy.
      savedSeq: Math.max(work.savedSeq ?? -1, stored?.savedSeq ?? -1),
      ...(stored?.savedAt !== undefined ? { savedAt: stored.savedAt } : {}),
    };
    services.showWork(next);
    services.updateStoredWork(() => next);
    schedule(uploadDelay(section));
  }

  async function passes(final: boolean): Promise<void> {
    const count = final ? FINAL_PASSES : 1;
    for (let pass = 1; pass <= count; pass += 1) {
      const work = services.storedWork();
      const at = services.endpoint();
      if (!work || !at || closed || stopped) return;
      if (!unsent(work)) return;
      const seq = work.seq ?? 0;
      services.setStatus('saving');
      const result = await services.saveAnswers(at, id, section, work.answers, seq);
      if (stopped) return;
      if (result.ok) {
        failures = 0;
        services.updateStoredWork((current) => withConfirmed(current, seq, scheduler.now()));
        services.setStatus('saved');
        // A change made during the upload goes out at once in the next pass.
        if ((services.storedWork()?.seq ?? 0) > seq) continue;
        return;
      }
      if (result.error.code === 'section_closed') {
        closed = true;
        cancel();
        services.setStatus('closed');
        return;
      }
      failures += 1;
      services.setStatus('offline');
      if (!final) {
        schedule(uploadRetryDelay(failures));
        return;
      }
      await wait(finalPassWait(pass));
    }
  }

  function flush(final: boolean): Promise<void> {
    cancel();
    const run = queue.then(() => passes(final));
    queue = run.catch(() => undefined);
    return run;
  }

  return {
    change,
    schedule,
    flush,
    stop() {
      stopped = true;
      cancel();
    },
    get closed() {
      return closed;
    },
  };
}
