import { describe, expect, test } from 'vitest';
import {
  audioResumeKey,
  flexibleResume,
  mediaTime,
  parseResumePoint,
  progressFraction,
  recordingBarView,
  seekPosition,
  strictResume,
  type PlaybackStatus,
} from './playback';

const BUILT_IN = [286.7, 278.7, 339, 321.5];
const TOTAL = BUILT_IN.reduce((sum, seconds) => sum + seconds, 0);

describe('strict reopening', () => {
  test.each([
    ['right after the start', 0, 0, 0],
    ['1.5 s in, never before 0', 1.5, 0, 0],
    ['a minute in', 60, 0, 58],
    ['just before the first part ends', 286.6, 0, 284.6],
    ['exactly at the end of the first part', 286.7, 1, 0],
    ['300 s: Part 2 from 11.3 s', 300, 1, 11.3],
    ['inside the last part', 286.7 + 278.7 + 339 + 100, 3, 98],
    ['a clock that went backwards', -40, 0, 0],
  ])('%s', (_, elapsed, part, offset) => {
    const resume = strictResume(BUILT_IN, elapsed);
    expect(resume.kind).toBe('start');
    if (resume.kind !== 'start') return;
    expect(resume.part).toBe(part);
    expect(resume.offset).toBeCloseTo(offset, 6);
  });

  test.each([
    ['exactly the sum of the parts', TOTAL],
    ['an hour later', 3600],
  ])('after %s nothing plays and the last part is current', (_, elapsed) => {
    expect(strictResume(BUILT_IN, elapsed)).toEqual({ kind: 'finished', part: 3 });
  });

  test.each([
    ['the first part', [null, 278.7], 500, 0],
    ['a later part, once the earlier ones are used up', [286.7, null, 339], 400, 1],
    ['a zero length counts as unknown', [286.7, 0, 339], 400, 1],
    ['a NaN length counts as unknown', [Number.NaN, 278.7], 20, 0],
  ])('a part without a known duration starts from 0: %s', (_, durations, elapsed, part) => {
    expect(strictResume(durations, elapsed)).toEqual({ kind: 'start', part, offset: 0 });
  });

  test('an unknown duration after the elapsed point does not matter', () => {
    const resume = strictResume([286.7, null], 100);
    expect(resume).toEqual({ kind: 'start', part: 0, offset: 98 });
  });

  test('no parts at all is finished at part 0', () => {
    expect(strictResume([], 10)).toEqual({ kind: 'finished', part: 0 });
  });
});

describe('flexible reopening', () => {
  test.each([
    ['{part 2, 41.5}: third part from 38.5 s', { part: 2, time: 41.5 }, 4, 2, 38.5],
    ['a stored 1.2 s resumes at 0', { part: 1, time: 1.2 }, 4, 1, 0],
    ['exactly 3 s resumes at 0', { part: 0, time: 3 }, 4, 0, 0],
    ['the last part', { part: 3, time: 300 }, 4, 3, 297],
    ['a part index past the parts starts over', { part: 4, time: 20 }, 4, 0, 0],
    ['nothing stored starts over', null, 4, 0, 0],
  ])('%s', (_, point, parts, part, offset) => {
    const start = flexibleResume(point, parts);
    expect(start.part).toBe(part);
    expect(start.offset).toBeCloseTo(offset, 6);
  });
});

describe('stored resume point', () => {
  test.each([
    ['{"part":2,"time":41.5}', { part: 2, time: 41.5 }],
    ['{"part":0,"time":0}', { part: 0, time: 0 }],
    ['{"part":1,"time":12,"extra":true}', { part: 1, time: 12 }],
  ])('%s is read', (text, point) => {
    expect(parseResumePoint(text)).toEqual(point);
  });

  test.each([
    ['nothing stored', null],
    ['not JSON', '{part:2'],
    ['an array', '[2, 41.5]'],
    ['a number', '2'],
    ['JSON null', 'null'],
    ['a negative part', '{"part":-1,"time":3}'],
    ['a fractional part', '{"part":1.5,"time":3}'],
    ['the part as text', '{"part":"1","time":3}'],
    ['a missing time', '{"part":1}'],
    ['the time as text', '{"part":1,"time":"12"}'],
    ['a huge exponent', '{"part":1,"time":1e999}'],
    ['a prototype trick', '{"__proto__":{"part":1,"time":2}}'],
  ])('%s counts as absent', (_, text) => {
    expect(parseResumePoint(text)).toBeNull();
  });

  test('the key names the attempt kind and id', () => {
    expect(audioResumeKey('practice', 'a1b2')).toBe('ielts.audio.practice.a1b2');
    expect(audioResumeKey('room', 'r-9')).toBe('ielts.audio.room.r-9');
  });
});

describe('seek limits', () => {
  test.each([
    [0, 300, 0],
    [0.5, 300, 150],
    [1, 300, 299.8],
    [0.9999, 300, 299.8],
    [-0.3, 300, 0],
    [1.7, 300, 299.8],
    [1, 0.1, 0],
  ])('fraction %d of %d s goes to %d s', (fraction, duration, position) => {
    expect(seekPosition(fraction, duration)).toBeCloseTo(position, 6);
  });

  test.each([
    ['an unknown duration', 0.5, 0],
    ['an endless stream', 0.5, Number.POSITIVE_INFINITY],
    ['a NaN duration', 0.5, Number.NaN],
    ['a NaN fraction', Number.NaN, 300],
  ])('no seek with %s', (_, fraction, duration) => {
    expect(seekPosition(fraction, duration)).toBeNull();
  });
});

describe('times and progress', () => {
  test.each([
    [0, '0:00'],
    [9.99, '0:09'],
    [59.999, '0:59'],
    [60, '1:00'],
    [286.7, '4:46'],
    [3600, '60:00'],
    [-4, '0:00'],
    [Number.NaN, '0:00'],
  ])('%d s reads %s', (seconds, text) => {
    expect(mediaTime(seconds)).toBe(text);
  });

  test.each([
    [0, 0, 0],
    [30, 0, 0],
    [30, 120, 0.25],
    [130, 120, 1],
    [-5, 120, 0],
  ])('%d s of %d s fills %d', (time, duration, fraction) => {
    expect(progressFraction({ status: 'playing', part: 0, time, duration })).toBe(fraction);
  });
});

const STRICT = { pause: false, replay: false };
const PAUSE = { pause: true, replay: false };
const REPLAY = { pause: false, replay: true };
const BOTH = { pause: true, replay: true };

describe('recording bar', () => {
  // [policy name, policy, status, play, pause, replay]
  test.each([
    ['strict', STRICT, 'playing', false, false, false],
    ['strict', STRICT, 'paused', false, false, false],
    ['strict', STRICT, 'blocked', true, false, false],
    ['strict', STRICT, 'error', false, false, false],
    ['pause only', PAUSE, 'playing', false, true, false],
    ['pause only', PAUSE, 'paused', true, false, false],
    ['pause only', PAUSE, 'loading', false, false, false],
    ['replay only', REPLAY, 'playing', false, false, true],
    ['replay only', REPLAY, 'paused', false, false, true],
    ['replay only', REPLAY, 'blocked', true, false, true],
    ['replay only', REPLAY, 'error', false, false, true],
    ['replay only', REPLAY, 'loading', false, false, false],
    ['replay only', REPLAY, 'finished', false, false, false],
    ['both', BOTH, 'playing', false, true, true],
    ['both', BOTH, 'paused', true, false, true],
    ['both', BOTH, 'finished', false, false, false],
  ] as const)('%s, %s: play %s, pause %s, replay %s', (_, policy, status, play, pause, replay) => {
    const view = recordingBarView(status, policy);
    expect({ play: view.play, pause: view.pause, replay: view.replay }).toEqual({
      play,
      pause,
      replay,
    });
  });

  test.each([
    [STRICT, false],
    [PAUSE, false],
    [REPLAY, false],
    [BOTH, true],
  ])('only pause and replay together make the bar seekable (%o)', (policy, seekable) => {
    expect(recordingBarView('playing', policy).seekable).toBe(seekable);
  });

  test.each<[PlaybackStatus, string, string, string, string]>([
    ['playing', 'meter', 'playing', 'once', 'partOf'],
    ['paused', 'headphones', 'paused', 'once', 'partOf'],
    ['loading', 'headphones', 'waiting', 'once', 'partOf'],
    ['blocked', 'headphones', 'waiting', 'once', 'partOf'],
    ['finished', 'done', 'review', 'finished', 'finished'],
    ['error', 'alert', 'unavailable', 'finished', 'finished'],
  ])('%s shows icon %s and line %s (small: strict %s, flexible %s)', (status, icon, main, s, f) => {
    expect(recordingBarView(status, STRICT)).toMatchObject({ icon, main, small: s });
    expect(recordingBarView(status, REPLAY)).toMatchObject({ icon, main, small: f });
  });
});
