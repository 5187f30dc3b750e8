import { afterEach, describe, expect, test } from 'vitest';
import type { ListeningPolicy } from '../examState';
import { strictResume, type StrictResume } from './playback';
import {
  forgetOpenings,
  noteOpening,
  resumeNotice,
  resumeNoticeStore,
  sectionKey,
  tellResume,
  type ResumeNotice,
  type SectionOpening,
} from './resumeNoticeRule';

const STRICT: ListeningPolicy = { pause: false, replay: false };
const BUILT_IN = [286.7, 278.7, 339, 321.5];
const REOPENED: SectionOpening = { startedAt: 1_000, told: false };

const UNKNOWN_PART_2 = [286.7, null, 339, 321.5];

/** Offsets to the microsecond, so that the table can give them as written. */
function rounded(notice: ResumeNotice | null): ResumeNotice | null {
  return notice?.kind === 'at'
    ? { ...notice, offset: Math.round(notice.offset * 1e6) / 1e6 }
    : notice;
}

describe('what a reopened Listening section tells the candidate', () => {
  test.each<
    [string, ListeningPolicy, SectionOpening, StrictResume, (number | null)[], ResumeNotice | null]
  >([
    [
      'strict, 37 s into Part 1',
      STRICT,
      REOPENED,
      strictResume(BUILT_IN, 37),
      BUILT_IN,
      { kind: 'at', part: 0, offset: 35 },
    ],
    [
      'strict, 300 s in: Part 2 at 11.3 s',
      STRICT,
      REOPENED,
      strictResume(BUILT_IN, 300),
      BUILT_IN,
      { kind: 'at', part: 1, offset: 11.3 },
    ],
    [
      'strict, after every recording',
      STRICT,
      REOPENED,
      strictResume(BUILT_IN, 3600),
      BUILT_IN,
      { kind: 'finished' },
    ],
    [
      'strict, a part whose length is unknown plays from its beginning',
      STRICT,
      REOPENED,
      strictResume(UNKNOWN_PART_2, 400),
      UNKNOWN_PART_2,
      { kind: 'start', part: 1 },
    ],
    [
      'a first opening: the recording had not started before',
      STRICT,
      { startedAt: undefined, told: false },
      strictResume(BUILT_IN, 37),
      BUILT_IN,
      null,
    ],
    [
      'already told in this opening',
      STRICT,
      { startedAt: 1_000, told: true },
      strictResume(BUILT_IN, 37),
      BUILT_IN,
      null,
    ],
    [
      'relaxed practice',
      { pause: true, replay: true },
      REOPENED,
      strictResume(BUILT_IN, 37),
      BUILT_IN,
      null,
    ],
    [
      'a room that allows pausing',
      { pause: true, replay: false },
      REOPENED,
      strictResume(BUILT_IN, 37),
      BUILT_IN,
      null,
    ],
    [
      'a room that allows replaying',
      { pause: false, replay: true },
      REOPENED,
      strictResume(BUILT_IN, 37),
      BUILT_IN,
      null,
    ],
  ])('%s', (_, policy, opening, resume, durations, expected) => {
    expect(rounded(resumeNotice({ policy, opening, resume, durations }))).toEqual(expected);
  });
});

describe('once per opening of the app', () => {
  afterEach(() => forgetOpenings());
  const key = sectionKey({ kind: 'practice', id: 'att-1', section: 'listening' });
  const at37 = strictResume(BUILT_IN, 37);

  test('told at the first strict resume of a section started before; not again when the player starts again', () => {
    noteOpening(key, 5_000);
    tellResume(key, STRICT, at37, BUILT_IN);
    expect(resumeNoticeStore.get()).toEqual({ key, notice: { kind: 'at', part: 0, offset: 35 } });
    resumeNoticeStore.set(null);
    // The section's player starts again in the same run (a new session object, say).
    noteOpening(key, 5_000);
    tellResume(key, STRICT, strictResume(BUILT_IN, 45), BUILT_IN);
    expect(resumeNoticeStore.get()).toBeNull();
  });

  test('a section first opened in this run is never told, even when its player starts again later', () => {
    noteOpening(key, undefined);
    // The recording starts; a later start of the player finds a listening start recorded.
    noteOpening(key, 9_000);
    tellResume(key, STRICT, at37, BUILT_IN);
    expect(resumeNoticeStore.get()).toBeNull();
  });

  test('each section has its own memory', () => {
    const other = sectionKey({ kind: 'room', id: 'att-1', section: 'listening' });
    noteOpening(key, undefined);
    noteOpening(other, 5_000);
    tellResume(other, STRICT, at37, BUILT_IN);
    expect(resumeNoticeStore.get()?.key).toBe(other);
  });

  test('nothing is told for a section the player never noted', () => {
    tellResume(key, STRICT, at37, BUILT_IN);
    expect(resumeNoticeStore.get()).toBeNull();
  });
});
