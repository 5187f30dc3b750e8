import { describe, expect, it } from 'vitest';
import {
  checkAssessmentCreated,
  checkAssessmentList,
  checkAssessmentStatus,
  checkAttempt,
  checkAttemptList,
  checkJoin,
  checkPackage,
  checkRefusedList,
  checkRoomLookup,
  checkSaveAnswers,
  checkSectionStart,
  checkSectionSubmit,
} from './answers';
import type { Checked } from './check';
import { testPackage as academic } from '../content/academic-1/package';
import { testPackage as general } from '../content/general-1/package';
import { SECTION_KEYS } from '../package/types';
import { withoutAnswers } from '../package/views';
import {
  deepValue,
  FIXTURE_NOW,
  floodedHandIn,
  fullAttempt,
  goodAttempt,
  goodLookup,
  goodPackage,
  goodStart,
} from './fixtures';

const clock = { now: FIXTURE_NOW };
const GONE = Symbol('gone');
const HOUR = 3_600_000;
const iso = (ms: number) => new Date(ms).toISOString();

/** A copy of `value` with the member at the dotted path replaced (or removed with GONE). */
function spoil(value: unknown, at: string, replacement: unknown): unknown {
  const copy = structuredClone(value) as Record<string, unknown>;
  const keys = at.split('.');
  let holder = copy as Record<string, unknown>;
  for (const key of keys.slice(0, -1)) holder = holder[key] as Record<string, unknown>;
  const last = keys.at(-1)!;
  if (replacement === GONE) delete holder[last];
  else holder[last] = replacement;
  return copy;
}

type Case = [at: string, replacement: unknown, field: string];

function expectRefused<T>(result: Checked<T>, field: string): void {
  expect(result.ok).toBe(false);
  if (!result.ok) expect(result.field).toBe(field);
}

// Faults that every attempt, wherever it travels, is refused for; `at` is relative to it.
const ATTEMPT_CASES: Case[] = [
  ['id', GONE, 'id'],
  ['id', 42, 'id'],
  ['id', '', 'id'],
  ['id', 'abc\ud800', 'id'],
  ['id', 'line\nbreak', 'id'],
  ['id', 'x'.repeat(129), 'id'],
  ['status', 'waiting', 'status'],
  ['status', null, 'status'],
  ['started_at', 'yesterday', 'started_at'],
  ['candidate_name', 7, 'candidate_name'],
  ['candidate_name', null, 'candidate_name'],
  ['candidate_name', 'n'.repeat(301), 'candidate_name'],
  ['room', GONE, 'room'],
  ['room', null, 'room'],
  ['room.code', 'KL-48', 'room.code'],
  ['room.title', { text: 'x' }, 'room.title'],
  ['room.test', GONE, 'room.test'],
  ['room.test.variant', 'ielts', 'room.test.variant'],
  ['room.state', 'paused', 'room.state'],
  ['room.opens_at', '9999-01-01T00:00:00Z', 'room.opens_at'],
  ['room.closes_at', iso(Date.UTC(2000, 0, 2)), 'room.closes_at'],
  ['room.sections', [], 'room.sections'],
  ['room.sections.0.section', 'speaking', 'room.sections[0].section'],
  ['room.sections.1.section', 'listening', 'room.sections[1].section'],
  ['room.sections.0.minutes', 1e9, 'room.sections[0].minutes'],
  ['room.sections.0.questions', 2.5, 'room.sections[0].questions'],
  ['room.listening_policy', GONE, 'room.listening_policy'],
  ['room.listening_policy.pause_allowed', 'yes', 'room.listening_policy.pause_allowed'],
  ['room.release', 'never', 'room.release'],
  ['sections', GONE, 'sections'],
  ['sections', {}, 'sections'],
  ['sections', Array.from({ length: 4 }, () => ({})), 'sections'],
  ['sections.0.section', 'speaking', 'sections[0].section'],
  ['sections.0.state', 'paused', 'sections[0].state'],
  ['sections.0.answered', -1, 'sections[0].answered'],
  ['sections.0.seq', 1.5, 'sections[0].seq'],
  ['sections.0.seconds_left', 86_401, 'sections[0].seconds_left'],
  ['sections.0.seconds_left', '600', 'sections[0].seconds_left'],
  // A running section's clock far from now: the year 9999 and 1970 (refused as times at all),
  // and a real time two days off.
  ['sections.0.deadline', '9999-12-31T23:59:59Z', 'sections[0].deadline'],
  ['sections.0.deadline', '1970-01-01T00:00:00Z', 'sections[0].deadline'],
  ['sections.0.deadline', iso(FIXTURE_NOW + 48 * HOUR), 'sections[0].deadline'],
  ['sections.0.deadline', iso(FIXTURE_NOW - 48 * HOUR), 'sections[0].deadline'],
  ['results', 'none', 'results'],
];

// Results of a finished attempt.
const RESULT_CASES: Case[] = [
  ['results.overall.band', 6.3, 'results.overall.band'],
  ['results.overall.band', 10, 'results.overall.band'],
  ['results.listening.raw', 41_000, 'results.listening.raw'],
  ['results.listening.questions', {}, 'results.listening.questions'],
  ['results.listening.questions.0.correct', 'yes', 'results.listening.questions[0].correct'],
  ['results.reading.questions.2.number', -4, 'results.reading.questions[2].number'],
  ['results.writing.pending', 'no', 'results.writing.pending'],
  ['results.writing.task1.status', 'graded', 'results.writing.task1.status'],
  ['results.writing.task2.band', 64, 'results.writing.task2.band'],
  ['results.writing.task2.result', 'great', 'results.writing.task2.result'],
  ['results.writing.task2.result', deepValue(20), 'results.writing.task2.result'],
  ['results.writing.task2.error_code', 'Not A Code', 'results.writing.task2.error_code'],
];

describe('the attempt record', () => {
  it('takes a running attempt and a finished one with every result', () => {
    const running = checkAttempt(goodAttempt(), clock);
    expect(running).toEqual({ ok: true, value: goodAttempt() });
    const finished = checkAttempt(fullAttempt(), clock);
    expect(finished).toEqual({ ok: true, value: fullAttempt() });
  });

  it.each(ATTEMPT_CASES)('refuses %s = %j at %s', (at, replacement, field) => {
    expectRefused(checkAttempt(spoil(goodAttempt(), at, replacement), clock), field);
  });

  it.each(RESULT_CASES)('refuses %s = %j at %s', (at, replacement, field) => {
    expectRefused(checkAttempt(spoil(fullAttempt(), at, replacement), clock), field);
  });

  it('drops members the protocol does not name, at every level', () => {
    const extra = spoil(
      spoil(spoil(goodAttempt(), 'teacher_note', 'x'.repeat(1000)), 'room.colour', 'red'),
      'sections.1.hint',
      { deep: [1, 2, 3] },
    );
    expect(checkAttempt(extra, clock)).toEqual({ ok: true, value: goodAttempt() });
  });

  it('reads optional members as absent when null, and a missing answered count as 0', () => {
    const loose = spoil(spoil(goodAttempt(), 'results', null), 'sections.1.answered', GONE);
    expect(checkAttempt(loose, clock)).toEqual({ ok: true, value: goodAttempt() });
  });

  it('judges a stored attempt without the clock: a section that ran long ago is fine', () => {
    const old = spoil(goodAttempt(), 'sections.0.deadline', iso(FIXTURE_NOW - 90 * 24 * HOUR));
    expect(checkAttempt(old, {}).ok).toBe(true);
    expect(checkAttempt(old, clock).ok).toBe(false);
  });

  it('refuses a 10,000-deep value and a flood of sections without recursing into them', () => {
    expectRefused(checkAttempt(spoil(goodAttempt(), 'room', deepValue(10_000)), clock), '');
    expectRefused(checkAttempt(deepValue(100_000), clock), '');
    expectRefused(checkSectionSubmit(floodedHandIn(100_000), clock), '');
    expectRefused(checkSectionSubmit(floodedHandIn(4), clock), 'attempt.sections');
  });
});

describe('one check per endpoint', () => {
  it('room lookup: the room, the attempt or none, whether and why not joining', () => {
    const good = checkRoomLookup(goodLookup(), clock);
    expect(good.ok && good.value.attempt?.id).toBe(goodAttempt().id);
    const none = checkRoomLookup(spoil(goodLookup(), 'attempt', null), clock);
    expect(none.ok && none.value.attempt).toBe(null);
    const cases: Case[] = [
      ['room', GONE, 'room'],
      ['room.sections', Array.from({ length: 100_000 }, () => ({})), ''],
      ['room.sections', Array.from({ length: 4 }, () => ({})), 'room.sections'],
      ['can_join', 'true', 'can_join'],
      ['can_join', GONE, 'can_join'],
      ['reason', 42, 'reason'],
      ['attempt.candidate_name', 12, 'attempt.candidate_name'],
    ];
    for (const [at, replacement, field] of cases)
      expectRefused(checkRoomLookup(spoil(goodLookup(), at, replacement), clock), field);
    expectRefused(checkRoomLookup([goodLookup()], clock), '');
  });

  it('join and the hand-ins: an attempt under `attempt`', () => {
    expect(checkJoin({ attempt: goodAttempt() }, clock).ok).toBe(true);
    expectRefused(checkJoin(goodAttempt(), clock), 'attempt');
    expectRefused(
      checkJoin({ attempt: { ...goodAttempt(), status: 'joined' } }, clock),
      'attempt.status',
    );
  });

  it('attempts list: a list or its `results`, each checked', () => {
    expect(checkAttemptList({ results: [goodAttempt(), fullAttempt()] }).ok).toBe(true);
    expect(checkAttemptList([]).ok).toBe(true);
    expectRefused(checkAttemptList({ results: [goodAttempt(), { id: 1 }] }), 'results[1].id');
    expectRefused(checkAttemptList({ items: [] }), 'results');
    expectRefused(
      checkAttemptList({ results: Array.from({ length: 501 }, goodAttempt) }),
      'results',
    );
  });

  it('package: the attempt, the running sections with content and media, the answers', () => {
    const good = checkPackage(goodPackage(), clock);
    expect(good.ok).toBe(true);
    if (good.ok) {
      expect(good.value.sections[0]?.media['part1.ogg']?.content_type).toBe('audio/ogg');
      expect(good.value.answers.listening).toEqual({ '1': 'river', '2': 'B' });
    }
    const cases: Case[] = [
      ['sections', GONE, 'sections'],
      ['sections.0.section', 'speaking', 'sections[0].section'],
      ['sections.0.content', GONE, 'sections[0].content'],
      ['sections.0.content', deepValue(10_000), ''],
      ['sections.0.content', deepValue(20), 'sections[0].content'],
      ['sections.0.content.parts', [], 'sections[0].content.parts'],
      ['sections.0.content.parts.0.groups', 'none', 'sections[0].content.parts[0].groups'],
      ['sections.0.media', [], 'sections[0].media'],
      [
        'sections.0.media',
        Object.fromEntries(Array.from({ length: 65 }, (_, i) => [`p${i}.ogg`, {}])),
        'sections[0].media',
      ],
      ['sections.0.media_expires_in', -5, 'sections[0].media_expires_in'],
      ['sections.0.listening_policy', 'open', 'sections[0].listening_policy'],
      ['answers.listening', ['river'], 'answers.listening'],
      ['answers.listening.1', 7, 'answers.listening.1'],
      ['answers.speaking', {}, 'answers'],
      ['attempt', GONE, 'attempt'],
    ];
    for (const [at, replacement, field] of cases) {
      expectRefused(checkPackage(spoil(goodPackage(), at, replacement), clock), field);
    }
  });

  it('takes every section of both built-in tests as content', () => {
    for (const test of [academic, general]) {
      for (const section of SECTION_KEYS) {
        const content = section === 'writing' ? test[section] : withoutAnswers(test[section]!);
        const start = { ...goodStart(), package: { section, content, media: {} } };
        expect(checkSectionStart(start, section, clock).ok).toBe(true);
      }
    }
  });

  it.each([
    ['https://user:secret@centre.example/media/part1.ogg'],
    ['https://user@centre.example/media/part1.ogg'],
    ['http://centre.example/media/part1.ogg'],
    ['file:///etc/passwd'],
    ['javascript:alert(1)'],
    ['not an address'],
  ])('refuses the media link %s', (url) => {
    const spoilt = spoil(goodPackage(), 'sections.0.media', {
      'part1.ogg': { url, content_type: 'audio/ogg' },
    });
    expectRefused(checkPackage(spoilt, clock), 'sections[0].media.part1.ogg.url');
  });

  it('takes a loopback media link over plain http and refuses a file name that climbs', () => {
    const local = spoil(goodPackage(), 'sections.0.media', {
      'part1.ogg': { url: 'http://127.0.0.1:8123/m/part1.ogg', content_type: '' },
    });
    expect(checkPackage(local, clock).ok).toBe(true);
    const climbing = spoil(goodPackage(), 'sections.0.media', {
      '../part1.ogg': { url: 'https://centre.example/m', content_type: '' },
    });
    expectRefused(checkPackage(climbing, clock), 'sections[0].media');
  });

  it('section start: the attempt and the package of the section asked for', () => {
    expect(checkSectionStart(goodStart(), 'listening', clock).ok).toBe(true);
    expectRefused(checkSectionStart(goodStart(), 'reading', clock), 'package.section');
    expectRefused(
      checkSectionStart(spoil(goodStart(), 'package', GONE), 'listening', clock),
      'package',
    );
    expectRefused(
      checkSectionStart(spoil(goodStart(), 'package.content', null), 'listening', clock),
      'package.content',
    );
  });

  it('answers upload: seq, stored and the late outcome', () => {
    expect(checkSaveAnswers({ seq: 4, stored: true })).toEqual({
      ok: true,
      value: { seq: 4, stored: true },
    });
    const late = checkSaveAnswers({ seq: 9, stored: true, late: { accepted: ['3'], refused: [] } });
    expect(late.ok && late.value.late).toEqual({ accepted: ['3'], refused: [] });
    const cases: [unknown, string][] = [
      [{ stored: true }, 'seq'],
      [{ seq: '4', stored: true }, 'seq'],
      [{ seq: 4 }, 'stored'],
      [{ seq: 4, stored: 1 }, 'stored'],
      [{ seq: 4, stored: true, late: [] }, 'late'],
      [{ seq: 4, stored: true, late: { accepted: ['x'], refused: [] } }, 'late.accepted[0]'],
      [
        { seq: 4, stored: true, late: { accepted: [], refused: Array(201).fill('1') } },
        'late.refused',
      ],
      [null, ''],
    ];
    for (const [value, field] of cases) expectRefused(checkSaveAnswers(value), field);
  });

  it('a refused upload: its list of refused questions, or none', () => {
    expect(checkRefusedList({ refused: ['2', '10'] })).toEqual({ ok: true, value: ['2', '10'] });
    expect(checkRefusedList(undefined)).toEqual({ ok: true, value: null });
    expect(checkRefusedList({ section: ['closed'] })).toEqual({ ok: true, value: null });
    expectRefused(checkRefusedList({ refused: 'all' }), 'errors.refused');
    expectRefused(checkRefusedList({ refused: [3] }), 'errors.refused[0]');
  });

  it('assessment created: a plain id', () => {
    expect(checkAssessmentCreated({ id: 'a1', status: 'queued' })).toEqual({
      ok: true,
      value: { id: 'a1' },
    });
    expectRefused(checkAssessmentCreated({}), 'id');
    expectRefused(checkAssessmentCreated({ id: '\ud800' }), 'id');
  });

  it('assessment status: a finished one needs a document with a usable band', () => {
    const doc = fullAttempt() as { results: { writing: { task2: { result: unknown } } } };
    const result = doc.results.writing.task2.result;
    const now = FIXTURE_NOW;
    expect(checkAssessmentStatus({ status: 'done', result }, now).ok).toBe(true);
    expect(checkAssessmentStatus({ status: 'running', result: null }, now).ok).toBe(true);
    expect(checkAssessmentStatus({ status: 'failed', error_code: 'refused' }, now).ok).toBe(true);
    const cefr = { overall: { level: 'B2', score: 64, scale: 'cefr' } };
    expect(checkAssessmentStatus({ status: 'done', result: cefr }, now).ok).toBe(true);
    const cases: [unknown, string][] = [
      [{ status: 'done' }, 'result'],
      [{ status: 'done', result: 'fine' }, 'result'],
      [{ status: 'done', result: { overall: { band: 'seven' } } }, 'result.overall'],
      [{ status: 'done', result: { overall: { band: 11 } } }, 'result.overall'],
      [{ status: 'done', result: { overall: { score: 6.2 } } }, 'result.overall'],
      [{ status: 'done', result: deepValue(10_000) }, ''],
      [{ status: 42 }, 'status'],
      [{ status: 'failed', error_code: { code: 'x' } }, 'error_code'],
    ];
    for (const [value, field] of cases) expectRefused(checkAssessmentStatus(value, now), field);
  });

  it('assessment list: a list, or its results or items', () => {
    const item = { id: 'a1', status: 'done', task: 'task2' };
    expect(checkAssessmentList({ results: [item] })).toEqual({ ok: true, value: [item] });
    expect(checkAssessmentList({ items: [item] })).toEqual({ ok: true, value: [item] });
    expect(checkAssessmentList({})).toEqual({ ok: true, value: [] });
    expectRefused(checkAssessmentList([{ id: 3 }, 'done']), '[1]');
    expectRefused(checkAssessmentList({ items: Array(501).fill({}) }), 'items');
  });
});
