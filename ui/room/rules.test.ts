import { describe, expect, test } from 'vitest';
import { roomAttempt, work } from '../library/fixtures';
import type { AttemptSection } from '../../domain/protocol/attempt';
import {
  correctedOffset,
  changedAtOnWire,
  handInBackoff,
  handInFailure,
  refusedQuestions,
  stampChanges,
  uploadOutcome,
  linkSet,
  localDeadline,
  mergeWork,
  nextRoomSection,
  roomSittingRows,
  uploadRetryDelay,
} from './rules';

const at = (text: string) => Date.parse(`2026-03-02T${text}Z`);

function running(deadline: string, secondsLeft: number): AttemptSection {
  return {
    section: 'reading',
    state: 'in_progress',
    minutes: 60,
    review_minutes: 0,
    answered: 0,
    deadline: `2026-03-02T${deadline}Z`,
    seconds_left: secondsLeft,
  };
}

describe('the clock offset', () => {
  const attempt = roomAttempt({ sections: [running('10:30:00', 600)] });
  test.each([
    ['an answer processed at 10:19:57 moves it to 2.5 s', 0, '10:19:57', 2500],
    ['an estimate of −0.5 s is within 1.5 s of 0: it stays', 0, '10:20:00', 0],
    ['a later estimate of 3 s is within 1.5 s of 2.5 s: it stays', 2500, '10:19:56.5', 2500],
    ['a clock 1 min slow is corrected', 0, '10:18:59.5', 60_000],
  ])('%s', (_name, current, now, expected) =>
    expect(correctedOffset(current, attempt, at(now))).toBe(expected),
  );

  test('an attempt with no running timed section leaves it alone', () => {
    const untimed = roomAttempt({
      sections: [{ ...running('10:30:00', 600), deadline: undefined }],
    });
    expect(correctedOffset(700, untimed, at('10:00:00'))).toBe(700);
    expect(correctedOffset(700, roomAttempt({ sections: [] }), at('10:00:00'))).toBe(700);
    const garbled = roomAttempt({ sections: [{ ...running('10:30:00', 600), deadline: 'soon' }] });
    expect(correctedOffset(700, garbled, at('10:00:00'))).toBe(700);
  });

  test('the local deadline is the centre’s minus the offset', () => {
    expect(localDeadline(running('10:30:00', 600), 2500)).toBe(at('10:29:57.5'));
    expect(localDeadline({ ...running('10:30:00', 600), deadline: undefined }, 0)).toBeNull();
  });
});

describe('merging stored and centre work at opening', () => {
  test('stored work newer than the centre’s is kept unchanged', () => {
    const stored = work({ '1': 'mine' }, { seq: 12, savedSeq: 9 });
    expect(mergeWork(stored, { '1': 'old', '2': 'x' }, 9)).toBe(stored);
  });

  test('the centre’s newer answers win over older stored ones', () => {
    const stored = work({ '1': 'old', '3': 'only here' }, { seq: 5, savedSeq: 5, flags: [3] });
    expect(mergeWork(stored, { '1': 'new', '2': 'b' }, 8)).toEqual(
      work({ '1': 'new', '2': 'b', '3': 'only here' }, { seq: 8, savedSeq: 8, flags: [3] }),
    );
  });

  test.each([
    ['nothing stored, a section just started', undefined, {}, undefined, { seq: -1, savedSeq: -1 }],
    ['nothing stored, the centre holds seq 4', undefined, { '1': 'a' }, 4, { seq: 4, savedSeq: 4 }],
    [
      'equal numbers: the centre confirms',
      work({}, { seq: 7 }),
      { '1': 'a' },
      7,
      { seq: 7, savedSeq: 7 },
    ],
  ])('%s', (_name, stored, answers, seq, counters) => {
    const merged = mergeWork(stored, answers, seq);
    expect({ seq: merged.seq, savedSeq: merged.savedSeq }).toEqual(counters);
    expect(merged.answers).toEqual(answers);
  });

  test('answers that are not text are ignored', () => {
    expect(mergeWork(undefined, { '1': 3, '2': 'b' }, 2).answers).toEqual({ '2': 'b' });
    expect(mergeWork(undefined, ['a'], 2).answers).toEqual({});
  });
});

test('upload retries wait 3, 6, 12, 24 and then 24 s', () => {
  expect([1, 2, 3, 4, 5, 9].map(uploadRetryDelay)).toEqual([
    3000, 6000, 12_000, 24_000, 24_000, 24_000,
  ]);
});

describe('handing in', () => {
  const error = (code: string, status = 400) => ({ code, message: '', status });
  test.each([
    ['no connection', error('network', 0), 'retry'],
    ['a time-out', error('timeout', 0), 'retry'],
    ['429', error('rate_limited', 429), 'retry'],
    ['503', error('server_error', 503), 'retry'],
    ['a validation error', error('validation_error'), 'refused'],
    ['another computer', error('other_device', 409), 'refused'],
    ['a section never started', error('section_not_started', 409), 'refused'],
    ['an answer the app cannot use', error('bad_answer', 200), 'retry'],
  ] as const)('%s: %s', (_name, failure, step) => expect(handInFailure(failure)).toBe(step));

  test('tries wait 2, 4, 8, 16 and then 30 s', () => {
    expect([1, 2, 3, 4, 5, 6, 20].map(handInBackoff)).toEqual([
      2000, 4000, 8000, 16_000, 30_000, 30_000, 30_000,
    ]);
    expect(handInBackoff(0)).toBe(2000);
  });
});

describe('change stamps and what an upload came to', () => {
  test('only answers whose text changed get the new stamp, cleared ones included', () => {
    const stored = work(
      { '1': 'a', '2': 'b', '3': 'c' },
      { changedAt: { '1': 10, '2': 20, '3': 30 } },
    );
    const next = work({ '1': 'a', '2': 'B', '4': 'd' });
    expect(stampChanges(stored, next, 99)).toEqual({ '1': 10, '2': 99, '3': 99, '4': 99 });
    expect(stampChanges(undefined, work({ '5': 'x' }), 7)).toEqual({ '5': 7 });
  });

  test('the wire carries ISO stamps for the answers the upload holds', () => {
    const w = work(
      { '1': 'a' },
      { changedAt: { '1': Date.parse('2026-03-02T10:00:00Z'), '9': 5 } },
    );
    expect(changedAtOnWire(w)).toEqual({ '1': '2026-03-02T10:00:00.000Z' });
  });

  test.each([
    ['stored', { seq: 4, stored: true }, { kind: 'saved', late: null }],
    ['a repeat of the same number', { seq: 4, stored: false }, { kind: 'saved', late: null }],
    ['an older centre without the field', { ok: true }, { kind: 'saved', late: null }],
    ['a newer number held', { seq: 6, stored: false }, { kind: 'superseded', held: 6 }],
    [
      'a late arrival',
      { seq: 4, stored: true, late: { accepted: ['1'], refused: ['2', 3] } },
      { kind: 'saved', late: { accepted: ['1'], refused: ['2'] } },
    ],
  ])('%s', (_name, data, outcome) => expect(uploadOutcome(4, data)).toEqual(outcome));

  test.each([
    ['the centre’s list wins, sorted by number', ['10', '2', '2'], ['2', '10']],
    ['without one: changed after the last confirmed upload', null, ['3']],
  ])('refused questions: %s', (_name, listed, questions) => {
    // Confirmed at local 1000, the centre 500 ms ahead: changes stamped after 1500 were not sent.
    const w = work(
      { '1': 'a', '2': 'b', '3': 'c' },
      { savedAt: 1000, changedAt: { '1': 900, '2': 1500, '3': 1501 } },
    );
    expect(refusedQuestions(w, listed, 500)).toEqual(questions);
  });

  test('with nothing ever confirmed every stamped answer counts as refused', () => {
    const w = work({ '1': 'a', '2': 'b' }, { changedAt: { '2': 5, '1': 9 } });
    expect(refusedQuestions(w, null, 0)).toEqual(['1', '2']);
  });
});

describe('media link sets', () => {
  const media = { 'part1.ogg': { url: 'https://c/m/1', content_type: 'audio/ogg' } };
  test.each([
    ['120 s links are trusted for 108 s', 120, 108_000],
    ['the default hour is trusted for 3540 s', undefined, 3_540_000],
    ['a zero lifetime counts as the default', 0, 3_540_000],
    ['a 30 s lifetime keeps a 3 s margin', 30, 27_000],
  ])('%s', (_name, lifetime, trusted) => {
    const set = linkSet({ media, media_expires_in: lifetime }, 1_000_000, 4);
    expect(set.validUntil - 1_000_000).toBe(trusted);
    expect(set.generation).toBe(4);
    expect(set.links['part1.ogg']).toEqual(media['part1.ogg']);
  });

  test('links without an address are dropped; a missing type is empty', () => {
    const set = linkSet({ media: { a: { url: '' }, b: { url: 'https://c/b' }, c: 'x' } }, 0, 1);
    expect(set.links).toEqual({ b: { url: 'https://c/b', content_type: '' } });
  });
});

describe('sections', () => {
  const sections: AttemptSection[] = [
    { section: 'listening', state: 'submitted', minutes: 30, review_minutes: 2, answered: 38 },
    { section: 'reading', state: 'in_progress', minutes: 60, review_minutes: 0, answered: 12 },
    { section: 'writing', state: 'not_started', minutes: 60, review_minutes: 0, answered: 0 },
  ];

  test('the next section is the first not handed in', () => {
    expect(nextRoomSection(roomAttempt({ sections }))).toBe('reading');
    const done = sections.map((s) => ({ ...s, state: 'submitted' as const }));
    expect(nextRoomSection(roomAttempt({ sections: done }))).toBeNull();
  });

  test('sitting rows follow the centre: minutes with review, answered counts', () => {
    expect(roomSittingRows(roomAttempt({ sections }))).toEqual([
      { section: 'listening', state: 'submitted', minutes: 32, answered: 38 },
      { section: 'reading', state: 'in_progress', minutes: 60, answered: 12 },
      { section: 'writing', state: 'not_started', minutes: 60, answered: 0 },
    ]);
  });

  test.each([
    [
      'a hand-in on its way shows as handed in here',
      { at: 1, reason: 'student', tries: 2 },
      'handed_in_here',
    ],
    [
      'a refused hand-in shows as the centre has it',
      { at: 1, reason: 'student', tries: 1, final: true },
      'in_progress',
    ],
  ] as const)('%s, never as in progress', (_name, handIn, state) => {
    const rows = roomSittingRows(roomAttempt({ sections }), {
      reading: handIn,
      listening: { at: 1, reason: 'time_up', tries: 0 },
    });
    expect(rows.map((r) => r.state)).toEqual(['submitted', state, 'not_started']);
  });
});
