import { describe, expect, test } from 'vitest';
import type { CentreAnswer } from '../bridge/bridge';
import {
  UNKNOWN_REACH,
  callOutcome,
  centreLink,
  nextReach,
  watchedTransport,
  type CallOutcome,
  type CentreReach,
} from './reach';

describe('what one call tells about the centre', () => {
  test.each<[string, { status: number } | { failure: unknown }, CallOutcome]>([
    ['a success', { status: 200 }, 'answered'],
    ['a refusal is still an answer', { status: 401 }, 'answered'],
    ['too many requests is an answer', { status: 429 }, 'answered'],
    ['no centre at the address answers too', { status: 404 }, 'answered'],
    ['a server failure', { status: 502 }, 'unanswered'],
    ['a status of 0', { status: 0 }, 'unanswered'],
    ['no connection', { failure: 'network' }, 'unanswered'],
    ['no answer in time', { failure: 'timeout' }, 'unanswered'],
    ['a thrown error', { failure: new Error('socket closed') }, 'unanswered'],
    ['an address refused here says nothing of the centre', { failure: 'insecure_url' }, 'unknown'],
    ['a malformed address neither', { failure: new Error('bad_url') }, 'unknown'],
  ])('%s', (_name, call, outcome) => expect(callOutcome(call)).toBe(outcome));
});

describe('the reach over a run of calls', () => {
  const run = (calls: [CallOutcome, number][]): CentreReach =>
    calls.reduce((reach, [outcome, at]) => nextReach(reach, outcome, at), UNKNOWN_REACH);

  test.each<[string, [CallOutcome, number][], CentreReach]>([
    ['nothing asked yet', [], { answeredAt: null, unreachableSince: null }],
    ['answered', [['answered', 10]], { answeredAt: 10, unreachableSince: null }],
    [
      'unanswered from the start',
      [
        ['unanswered', 10],
        ['unanswered', 20],
      ],
      { answeredAt: null, unreachableSince: 10 },
    ],
    [
      'the outage keeps its first time; the last answer stays known',
      [
        ['answered', 5],
        ['unanswered', 10],
        ['unanswered', 40],
        ['unknown', 50],
      ],
      { answeredAt: 5, unreachableSince: 10 },
    ],
    [
      'an answer ends the outage',
      [
        ['unanswered', 10],
        ['answered', 70],
      ],
      { answeredAt: 70, unreachableSince: null },
    ],
    [
      'a second outage starts afresh',
      [
        ['unanswered', 10],
        ['answered', 70],
        ['unanswered', 90],
      ],
      { answeredAt: 70, unreachableSince: 90 },
    ],
  ])('%s', (_name, calls, reach) => expect(run(calls)).toEqual(reach));

  test('a call that tells nothing keeps the very same record', () => {
    const reach = nextReach(UNKNOWN_REACH, 'unanswered', 10);
    expect(nextReach(reach, 'unanswered', 20)).toBe(reach);
    expect(nextReach(reach, 'unknown', 20)).toBe(reach);
  });
});

test.each([
  [false, null, { state: 'not_connected' }],
  [false, 10, { state: 'not_connected' }],
  [true, null, { state: 'reachable' }],
  [true, 10, { state: 'unreachable', since: 10 }],
])('connected %s, unreachable since %s: %o', (connected, since, link) =>
  expect(centreLink(connected, since)).toEqual(link),
);

test('the watched transport passes answers and failures through and notes each', async () => {
  const noted: CallOutcome[] = [];
  const answers: (CentreAnswer | string)[] = [
    { status: 200, body: { ok: 1 } },
    'network',
    { status: 503, body: null },
    'bad_url',
  ];
  const transport = watchedTransport(
    async () => {
      const next = answers.shift()!;
      if (typeof next === 'string') throw next;
      return next;
    },
    (outcome) => noted.push(outcome),
  );
  const options = { token: null, body: null, idempotency: null };
  await expect(transport('GET', 'u', options)).resolves.toEqual({ status: 200, body: { ok: 1 } });
  await expect(transport('GET', 'u', options)).rejects.toBe('network');
  await expect(transport('GET', 'u', options)).resolves.toEqual({ status: 503, body: null });
  await expect(transport('GET', 'u', options)).rejects.toBe('bad_url');
  expect(noted).toEqual(['answered', 'unanswered', 'unanswered', 'unknown']);
});
