// The answer queue of one open room section. Every change is numbered and kept in the library
// at once; uploads follow after a short quiet time, each carrying the section's whole answer map
// and its newest number, so the centre never takes an older state for a newer one. The stored
// work with its counters is the queue itself: while the centre cannot be reached the work stays
// on this computer and the next upload that lands carries all of it.
import { BAD_ANSWER, type CentreEndpoint, type CentreResult } from '../centre/client';
import type { SectionKey } from '../../domain/package/types';
import type { SectionWork } from '../library/types';
import type { SyncStatus } from '../exam/examState';
import { foldedWait, type Scheduler } from '../state/scheduler';
import {
  changedAtOnWire,
  FINAL_PASSES,
  finalPassWait,
  nextSeq,
  NO_ANSWER_OFFLINE_MS,
  refusedListIn,
  stampChanges,
  unsent,
  uploadDelay,
  uploadLongestWait,
  uploadOutcome,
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
    changedAt?: Record<string, string>,
  ): Promise<CentreResult>;
  /** The record's base address with the session's token; null without either. */
  endpoint(): CentreEndpoint | null;
  /** The time now on the centre's clock, for the change stamps. */
  centreNow(): number;
  /**
   * The centre did not take answers of this work: the section is closed (`section_closed`, with
   * the centre's list of refused questions when it gave one), another computer holds the attempt
   * (`other_device`), or some answers arrived too late to count (`late`).
   */
  refused(
    code: 'section_closed' | 'other_device' | 'late',
    work: SectionWork,
    listed: string[] | null,
  ): void;
  /**
   * The centre holds newer answers than this upload (sent from another computer): take them in
   * place of the player's, keeping the player's that differ as refused work.
   */
  superseded(work: SectionWork): Promise<void>;
  /** The centre said the section is closed: nothing more typed here can count. */
  sectionClosed(): void;
  /** The centre's answer to an upload could not be used (`bad_answer`); told once a run. */
  unusable(): void;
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
  // When the oldest change not yet taken up by an upload was made; null when none waits.
  let pendingSince: number | null = null;
  let failures = 0;
  let closed = false;
  let stopped = false;
  // Once the centre has failed to answer, every later try is shown as offline, not as saving,
  // until an upload lands.
  let offlineShown = false;
  // The centre's last answer could not be used; shown until an upload is confirmed.
  let unusableShown = false;
  // The centre said another computer holds the attempt; cleared when an upload lands.
  let elsewhere = false;

  function closeForGood(): void {
    closed = true;
    cancel();
    services.setStatus('closed');
    services.sectionClosed();
  }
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

  function setStatus(state: SyncStatus['state']): void {
    if (state === 'saving' && (offlineShown || elsewhere || unusableShown)) return;
    if (state === 'offline' && (elsewhere || unusableShown)) return;
    if (state === 'saved') {
      offlineShown = false;
      unusableShown = false;
    }
    if (state === 'offline') offlineShown = true;
    services.setStatus(state);
  }

  function change(work: SectionWork): void {
    const stored = services.storedWork();
    const next: SectionWork = {
      ...work,
      seq: nextSeq(work, stored),
      // What the centre has confirmed meanwhile is not forgotten by the player's older copy.
      savedSeq: Math.max(work.savedSeq ?? -1, stored?.savedSeq ?? -1),
      ...(stored?.savedAt !== undefined ? { savedAt: stored.savedAt } : {}),
      changedAt: stampChanges(stored, work, services.centreNow()),
    };
    services.showWork(next);
    services.updateStoredWork(() => next);
    // A burst folds into one upload, but typing that never pauses is still sent in time.
    const now = scheduler.now();
    const since = pendingSince ?? now;
    pendingSince = since;
    schedule(foldedWait(now, since, uploadDelay(section), uploadLongestWait(section)));
  }

  /** The upload, with the computer shown offline once it has gone unanswered for a while. */
  async function upload(work: SectionWork, seq: number): Promise<CentreResult> {
    const at = services.endpoint();
    if (!at) return { ok: false, error: { code: 'not_connected', message: '', status: 0 } };
    const quiet = scheduler.after(NO_ANSWER_OFFLINE_MS, () => {
      if (!stopped && !closed) setStatus('offline');
    });
    try {
      return await services.saveAnswers(at, id, section, work.answers, seq, changedAtOnWire(work));
    } finally {
      quiet();
    }
  }

  async function passes(final: boolean): Promise<void> {
    const count = final ? FINAL_PASSES : 1;
    for (let pass = 1; pass <= count; pass += 1) {
      const work = services.storedWork();
      if (!work || !services.endpoint() || closed || stopped) return;
      if (!unsent(work)) return;
      const seq = work.seq ?? 0;
      // Whatever changes from here on waits for the next upload, not this one.
      pendingSince = null;
      setStatus('saving');
      const result = await upload(work, seq);
      if (stopped) return;
      if (result.ok) {
        const outcome = uploadOutcome(seq, result.data);
        if (outcome.kind === 'superseded') {
          // Never shown as saved: the centre kept answers newer than these.
          failures = 0;
          await services.superseded(work);
          setStatus('saved');
          return;
        }
        failures = 0;
        elsewhere = false;
        services.updateStoredWork((current) => withConfirmed(current, seq, scheduler.now()));
        if (outcome.late) {
          // Taken after the section closed: what was typed in time counts, the rest is told.
          if (outcome.late.refused.length > 0) services.refused('late', work, outcome.late.refused);
          closeForGood();
          return;
        }
        setStatus('saved');
        // A change made during the upload goes out at once in the next pass.
        if ((services.storedWork()?.seq ?? 0) > seq) continue;
        return;
      }
      if (result.error.code === 'section_closed') {
        services.refused('section_closed', work, refusedListIn(result.error));
        closeForGood();
        return;
      }
      if (result.error.code === BAD_ANSWER) {
        // The centre answered, but with nothing usable: the work stays unconfirmed here and is
        // offered again, and the candidate is told it is not a lost connection.
        if (!unusableShown) services.unusable();
        unusableShown = true;
        failures += 1;
        services.setStatus('unusable');
        if (!final) {
          schedule(uploadRetryDelay(failures));
          return;
        }
        await wait(finalPassWait(pass));
        continue;
      }
      if (result.error.code === 'other_device') {
        // Another computer holds the attempt until the teacher moves it here: the work stays
        // on this computer and is offered again, more and more rarely, until the centre takes it.
        if (!elsewhere) services.refused('other_device', work, null);
        elsewhere = true;
        failures += 1;
        services.setStatus('elsewhere');
        if (!final) schedule(uploadRetryDelay(failures));
        return;
      }
      failures += 1;
      setStatus('offline');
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
