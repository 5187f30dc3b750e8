import { describe, expect, test } from 'vitest';
import { roomAttempt, work } from '../library/fixtures';
import type { AttemptSection } from '../centre/attempt';
import {
  correctedOffset,
  handInRetryWait,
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

describe('hand-in retries by reason', () => {
  const error = (code: string, status = 400) => ({ code, message: '', status });
  test.each([
    ['time up: a validation error is tried again', 'time_up', error('validation_error'), 1, 1200],
    ['time up: the fourth try is the last', 'time_up', error('server_error', 503), 4, null],
    ['the candidate: a validation error is not', 'student', error('validation_error'), 1, null],
    ['the candidate: a passing fault is', 'student', error('rate_limited', 429), 2, 2400],
    ['the candidate: no connection', 'student', error('network', 0), 3, 3600],
    [
      'a section the centre never started stops',
      'time_up',
      error('section_not_started', 409),
      1,
      null,
    ],
    ['any 404 stops', 'time_up', error('attempt_not_found', 404), 1, null],
  ] as const)('%s', (_name, reason, failure, tryNumber, wait) =>
    expect(handInRetryWait(reason, failure, tryNumber)).toBe(wait),
  );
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
});
