// Well-formed centre answers, as the reference centre sends them, for the protocol's tests and
// benchmarks. Each call gives a fresh copy that a test may spoil.

import { testPackage } from '../content/academic-1/package';
import { withoutAnswers } from '../package/views';
import type { SectionKey } from '../package/types';

/** 10:00 UTC on a test day: the clock the fixtures are written against. */
export const FIXTURE_NOW = Date.UTC(2030, 4, 14, 10, 0, 0);
const iso = (ms: number) => new Date(ms).toISOString();

export function goodRoom(): Record<string, unknown> {
  return {
    code: 'KL-4827',
    title: 'Group B',
    test: { title: 'Academic Practice Test 1', variant: 'academic' },
    state: 'open',
    opens_at: iso(FIXTURE_NOW - 3_600_000),
    closes_at: iso(FIXTURE_NOW + 6 * 3_600_000),
    sections: [
      { section: 'listening', minutes: 30, review_minutes: 2, questions: 40 },
      { section: 'reading', minutes: 60, review_minutes: 0, questions: 40 },
      { section: 'writing', minutes: 60, review_minutes: 0, questions: 2 },
    ],
    listening_policy: { pause_allowed: false, replay_allowed: false },
    release: 'on_submit',
  };
}

/** An attempt with Listening running (10 minutes left), the rest not started. */
export function goodAttempt(): Record<string, unknown> {
  return {
    id: '5f0c8a52-1f6e-4f7e-9a55-3c3f2c1d9e01',
    status: 'in_progress',
    started_at: iso(FIXTURE_NOW - 1_800_000),
    candidate_name: 'Dilnoza Karimova',
    room: goodRoom(),
    sections: [
      {
        section: 'listening',
        state: 'in_progress',
        minutes: 30,
        review_minutes: 2,
        answered: 12,
        started_at: iso(FIXTURE_NOW - 1_320_000),
        deadline: iso(FIXTURE_NOW + 600_000),
        seconds_left: 600,
        seq: 14,
      },
      { section: 'reading', state: 'not_started', minutes: 60, review_minutes: 0, answered: 0 },
      { section: 'writing', state: 'not_started', minutes: 60, review_minutes: 0, answered: 0 },
    ],
  };
}

function marked(count: number) {
  return Array.from({ length: count }, (_, i) => ({
    number: i + 1,
    answer: i % 3 === 0 ? null : 'river',
    correct: i % 2 === 0,
    accepted: ['river', 'the river'],
  }));
}

/** A completed attempt with every result released: the largest attempt a room gives. */
export function fullAttempt(): Record<string, unknown> {
  const attempt = goodAttempt();
  const doc = {
    exam: 'ielts_academic',
    task: 'task2',
    overall: { score: 6.5, band: 6.5, scale: 'ielts_band', label: 'Competent', summary: 'Clear.' },
    criteria: [{ key: 'task_response', name: 'Task response', score: 6, max: 9, summary: 'Ok.' }],
    issues: [{ quote: 'go', type: 'grammar', severity: 'major', suggestion: 'went' }],
    created_at: iso(FIXTURE_NOW),
  };
  return {
    ...attempt,
    status: 'completed',
    sections: (attempt.sections as Record<string, unknown>[]).map((s) => ({
      section: s.section,
      state: 'submitted',
      minutes: s.minutes,
      review_minutes: s.review_minutes,
      answered: 38,
      started_at: iso(FIXTURE_NOW - 7_200_000),
      deadline: iso(FIXTURE_NOW - 3_600_000),
      seq: 40,
    })),
    results: {
      overall: { band: 6.5 },
      listening: { band: 7, raw: 31, total: 40, questions: marked(40) },
      reading: { band: 6, raw: 26, total: 40, questions: marked(40) },
      writing: {
        band: 6,
        pending: false,
        task1: { status: 'done', band: 6, result: { ...doc, task: 'task1' }, error_code: null },
        task2: { status: 'done', band: 6.5, result: doc, error_code: null },
      },
    },
  };
}

export function goodLookup(): Record<string, unknown> {
  return { room: goodRoom(), attempt: goodAttempt(), can_join: true, reason: null };
}

export function goodSectionPackage(section: SectionKey = 'listening'): Record<string, unknown> {
  const content = testPackage[section]!;
  return {
    section,
    content: section === 'writing' ? content : withoutAnswers(content),
    media:
      section === 'listening'
        ? {
            'part1.ogg': {
              url: 'https://centre.example/media/5f0c/listening/part1.ogg?sig=ab12',
              content_type: 'audio/ogg',
            },
          }
        : {},
    media_expires_in: 3600,
    ...(section === 'listening'
      ? { listening_policy: { pause_allowed: false, replay_allowed: true } }
      : {}),
  };
}

export function goodPackage(): Record<string, unknown> {
  return {
    attempt: goodAttempt(),
    sections: [goodSectionPackage('listening')],
    answers: { listening: { '1': 'river', '2': 'B' } },
  };
}

export function goodStart(): Record<string, unknown> {
  return { attempt: goodAttempt(), package: goodSectionPackage('listening') };
}

/**
 * Nests `leaf` `depth` levels deep in single-member objects, without recursion; JSON.parse builds
 * the same from a hostile answer.
 */
export function deepValue(depth: number, leaf: unknown = 1): unknown {
  let value: unknown = leaf;
  for (let i = 0; i < depth; i += 1) value = { a: value };
  return value;
}

/** A hand-in answer whose attempt lists `count` sections: a hostile centre's. */
export function floodedHandIn(count: number): Record<string, unknown> {
  const attempt = goodAttempt();
  const section = (attempt.sections as unknown[])[1];
  return { attempt: { ...attempt, sections: Array.from({ length: count }, () => section) } };
}
