// Answers that arrive after their section closed, over real HTTP: judged answer by answer by the
// application's change stamps, within the grace period and before the results are out; every
// case checks what the centre stored, not only what it answered. In a room releasing on hand-in,
// an attempt handed in by time shows its results only after its application's hand-in call or
// the grace period, and they count the late answers taken before.
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { releaseByGrace, STAMP_SLACK_MS } from './src/late';
import {
  codeOf,
  dataOf,
  request,
  startTestCentre,
  type Answer,
  type TestCentre,
} from './test-support';

let centre: TestCentre;
let roomNumber = 6100;

beforeAll(async () => {
  centre = await startTestCentre();
});
afterAll(async () => {
  await centre.stop();
});

const adminCall = (method: string, path: string, body?: unknown) =>
  request(centre.running.port, method, `/admin/${path}`, {
    token: centre.running.adminSecret,
    body,
  });
const clockNow = async () => Date.parse((await centre.admin('GET', 'clock')).now);
const iso = (ms: number) => new Date(ms).toISOString();

/** What the centre held at the close: the seq-5 upload of three answers. */
const HELD = { '1': 'alpha', '2': 'beta', '3': 'gamma' };

/** The times a stamp is placed against, in ms on the centre's clock. */
interface Times {
  acked: number;
  cutoff: number;
}

/** How the section closes: handed in, at its deadline, or by handing in the whole attempt. */
type Close = 'section' | 'deadline' | 'attempt';

/**
 * A candidate in a room of Listening and Reading (of Listening alone when `alone`, so that its
 * close hands in the attempt), with `HELD` stored for Listening at seq 5.
 */
async function sitting(release: 'manual' | 'on_submit' = 'manual', alone = false) {
  const code = `KL-${++roomNumber}`;
  await centre.room({
    code,
    release,
    sections: alone ? ['listening'] : ['listening', 'reading'],
    ...(await centre.openWindow()),
  });
  const who = await centre.candidate('Late Candidate');
  const token = who.token;
  const id = dataOf(await centre.api('POST', `ielts/rooms/${code}/join/`, { token, body: {} }))
    .attempt.id as string;
  await centre.api('POST', `ielts/attempts/${id}/sections/listening/start/`, { token, body: {} });
  const put = (body: Record<string, unknown>) =>
    centre.api('PUT', `ielts/attempts/${id}/answers/`, {
      token,
      body: { section: 'listening', ...body },
    });
  expect(dataOf(await put({ answers: HELD, seq: 5 }))).toEqual({ seq: 5, stored: true });
  const stored = () => centre.admin('GET', `attempts/${id}`);
  return {
    id,
    code,
    token,
    put,
    stored,
    /** Closes Listening a while after the last upload; the times as stored. */
    close: async (how: Close): Promise<Times> => {
      if (how === 'deadline') {
        await centre.admin('POST', `attempts/${id}/sections/listening/deadline`, {
          seconds_from_now: 120,
        });
        await centre.advance(121);
      } else {
        await centre.advance(60);
        const path =
          how === 'section'
            ? `ielts/attempts/${id}/sections/listening/submit/`
            : `ielts/attempts/${id}/submit/`;
        expect((await centre.api('POST', path, { token, body: {} })).status).toBe(200);
      }
      const listening = (await stored()).sections[0];
      expect(listening.state).toBe('submitted');
      return { acked: Date.parse(listening.acked_at), cutoff: Date.parse(listening.submitted_at) };
    },
  };
}

/** An upload of Listening's answers. */
interface Upload {
  seq: number;
  answers: Record<string, string>;
  changedAt?: (t: Times) => Record<string, string>;
  /** A success listing these accepted and refused questions. */
  accepted?: string[];
  refused?: string[];
  /** A section_closed refusal listing these refused questions. */
  closed?: string[];
  /** The seq the success reports. */
  seq_held?: number;
}

/** The application's hand-in call, of Listening or of the whole attempt; `code`: its refusal. */
interface HandIn {
  handIn: 'section' | 'attempt';
  code?: string;
}

/** The centre's clock moves on by this many seconds. */
interface Advance {
  advance: number;
}

/**
 * What the candidate is shown of the attempt: null while it is handed in without results, else
 * the results with these Listening answers marked.
 */
interface Shows {
  shows: Record<string, string> | null;
}

type Step = Upload | HandIn | Advance | Shows;

interface Row {
  label: string;
  release?: 'manual' | 'on_submit';
  /** Listening is the room's only section: its close hands in the attempt. */
  alone?: boolean;
  close: Close;
  /** Seconds after the close the steps begin. */
  arrive: number;
  /** The teacher releases the room's results before the steps. */
  releaseFirst?: boolean;
  steps: Step[];
  /** What is stored afterwards: seq, answers and the late record's answers. */
  stored: { seq: number; answers: Record<string, string>; late: Record<string, string> };
}

const mid = (t: Times) => iso((t.acked + t.cutoff) / 2);
const unchanged = { seq: 5, answers: HELD, late: {} };

const ROWS: Row[] = [
  {
    label:
      'inside the grace period, a change stamped between the last upload and the close is taken',
    close: 'section',
    arrive: 5 * 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        accepted: ['1'],
        refused: [],
        seq_held: 6,
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '1': 'ALPHA' }, late: { '1': 'ALPHA' } },
  },
  {
    label: 'outside the grace period the same change is refused',
    close: 'section',
    arrive: 11 * 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    label:
      "a change stamped more than the clock's slack before the last acknowledged upload is refused",
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': iso(t.acked - STAMP_SLACK_MS - 1000) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    label: 'a change stamped at the very edge of the slack is refused',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': iso(t.acked - STAMP_SLACK_MS) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    // The application's estimate of the centre's clock may run a little behind it.
    label:
      'a change stamped a second before the last acknowledged upload, within the slack, is taken',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': iso(t.acked - 1000) }),
        accepted: ['1'],
        refused: [],
        seq_held: 6,
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '1': 'ALPHA' }, late: { '1': 'ALPHA' } },
  },
  {
    label: 'a timed-out section closes at its deadline: a change stamped at the deadline is taken',
    close: 'deadline',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '2': 'BETA' },
        changedAt: (t) => ({ '2': iso(t.cutoff) }),
        accepted: ['2'],
        refused: [],
        seq_held: 6,
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '2': 'BETA' }, late: { '2': 'BETA' } },
  },
  {
    label: 'a change stamped after the deadline is refused',
    close: 'deadline',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '2': 'BETA' },
        changedAt: (t) => ({ '2': iso(t.cutoff + 1) }),
        closed: ['2'],
      },
    ],
    stored: unchanged,
  },
  {
    label: 'a change without a stamp is refused',
    close: 'section',
    arrive: 60,
    steps: [{ seq: 6, answers: { ...HELD, '3': 'GAMMA' }, closed: ['3'] }],
    stored: unchanged,
  },
  {
    label: 'changes with garbled stamps are refused',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { '1': 'ALPHA', '2': 'BETA', '3': 'GAMMA', '4': 'delta' },
        changedAt: () => ({
          '1': 'yesterday',
          '2': '2030-02-30T10:00:00Z',
          '3': '10:00',
          '4': '2030-01-01T10:00:00',
        }),
        closed: ['1', '2', '3', '4'],
      },
    ],
    stored: unchanged,
  },
  {
    label: 'once the teacher has released the results, nothing late is taken',
    close: 'attempt',
    arrive: 60,
    releaseFirst: true,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    label: 'a room releasing on hand-in has released the results of a handed-in attempt',
    release: 'on_submit',
    close: 'attempt',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    label:
      'a room releasing on hand-in still takes late answers for a section while the attempt runs',
    release: 'on_submit',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        accepted: ['1'],
        refused: [],
        seq_held: 6,
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '1': 'ALPHA' }, late: { '1': 'ALPHA' } },
  },
  {
    // The attempt's own hand-in call: the sitting computer has sent what it had.
    label:
      'releasing on hand-in, a candidate handing in the last section has the results at once, and nothing late is taken',
    release: 'on_submit',
    alone: true,
    close: 'section',
    arrive: 0,
    steps: [
      { shows: HELD },
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    // Time handed the attempt in while its computer was away: the results wait for the late
    // answers, and count those taken.
    label:
      "releasing on hand-in, the only section closed at its deadline: a late answer inside the grace counts in the results shown after the app's section hand-in",
    release: 'on_submit',
    alone: true,
    close: 'deadline',
    arrive: 60,
    steps: [
      { shows: null },
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        accepted: ['1'],
        refused: [],
        seq_held: 6,
      },
      { shows: null },
      { handIn: 'section' },
      { shows: { ...HELD, '1': 'ALPHA' } },
    ],
    stored: { seq: 6, answers: { ...HELD, '1': 'ALPHA' }, late: { '1': 'ALPHA' } },
  },
  {
    label:
      "releasing on hand-in, the app's hand-in of the whole attempt after the deadline is refused as already handed in, yet releases the results",
    release: 'on_submit',
    alone: true,
    close: 'deadline',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '3': 'GAMMA' },
        changedAt: (t) => ({ '3': mid(t) }),
        accepted: ['3'],
        refused: [],
        seq_held: 6,
      },
      { handIn: 'attempt', code: 'attempt_submitted' },
      { shows: { ...HELD, '3': 'GAMMA' } },
    ],
    stored: { seq: 6, answers: { ...HELD, '3': 'GAMMA' }, late: { '3': 'GAMMA' } },
  },
  {
    label:
      "releasing on hand-in, once the app's hand-in call has released the results, a late answer is refused inside the grace too",
    release: 'on_submit',
    alone: true,
    close: 'deadline',
    arrive: 60,
    steps: [
      { handIn: 'section' },
      { shows: HELD },
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    // The close was 1 s before the steps begin: 541 s into a grace of 600, then 661.
    label:
      "releasing on hand-in, without the app's call the results come when the grace period has passed, counting the late answer taken in it",
    release: 'on_submit',
    alone: true,
    close: 'deadline',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '2': 'BETA' },
        changedAt: (t) => ({ '2': mid(t) }),
        accepted: ['2'],
        refused: [],
        seq_held: 6,
      },
      { advance: 480 },
      { shows: null },
      { advance: 120 },
      { shows: { ...HELD, '2': 'BETA' } },
    ],
    stored: { seq: 6, answers: { ...HELD, '2': 'BETA' }, late: { '2': 'BETA' } },
  },
  {
    label:
      'releasing on hand-in, with the app away for the whole grace period the results come at its end, and a late upload then is refused',
    release: 'on_submit',
    alone: true,
    close: 'deadline',
    arrive: 540,
    steps: [
      { shows: null },
      { advance: 120 },
      { shows: HELD },
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        closed: ['1'],
      },
    ],
    stored: unchanged,
  },
  {
    label: 'handing in the whole attempt closes the running section at that moment',
    close: 'attempt',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': iso(t.cutoff) }),
        accepted: ['1'],
        refused: [],
        seq_held: 6,
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '1': 'ALPHA' }, late: { '1': 'ALPHA' } },
  },
  {
    label: 'a mix: each differing answer judged on its own, equal ones in neither list',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { '1': 'ALPHA', '2': 'BETA', '3': 'gamma', '4': 'delta', '5': 'EPSILON' },
        changedAt: (t) => ({ '1': mid(t), '3': mid(t), '4': mid(t), '5': iso(t.cutoff + 1000) }),
        accepted: ['1', '4'],
        refused: ['2', '5'],
        seq_held: 6,
      },
    ],
    stored: {
      seq: 6,
      answers: { '1': 'ALPHA', '2': 'beta', '3': 'gamma', '4': 'delta' },
      late: { '1': 'ALPHA', '4': 'delta' },
    },
  },
  {
    label:
      'a repeat of the same late upload finds nothing differing: section_closed refusing nothing',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        accepted: ['1'],
        refused: [],
        seq_held: 6,
      },
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        closed: [],
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '1': 'ALPHA' }, late: { '1': 'ALPHA' } },
  },
  {
    // The late upload is stored, so it is the last acknowledged one: its arrival is after the
    // close, and no later claim can be both after it and before the close.
    label: 'after a late upload is taken, a later one stamped before the close is refused',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { ...HELD, '1': 'ALPHA' },
        changedAt: (t) => ({ '1': mid(t) }),
        accepted: ['1'],
        refused: [],
        seq_held: 6,
      },
      {
        seq: 7,
        answers: { ...HELD, '1': 'ALPHA', '2': 'BETA' },
        changedAt: (t) => ({ '1': mid(t), '2': mid(t) }),
        closed: ['2'],
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '1': 'ALPHA' }, late: { '1': 'ALPHA' } },
  },
  {
    // After the close only the answers matter, not the order of uploads: a lower seq is judged
    // by its stamps like any other, and the seq held never goes down.
    label: 'a lower seq after the close is judged by the same rule, and the higher seq is kept',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 2,
        answers: { ...HELD, '3': 'GAMMA' },
        changedAt: (t) => ({ '3': mid(t) }),
        accepted: ['3'],
        refused: [],
        seq_held: 5,
      },
    ],
    stored: { seq: 5, answers: { ...HELD, '3': 'GAMMA' }, late: { '3': 'GAMMA' } },
  },
  {
    label: 'an equal seq after the close is judged by the same rule',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 5,
        answers: { ...HELD, '3': 'GAMMA' },
        changedAt: (t) => ({ '3': mid(t) }),
        accepted: ['3'],
        refused: [],
        seq_held: 5,
      },
    ],
    stored: { seq: 5, answers: { ...HELD, '3': 'GAMMA' }, late: { '3': 'GAMMA' } },
  },
  {
    label: 'answers a late upload leaves out stay as they were',
    close: 'section',
    arrive: 60,
    steps: [
      {
        seq: 6,
        answers: { '2': 'BETA' },
        changedAt: (t) => ({ '2': mid(t) }),
        accepted: ['2'],
        refused: [],
        seq_held: 6,
      },
    ],
    stored: { seq: 6, answers: { ...HELD, '2': 'BETA' }, late: { '2': 'BETA' } },
  },
];

describe('late answers', () => {
  test.each(ROWS.map((r) => [r.label, r] as const))('%s', async (_label, row) => {
    const s = await sitting(row.release, row.alone);
    const times = await s.close(row.close);
    await centre.advance(row.arrive);
    if (row.releaseFirst) await centre.admin('POST', `rooms/${s.code}/release`, {});
    const arrivals: Record<string, { from: number; to: number; stamp: string }> = {};
    let lastTaken: { from: number; to: number } | null = null;
    for (const [n, step] of row.steps.entries()) {
      const where = `step ${n + 1}`;
      if ('advance' in step) {
        await centre.advance(step.advance);
        continue;
      }
      if ('handIn' in step) {
        const path =
          step.handIn === 'section'
            ? `ielts/attempts/${s.id}/sections/listening/submit/`
            : `ielts/attempts/${s.id}/submit/`;
        const answer = await centre.api('POST', path, { token: s.token, body: {} });
        expect([answer.status, codeOf(answer)], where).toEqual(
          step.code ? [409, step.code] : [200, undefined],
        );
        continue;
      }
      if ('shows' in step) {
        const view = dataOf(await centre.api('GET', `ielts/attempts/${s.id}/`, { token: s.token }));
        if (step.shows === null) {
          expect([view.status, view.results], where).toEqual(['submitted', undefined]);
        } else {
          const marked = (view.results?.listening?.questions ?? []) as {
            number: number;
            answer: string | null;
          }[];
          const answers = Object.fromEntries(
            marked.filter((q) => q.answer !== null).map((q) => [String(q.number), q.answer]),
          );
          expect([view.status, answers], where).toEqual(['completed', step.shows]);
        }
        continue;
      }
      const upload = step;
      const changedAt = upload.changedAt?.(times);
      const from = await clockNow();
      const answer: Answer = await s.put({
        answers: upload.answers,
        seq: upload.seq,
        ...(changedAt ? { changed_at: changedAt } : {}),
      });
      const to = await clockNow();
      if (upload.closed) {
        expect(
          [answer.status, answer.body.success, codeOf(answer), answer.body.errors],
          where,
        ).toEqual([200, false, 'section_closed', { refused: upload.closed }]);
      } else {
        expect([answer.status, dataOf(answer)], where).toEqual([
          200,
          {
            seq: upload.seq_held,
            stored: true,
            late: { accepted: upload.accepted, refused: upload.refused },
          },
        ]);
        for (const q of upload.accepted!)
          arrivals[q] = { from, to, stamp: iso(Date.parse(changedAt![q]!)) };
        lastTaken = { from, to };
      }
    }
    const stored = await s.stored();
    const listening = stored.sections[0];
    expect({ seq: listening.seq, answers: listening.answers, state: listening.state }).toEqual({
      seq: row.stored.seq,
      answers: row.stored.answers,
      state: 'submitted',
    });
    // The cut-off never moves.
    expect(listening.submitted_at).toBe(iso(times.cutoff));
    expect(Object.keys(listening.late).sort()).toEqual(Object.keys(row.stored.late).sort());
    for (const [q, answer] of Object.entries(row.stored.late)) {
      const entry = listening.late[q];
      expect([entry.answer, entry.changed_at]).toEqual([answer, arrivals[q]!.stamp]);
      expect(Date.parse(entry.arrived_at)).toBeGreaterThanOrEqual(arrivals[q]!.from);
      expect(Date.parse(entry.arrived_at)).toBeLessThanOrEqual(arrivals[q]!.to);
    }
    // The last upload stored is the last acknowledged one; a refusal acknowledges nothing.
    if (lastTaken) {
      expect(Date.parse(listening.acked_at)).toBeGreaterThanOrEqual(lastTaken.from);
      expect(Date.parse(listening.acked_at)).toBeLessThanOrEqual(lastTaken.to);
    } else {
      expect(Date.parse(listening.acked_at)).toBe(times.acked);
    }
  });

  test('before the close nothing changes: stamps are ignored and the seq rules stand', async () => {
    const s = await sitting();
    const stamp = iso(await clockNow());
    const older = await s.put({ answers: { '1': 'older' }, seq: 4, changed_at: { '1': stamp } });
    expect(dataOf(older)).toEqual({ seq: 5, stored: false });
    const newer = await s.put({
      answers: { '1': 'newer' },
      seq: 6,
      changed_at: { '1': 'not a time' },
    });
    expect(dataOf(newer)).toEqual({ seq: 6, stored: true });
    const listening = (await s.stored()).sections[0];
    // An in-time upload replaces the answers whole.
    expect([listening.seq, listening.answers, listening.late]).toEqual([6, { '1': 'newer' }, {}]);
  });

  test('a section never started takes no answers, late or not', async () => {
    const s = await sitting();
    await s.close('attempt');
    const answer = await centre.api('PUT', `ielts/attempts/${s.id}/answers/`, {
      token: s.token,
      body: {
        section: 'reading',
        answers: { '1': 'x' },
        seq: 1,
        changed_at: { '1': iso(await clockNow()) },
      },
    });
    expect(codeOf(answer)).toBe('section_not_started');
    expect((await s.stored()).sections[1]).toMatchObject({ answers: {}, late: {}, seq: null });
  });

  test.each([
    ['a text', 'yesterday'],
    ['a list', ['2030-01-01T10:00:00Z']],
    ['a number', 5],
    ['a key that is not a question number', { first: '2030-01-01T10:00:00Z' }],
    ['a stamp that is not a text', { '1': 1_700_000_000_000 }],
    ['an overlong stamp', { '1': `2030-01-01T10:00:00.${'0'.repeat(60)}Z` }],
  ])('changed_at as %s is refused, and nothing is stored', async (_label, changedAt) => {
    const s = await sitting();
    const times = await s.close('section');
    const answer = await s.put({
      answers: { ...HELD, '1': 'ALPHA' },
      seq: 6,
      changed_at: changedAt,
    });
    expect([answer.status, codeOf(answer), Object.keys(answer.body.errors)]).toEqual([
      400,
      'validation_error',
      ['changed_at'],
    ]);
    const listening = (await s.stored()).sections[0];
    expect([
      listening.seq,
      listening.answers,
      listening.late,
      Date.parse(listening.acked_at),
    ]).toEqual([5, HELD, {}, times.acked]);
  });

  test('a Writing task taken late after the hand-in is assessed again from its new text', async () => {
    const code = `KL-${++roomNumber}`;
    await centre.room({
      code,
      release: 'manual',
      sections: ['writing'],
      ...(await centre.openWindow()),
    });
    const who = await centre.candidate('Late Writer');
    const token = who.token;
    const id = dataOf(await centre.api('POST', `ielts/rooms/${code}/join/`, { token, body: {} }))
      .attempt.id as string;
    await centre.api('POST', `ielts/attempts/${id}/sections/writing/start/`, { token, body: {} });
    const put = (
      answers: Record<string, string>,
      seq: number,
      changed_at?: Record<string, string>,
    ) =>
      centre.api('PUT', `ielts/attempts/${id}/answers/`, {
        token,
        body: { section: 'writing', answers, seq, ...(changed_at ? { changed_at } : {}) },
      });
    const sentence = 'Technology has changed the way people work. ';
    await put({ '2': sentence.repeat(5) }, 1);
    await centre.advance(60);
    await centre.api('POST', `ielts/attempts/${id}/submit/`, { token, body: {} });
    const handedIn = (await centre.admin('GET', `attempts/${id}`)).submitted_at as string;
    await centre.advance(30);
    const late = await put({ '2': sentence.repeat(9) }, 2, {
      '2': iso(Date.parse(handedIn) - 10_000),
    });
    expect(dataOf(late)).toEqual({ seq: 2, stored: true, late: { accepted: ['2'], refused: [] } });
    await centre.admin('POST', `rooms/${code}/release`, {});
    await centre.advance(3);
    const results = dataOf(await centre.api('GET', `ielts/attempts/${id}/`, { token })).results;
    expect(results.writing.task2.status).toBe('done');
    expect(results.writing.task2.result.word_count.count).toBe(9 * 7);
  });
});

describe('the grace period', () => {
  afterAll(async () => {
    await centre.admin('POST', 'late-grace', { minutes: 10 });
  });

  test('is 10 minutes until changed', async () => {
    expect(await centre.admin('GET', 'late-grace')).toEqual({ minutes: 10 });
  });

  test.each([
    [30, 20 * 60, true],
    [30, 31 * 60, false],
    [0, 1, false],
  ])(
    'set to %i minutes, an upload %i s after the close is taken: %s',
    async (minutes, after, taken) => {
      expect(await centre.admin('POST', 'late-grace', { minutes })).toEqual({ minutes });
      const s = await sitting();
      const times = await s.close('section');
      await centre.advance(after);
      const answer = await s.put({
        answers: { ...HELD, '1': 'ALPHA' },
        seq: 6,
        changed_at: { '1': mid(times) },
      });
      expect(codeOf(answer)).toBe(taken ? undefined : 'section_closed');
      expect((await s.stored()).sections[0].answers['1']).toBe(taken ? 'ALPHA' : 'alpha');
    },
  );

  test('results released when the grace period ended stay released when it is made longer', async () => {
    const s = await sitting('on_submit', true);
    const times = await s.close('deadline');
    await centre.advance(10 * 60);
    const shown = dataOf(await centre.api('GET', `ielts/attempts/${s.id}/`, { token: s.token }));
    expect([shown.status, shown.results.listening.raw]).toEqual(['completed', expect.any(Number)]);
    await centre.admin('POST', 'late-grace', { minutes: 30 });
    const again = dataOf(await centre.api('GET', `ielts/attempts/${s.id}/`, { token: s.token }));
    expect(again.results).toEqual(shown.results);
    const late = await s.put({
      answers: { ...HELD, '1': 'ALPHA' },
      seq: 6,
      changed_at: { '1': mid(times) },
    });
    expect([codeOf(late), late.body.errors]).toEqual(['section_closed', { refused: ['1'] }]);
  });

  test.each([
    ['negative', -1],
    ['more than a day', 1441],
    ['a fraction', 1.5],
    ['a text', '10'],
    ['null', null],
  ])('%s is refused', async (_label, minutes) => {
    await centre.admin('POST', 'late-grace', { minutes: 25 });
    const answer = await adminCall('POST', 'late-grace', { minutes });
    expect([answer.status, codeOf(answer), Object.keys(answer.body.errors)]).toEqual([
      400,
      'validation_error',
      ['minutes'],
    ]);
    expect(await centre.admin('GET', 'late-grace')).toEqual({ minutes: 25 });
  });

  test('is kept across a restart', async () => {
    await centre.admin('POST', 'late-grace', { minutes: 42 });
    await centre.restart();
    expect(await centre.admin('GET', 'late-grace')).toEqual({ minutes: 42 });
  });
});

describe('the release of an attempt handed in by time, at the end of the grace period', () => {
  const HANDED_IN = Date.UTC(2030, 0, 1, 10, 0, 0);
  const GRACE = 10 * 60_000;
  test.each([
    ['just after the hand-in', 1000, GRACE, null],
    [
      'at the very end of the grace period, when a late upload is still listened to',
      GRACE,
      GRACE,
      null,
    ],
    ['a moment after its end, dated at its end', GRACE + 1, GRACE, HANDED_IN + GRACE],
    ['hours after its end, dated at its end', 5 * 3600_000, GRACE, HANDED_IN + GRACE],
    ['with no grace period, a moment after the hand-in', 1, 0, HANDED_IN],
  ])('%s', (_label, after, grace, released) => {
    expect(releaseByGrace(HANDED_IN, HANDED_IN + after, grace)).toBe(released);
  });
});
