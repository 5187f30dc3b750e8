import type { CentreApi } from '../centre/client';
import { describe, expect, test } from 'vitest';
import type { CentreResult } from '../centre/client';
import { normaliseAssessment } from '../../domain/protocol/assessment';
import { manualScheduler, practice } from '../library/fixtures';
import type { PracticeAttempt, WritingTaskRecord } from '../library/types';
import {
  afterPoll,
  awaitingAssessment,
  createAssessments,
  pollWait,
  resumedRecord,
  retryWait,
  taskBand,
  type AssessmentRequest,
} from './assessment';

const session = {
  base: 'http://centre.localhost:1/',
  token: 't',
  centreName: 'C',
  candidateName: '',
};
const doc = (overall: Record<string, unknown>) => normaliseAssessment({ overall }, 0)!;

describe('waits and bands', () => {
  test.each([
    [1, 2_000],
    [3, 6_000],
    [15, 30_000],
    [40, 30_000],
  ])('retry %i waits %i ms', (counter, ms) => expect(retryWait(counter)).toBe(ms));

  test.each([
    [10_000, 2_000],
    [39_999, 2_000],
    [40_000, 3_000],
    [60_000, 3_000],
    [120_000, 6_000],
    [180_000, 6_000],
  ])('a poll %i ms after sending waits %i ms', (since, ms) => expect(pollWait(since)).toBe(ms));

  test.each([
    ['a score without a scale is a band', { score: 6.5 }, 6.5],
    ['an explicit band wins', { score: 7, band: 6 }, 6],
    ['a CEFR score is not a band', { level: 'B2', score: 64, scale: 'cefr' }, null],
  ])('%s', (_name, overall, band) => expect(taskBand(doc(overall))).toBe(band));

  const record: WritingTaskRecord = {
    words: 200,
    prompt: 'p',
    text: 't',
    status: 'assessing',
    band: null,
    id: 'a1',
  };
  test.each([
    [
      'done without a document',
      { status: 'done', result: 'nope' },
      { status: 'failed', error: 'server_error' },
    ],
    [
      'failed with a reason',
      { status: 'failed', error_code: 'refused' },
      { status: 'failed', error: 'refused' },
    ],
    [
      'failed without a reason',
      { status: 'failed', error_code: '' },
      { status: 'failed', error: 'assessment_failed' },
    ],
    [
      'done',
      { status: 'done', result: { overall: { score: 6.5 } } },
      { status: 'done', band: 6.5 },
    ],
  ])('a poll answer %s', (_name, answer, expected) => {
    expect(afterPoll(record, answer, 0)).toMatchObject(expected);
  });
  test('a poll answer still running changes nothing', () => {
    expect(afterPoll(record, { status: 'queued' }, 0)).toBeNull();
  });
});

type Answer = CentreResult<unknown>;
const ok = (data: unknown): Answer => ({ ok: true, data });
const fail = (code: string, status = 0): Answer => ({
  ok: false,
  error: { code, message: '', status },
});
const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

function harness(attempt: PracticeAttempt, answers: { submit: Answer[]; poll: Answer[] }) {
  const scheduler = manualScheduler(1_000_000);
  let stored: PracticeAttempt | undefined = attempt;
  const sent: { at: number; request: AssessmentRequest }[] = [];
  const polls: { at: number; id: string }[] = [];
  let refs = 0;
  let connected = true;
  const assessments = createAssessments({
    scheduler,
    session: () => (connected ? session : null),
    findPractice: (id) => (stored?.id === id ? stored : undefined),
    updatePractice: (id, change) => {
      if (stored?.id === id) stored = change(stored);
    },
    newRef: () => `ref-${++refs}`,
    api: {
      submitAssessment: async (_at: unknown, request: unknown) => {
        sent.push({ at: scheduler.now(), request: request as AssessmentRequest });
        return answers.submit.shift() ?? ok({ id: 'as-1' });
      },
      assessment: async (_at: unknown, id: string) => {
        polls.push({ at: scheduler.now(), id });
        return answers.poll.shift() ?? ok({ status: 'running' });
      },
      // The answers stand for what the client gives after its checks.
    } as unknown as Pick<CentreApi, 'submitAssessment' | 'assessment'>,
  });
  return {
    assessments,
    scheduler,
    sent,
    polls,
    record: (kind: 'task1' | 'task2') => stored?.writing[kind],
    remove: () => (stored = undefined),
    disconnect: () => (connected = false),
    connect: () => (connected = true),
    attempt: () => stored,
    async advance(ms: number) {
      for (let t = 0; t < ms; t += 500) {
        await settle();
        scheduler.advance(500);
      }
      await settle();
    },
  };
}

const pending = (ref = 'ref-0'): WritingTaskRecord => ({
  words: 200,
  prompt: 'Describe the chart.',
  text: 'An essay.',
  status: 'pending',
  band: null,
  clientRef: ref,
  startedAt: 1_000_000,
});

describe('the assessment loop', () => {
  test('rate limited three times, then accepted: waits 2, 4 and 6 s, one client_ref for all four sends, then done', async () => {
    const attempt = practice({
      id: 'p1',
      writing: { task2: pending('ref-7') },
      feedbackLanguage: 'ru',
    });
    const h = harness(attempt, {
      submit: [
        fail('rate_limited', 429),
        fail('rate_limited', 429),
        fail('rate_limited', 429),
        ok({ id: 'as-9' }),
      ],
      poll: [
        ok({ status: 'assessing' }),
        ok({ status: 'done', result: { overall: { score: 6.5 }, issues: [] } }),
      ],
    });
    const loop = h.assessments.runAssessment('p1', 'task2', 40);
    await h.advance(20_000);
    await loop;
    expect(h.sent.map((s) => s.at - 1_000_000)).toEqual([0, 2_000, 6_000, 12_000]);
    expect(new Set(h.sent.map((s) => s.request.client_ref))).toEqual(new Set(['ref-7']));
    expect(h.sent[0]!.request).toEqual({
      client_ref: 'ref-7',
      mode: 'full',
      exam: 'ielts_academic',
      task: 'task2',
      prompt: 'Describe the chart.',
      text: 'An essay.',
      word_count: 200,
      time_limit_minutes: 40,
      feedback_language: 'ru',
    });
    expect(h.polls.map((p) => p.id)).toEqual(['as-9', 'as-9']);
    expect(h.record('task2')).toMatchObject({ status: 'done', band: 6.5, id: 'as-9' });
    expect(h.assessments.running.size).toBe(0);
  });

  test('polls wait 2 s under 40 s from sending, 3 s under 2 min, 6 s after', async () => {
    const attempt = practice({
      id: 'p1',
      writing: { task1: { ...pending(), status: 'assessing', id: 'as-1' } },
    });
    const h = harness(attempt, { submit: [], poll: [] });
    void h.assessments.runAssessment('p1', 'task1', 60);
    await h.advance(200_000);
    const gaps = h.polls
      .slice(1)
      .map((p, i) => [h.polls[i]!.at - 1_000_000, p.at - h.polls[i]!.at]);
    const gapAt = (since: number) => gaps.find(([at]) => at! >= since)?.[1];
    expect(gapAt(10_000)).toBe(2_000);
    expect(gapAt(60_000)).toBe(3_000);
    expect(gapAt(180_000)).toBe(6_000);
    h.remove();
    await h.advance(10_000);
    expect(h.assessments.running.size).toBe(0);
  });

  test('a refusal ends the loop with its code; transient failures end it once the retries are used', async () => {
    const refused = harness(practice({ id: 'p1', writing: { task2: pending() } }), {
      submit: [fail('assessment_limit_reached', 403)],
      poll: [],
    });
    await refused.assessments.runAssessment('p1', 'task2', 60);
    expect(refused.record('task2')).toMatchObject({
      status: 'failed',
      error: 'assessment_limit_reached',
    });

    const offline = harness(practice({ id: 'p2', writing: { task2: pending() } }), {
      submit: Array.from({ length: 41 }, () => fail('network')),
      poll: [],
    });
    const loop = offline.assessments.runAssessment('p2', 'task2', 60);
    await offline.advance(17 * 60_000);
    await loop;
    expect(offline.sent).toHaveLength(41);
    expect(offline.record('task2')).toMatchObject({ status: 'failed', error: 'network' });
  });

  test('a disconnect stops the loop and leaves the task where it was; connecting again lets it go on', async () => {
    const h = harness(practice({ id: 'p1', writing: { task1: pending('kept') } }), {
      submit: [fail('network'), ok({ id: 'as-3' })],
      poll: [ok({ status: 'done', result: { overall: { band: 6.5 } } })],
    });
    const first = h.assessments.runAssessment('p1', 'task1', 60);
    await settle();
    expect(h.sent).toHaveLength(1);
    // Disconnected while it waited to try again: the loop ends at its next turn.
    h.disconnect();
    await h.advance(5_000);
    await first;
    expect(h.sent).toHaveLength(1);
    expect(h.assessments.running.size).toBe(0);
    expect(h.record('task1')).toMatchObject({ status: 'pending', clientRef: 'kept' });
    expect(h.record('task1')?.error).toBeUndefined();

    // Connected again: what the app does on every connection sends it with the same clientRef.
    h.connect();
    const resumed = h.assessments.resumeAssessments([h.attempt()!]);
    await h.advance(5_000);
    await resumed;
    expect(h.sent.map((s) => s.request.client_ref)).toEqual(['kept', 'kept']);
    expect(h.record('task1')).toMatchObject({ status: 'done', band: 6.5, id: 'as-3' });
  });

  test('without a session nothing is sent and the task keeps its status', async () => {
    const h = harness(practice({ id: 'p1', writing: { task1: pending() } }), {
      submit: [],
      poll: [],
    });
    h.disconnect();
    await h.assessments.runAssessment('p1', 'task1', 60);
    await h.assessments.resumeAssessments([h.attempt()!]);
    expect(h.record('task1')?.status).toBe('pending');
    expect(h.sent).toEqual([]);
  });

  test('a task an earlier version failed at a disconnect goes on once connected: polled with its id, or sent again', async () => {
    const stopped = (extra: Partial<WritingTaskRecord>): WritingTaskRecord => ({
      ...pending('ref-old'),
      status: 'failed',
      error: 'not_connected',
      ...extra,
    });
    const attempt = practice({
      id: 'p1',
      writing: { task1: stopped({ id: 'as-7', status: 'failed' }), task2: stopped({}) },
    });
    const h = harness(attempt, { submit: [ok({ id: 'as-8' })], poll: [] });
    void h.assessments.resumeAssessments([attempt]);
    await settle();
    expect(h.polls.map((p) => p.id)).toEqual(['as-7']);
    expect(h.sent.map((s) => s.request.client_ref)).toEqual(['ref-old']);
    expect(h.record('task1')).toMatchObject({ status: 'assessing', id: 'as-7' });
    expect(h.record('task1')?.error).toBeUndefined();
    h.remove();
    await h.advance(5_000);
  });

  test('both tasks run side by side, a second call for a running task returns at once, and deleting the attempt ends both', async () => {
    const h = harness(
      practice({ id: 'p1', writing: { task1: pending('r1'), task2: pending('r2') } }),
      {
        submit: [ok({ id: 'a1' }), ok({ id: 'a2' })],
        poll: [],
      },
    );
    const both = h.assessments.startWritingAssessment('p1', 60);
    await settle();
    await h.assessments.runAssessment('p1', 'task1', 60);
    expect(h.assessments.running).toEqual(new Set(['p1:task1', 'p1:task2']));
    await h.advance(5_000);
    expect(h.sent.map((s) => s.request.task)).toEqual(['task1', 'task2']);
    expect(h.record('task1')?.status).toBe('assessing');
    h.remove();
    await h.advance(10_000);
    await both;
    expect(h.assessments.running.size).toBe(0);
  });

  test('resumed at start: a pending task is sent again with its clientRef, an assessing one polled with its id', async () => {
    const attempt = practice({
      id: 'p1',
      writing: {
        task1: pending('kept'),
        task2: { ...pending('r2'), status: 'assessing', id: 'as-5' },
      },
    });
    const h = harness(attempt, { submit: [], poll: [] });
    void h.assessments.resumeAssessments([attempt]);
    await settle();
    expect(h.sent.map((s) => [s.request.client_ref, s.request.time_limit_minutes])).toEqual([
      ['kept', 60],
    ]);
    expect(h.polls.map((p) => p.id)).toEqual(['as-5']);
    h.remove();
    await h.advance(5_000);
  });

  test('assess again sends a failed task afresh under a new clientRef', async () => {
    const failed: WritingTaskRecord = {
      ...pending('old'),
      status: 'failed',
      error: 'refused',
      id: 'as-1',
    };
    const h = harness(practice({ id: 'p1', writing: { task2: failed } }), {
      submit: [ok({ id: 'as-2' })],
      poll: [ok({ status: 'done', result: { overall: { band: 7 } } })],
    });
    const loop = h.assessments.reassess('p1', 'task2');
    await h.advance(3_000);
    await loop;
    expect(h.sent[0]!.request.client_ref).toBe('ref-1');
    expect(h.record('task2')).toMatchObject({
      status: 'done',
      band: 7,
      id: 'as-2',
      clientRef: 'ref-1',
    });
    expect(h.record('task2')?.error).toBeUndefined();
  });
});

describe('a task stopped at a disconnect by an earlier version', () => {
  const base: WritingTaskRecord = {
    words: 200,
    prompt: 'p',
    text: 't',
    status: 'failed',
    band: null,
  };
  test.each<[string, WritingTaskRecord, Partial<WritingTaskRecord> | 'same']>([
    [
      'accepted by the centre: polled again',
      { ...base, error: 'not_connected', id: 'a1' },
      { status: 'assessing', id: 'a1' },
    ],
    [
      'never accepted: sent again',
      { ...base, error: 'not_connected', clientRef: 'r' },
      { status: 'pending', clientRef: 'r' },
    ],
    ['another failure stays', { ...base, error: 'refused', id: 'a1' }, 'same'],
    ['a task not failed stays', { ...base, status: 'done', band: 6 }, 'same'],
  ])('%s', (_name, record, expected) => {
    const resumed = resumedRecord(record);
    if (expected === 'same') {
      expect(resumed).toBe(record);
    } else {
      expect(resumed).toMatchObject(expected);
      expect(resumed.error).toBeUndefined();
    }
  });
});

test('Writing handed in without a centre waits for "Assess now"; nothing else does', () => {
  const task = (status: WritingTaskRecord['status']): WritingTaskRecord => ({
    words: 200,
    prompt: 'p',
    text: 't',
    status,
    band: null,
  });
  const attempts = [
    practice({
      id: 'a',
      status: 'submitted',
      writing: { task1: task('not_assessed'), task2: task('too_short') },
    }),
    practice({
      id: 'b',
      status: 'submitted',
      writing: { task1: task('done'), task2: task('not_assessed') },
    }),
    practice({ id: 'c', status: 'in_progress', writing: { task2: task('not_assessed') } }),
    practice({ id: 'd', status: 'submitted', writing: { task1: task('failed') } }),
  ];
  expect(awaitingAssessment(attempts)).toEqual([
    { id: 'a', kind: 'task1' },
    { id: 'b', kind: 'task2' },
  ]);
});
