// Practice Writing assessment: each task sent to the centre's examiner and followed until it
// ends, one loop per attempt and task, every turn re-reading the record from the library so the
// loop always acts on the current status, id and clientRef. Results survive a restart: a task
// found pending or assessing at start is picked up again.
import type { CentreApi, CentreError } from '../centre/client';
import { NOT_CONNECTED, isTransient } from '../centre/client';
import type { CentreSession } from '../centre/session';
import { normaliseAssessment, type AssessmentDocument } from '../../domain/protocol/assessment';
import type { Millis, PracticeAttempt, WritingTaskRecord } from '../library/types';
import type { TestVariant, WritingTaskKind } from '../../domain/package/types';
import type { Scheduler } from '../state/scheduler';

export const SUBMIT_RETRIES = 40;
export const POLL_RETRIES = 120;
/** The time limit sent after a restart and with "Assess again". */
export const RESUMED_MINUTES = 60;
const AFTER_ACCEPT_MS = 1_500;
const TASK_KINDS: readonly WritingTaskKind[] = ['task1', 'task2'];

/** The wait before the next try after `counter` transient failures in a row. */
export function retryWait(counter: number): number {
  return Math.min(30_000, 2_000 * counter);
}

/** The wait between polls of a running assessment, by the time since the task was sent. */
export function pollWait(sinceStartMs: number): number {
  if (sinceStartMs < 40_000) return 2_000;
  if (sinceStartMs < 120_000) return 3_000;
  return 6_000;
}

export interface AssessmentRequest {
  client_ref: string;
  mode: 'full';
  exam: 'ielts_academic' | 'ielts_general';
  task: WritingTaskKind;
  prompt: string;
  text: string;
  word_count: number;
  time_limit_minutes: number;
  feedback_language: string;
}

export function assessmentRequest(
  attempt: Pick<PracticeAttempt, 'variant' | 'feedbackLanguage'>,
  kind: WritingTaskKind,
  record: WritingTaskRecord,
  minutes: number,
  newRef: () => string,
): AssessmentRequest {
  return {
    client_ref: record.clientRef ?? newRef(),
    mode: 'full',
    exam:
      attempt.variant === ('general' satisfies TestVariant) ? 'ielts_general' : 'ielts_academic',
    task: kind,
    prompt: record.prompt,
    text: record.text,
    word_count: record.words,
    time_limit_minutes: minutes,
    feedback_language: attempt.feedbackLanguage,
  };
}

/**
 * The task band a finished document gives. A score on another scale (a CEFR document's 64 out
 * of 100) is never a band: such a task keeps no band, so it is not averaged into the Writing and
 * overall bands, and the report shows its level instead.
 */
export function taskBand(document: AssessmentDocument): number | null {
  if (document.overall.band !== null) return document.overall.band;
  return document.overall.scale === 'ielts_band' ? document.overall.score : null;
}

export function failedRecord(record: WritingTaskRecord, code: string): WritingTaskRecord {
  return { ...record, status: 'failed', error: code };
}

/** What a poll answer makes of the record; null while the assessment still runs. */
export function afterPoll(
  record: WritingTaskRecord,
  answer: unknown,
  now: Millis,
): WritingTaskRecord | null {
  const data = (typeof answer === 'object' && answer !== null ? answer : {}) as Record<
    string,
    unknown
  >;
  if (data.status === 'done') {
    const document = normaliseAssessment(data.result, now);
    if (!document) return failedRecord(record, 'server_error');
    const done: WritingTaskRecord = {
      ...record,
      status: 'done',
      band: taskBand(document),
      result: document,
    };
    delete done.error;
    return done;
  }
  if (data.status === 'failed') {
    const code =
      typeof data.error_code === 'string' && data.error_code !== '' ? data.error_code : '';
    return failedRecord(record, code || 'assessment_failed');
  }
  return null;
}

/**
 * A task an earlier version marked failed with `not_connected` when the candidate disconnected
 * while it ran: it goes back to where it stopped, polled with its id when the centre had accepted
 * it, otherwise sent again with its clientRef so that the centre can recognise the repeat. Every
 * other record is returned as it is.
 */
export function resumedRecord(record: WritingTaskRecord): WritingTaskRecord {
  if (record.status !== 'failed' || record.error !== NOT_CONNECTED) return record;
  const resumed: WritingTaskRecord = {
    ...record,
    status: record.id !== undefined ? 'assessing' : 'pending',
  };
  delete resumed.error;
  return resumed;
}

/** Writing handed in without a centre, as (attempt, task) pairs: what "Assess now" would send. */
export function awaitingAssessment(
  practice: readonly PracticeAttempt[],
): { id: string; kind: WritingTaskKind }[] {
  const waiting: { id: string; kind: WritingTaskKind }[] = [];
  for (const attempt of practice) {
    if (attempt.status !== 'submitted' || typeof attempt.writing !== 'object') continue;
    for (const kind of ['task1', 'task2'] as const) {
      if (attempt.writing?.[kind]?.status === 'not_assessed')
        waiting.push({ id: attempt.id, kind });
    }
  }
  return waiting;
}

export interface AssessmentServices {
  readonly api: Pick<CentreApi, 'submitAssessment' | 'assessment'>;
  readonly session: () => CentreSession | null;
  readonly findPractice: (id: string) => PracticeAttempt | undefined;
  readonly updatePractice: (
    id: string,
    change: (attempt: PracticeAttempt) => PracticeAttempt,
  ) => void;
  readonly scheduler: Scheduler;
  readonly newRef: () => string;
}

function withTask(
  attempt: PracticeAttempt,
  kind: WritingTaskKind,
  change: (record: WritingTaskRecord) => WritingTaskRecord,
): PracticeAttempt {
  const record = attempt.writing[kind];
  return record ? { ...attempt, writing: { ...attempt.writing, [kind]: change(record) } } : attempt;
}

export function createAssessments(services: AssessmentServices) {
  const running = new Set<string>();
  const wait = (ms: number) =>
    new Promise<void>((resolve) => {
      services.scheduler.after(ms, resolve);
    });
  const setTask = (
    id: string,
    kind: WritingTaskKind,
    change: (r: WritingTaskRecord) => WritingTaskRecord,
  ) => services.updatePractice(id, (attempt) => withTask(attempt, kind, change));

  async function loop(id: string, kind: WritingTaskKind, minutes: number): Promise<void> {
    let counter = 0;
    for (;;) {
      const attempt = services.findPractice(id);
      const record = attempt?.writing[kind];
      if (!attempt || !record || (record.status !== 'pending' && record.status !== 'assessing'))
        return;
      const session = services.session();
      // Not connected (the candidate disconnected while it ran): the task keeps its status, so
      // that it goes on where it stopped once the computer is connected again.
      if (!session) return;
      const retry = async (error: CentreError, limit: number): Promise<boolean> => {
        if (isTransient(error) && counter < limit) {
          counter += 1;
          await wait(retryWait(counter));
          return true;
        }
        setTask(id, kind, (r) => failedRecord(r, error.code));
        return false;
      };

      if (record.id === undefined) {
        const request = assessmentRequest(attempt, kind, record, minutes, services.newRef);
        const answer = await services.api.submitAssessment(session, request);
        if (!answer.ok) {
          if (await retry(answer.error, SUBMIT_RETRIES)) continue;
          return;
        }
        counter = 0;
        const data = answer.data as { id?: unknown } | null;
        const assessmentId = data?.id;
        if (typeof assessmentId !== 'string' && typeof assessmentId !== 'number') {
          setTask(id, kind, (r) => failedRecord(r, 'server_error'));
          return;
        }
        setTask(id, kind, (r) => ({
          ...r,
          clientRef: request.client_ref,
          id: String(assessmentId),
          status: 'assessing',
        }));
        await wait(AFTER_ACCEPT_MS);
        continue;
      }

      const answer = await services.api.assessment(session, record.id);
      if (!answer.ok) {
        if (await retry(answer.error, POLL_RETRIES)) continue;
        return;
      }
      counter = 0;
      const next = afterPoll(record, answer.data, services.scheduler.now());
      if (next) {
        // The record may have moved on while the poll was out (deleted, or assessed again).
        const current = services.findPractice(id)?.writing[kind];
        if (current && current.id === record.id && current.status === 'assessing') {
          setTask(id, kind, () => next);
        }
        return;
      }
      const since = services.scheduler.now() - (record.startedAt ?? services.scheduler.now());
      await wait(pollWait(since));
    }
  }

  /** Sends and follows one task; a call while its loop runs returns at once. */
  async function runAssessment(id: string, kind: WritingTaskKind, minutes: number): Promise<void> {
    const key = `${id}:${kind}`;
    if (running.has(key)) return;
    running.add(key);
    try {
      await loop(id, kind, minutes);
    } finally {
      running.delete(key);
    }
  }

  /** After a Writing hand-in recorded its task records: both pending tasks, side by side. */
  function startWritingAssessment(id: string, minutes: number): Promise<void> {
    const attempt = services.findPractice(id);
    const kinds = TASK_KINDS.filter((kind) => attempt?.writing[kind]?.status === 'pending');
    return Promise.all(kinds.map((kind) => runAssessment(id, kind, minutes))).then(() => undefined);
  }

  /**
   * At start and on every connection: each task left pending or assessing goes on, and so does
   * one an earlier version stopped at a disconnect.
   */
  function resumeAssessments(attempts: readonly PracticeAttempt[]): Promise<void> {
    if (!services.session()) return Promise.resolve();
    const loops = attempts.flatMap((attempt) =>
      TASK_KINDS.filter((kind) => {
        const record = attempt.writing[kind];
        if (!record) return false;
        const resumed = resumedRecord(record);
        if (resumed !== record) setTask(attempt.id, kind, (r) => resumedRecord(r));
        return resumed.status === 'pending' || resumed.status === 'assessing';
      }).map((kind) => runAssessment(attempt.id, kind, RESUMED_MINUTES)),
    );
    return Promise.all(loops).then(() => undefined);
  }

  /**
   * "Assess again" for a failed task, and "Assess now" for one handed in without a centre: the
   * task is sent afresh under a new clientRef.
   */
  function reassess(id: string, kind: WritingTaskKind): Promise<void> {
    const now: Millis = services.scheduler.now();
    if (!services.findPractice(id)?.writing[kind]) return Promise.resolve();
    setTask(id, kind, (record) => {
      const next: WritingTaskRecord = {
        ...record,
        status: 'pending',
        band: null,
        clientRef: services.newRef(),
        startedAt: now,
      };
      delete next.error;
      delete next.id;
      return next;
    });
    return runAssessment(id, kind, RESUMED_MINUTES);
  }

  return { runAssessment, startWritingAssessment, resumeAssessments, reassess, running };
}

export type Assessments = ReturnType<typeof createAssessments>;
