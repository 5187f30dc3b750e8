import { describe, expect, test } from 'vitest';
import { practiceTest } from './builtin/catalogue';
import { answerKey } from '../../domain/package/answerKey';
import { type SectionKey, type TestPackage } from '../../domain/package/types';
import { en } from '../i18n/catalogues/en';
import { practice } from '../library/fixtures';
import type { SectionClock, SectionWork } from '../library/types';
import { sectionBand } from '../../domain/scoring/bands';
import { acceptedForms } from '../../domain/scoring/marking';
import {
  answeredCount,
  examinerPrompt,
  newPracticeAttempt,
  newSectionClock,
  nextPracticeSection,
  practiceSittingRows,
  practiceTotalMinutes,
  totalTimeText,
  withSectionHandedIn,
  writingTaskRecords,
} from './rules';

const entry = practiceTest('academic-1');
if (!entry) throw new Error('the built-in test is missing');
const outline = entry.outline;
const texts = en.common;
const NOW = 1_750_000_000_000;

const started = (at = NOW - 1000): SectionClock => ({ startedAt: at, deadline: null });
const handedIn = (at = NOW - 500): SectionClock => ({ ...started(), submittedAt: at });
const work = (answers: Record<string, string>): SectionWork => ({
  answers,
  flags: [],
  highlights: {},
});

describe('total time', () => {
  test.each<[string, SectionKey[], string]>([
    ['full test', ['listening', 'reading', 'writing'], '2 h 24 min'],
    ['Listening alone (review minutes added)', ['listening'], '24 min'],
    ['Reading alone keeps the zero minutes', ['reading'], '1 h 0 min'],
    ['Reading and Writing', ['reading', 'writing'], '2 h 0 min'],
    ['nothing chosen', [], '0 min'],
  ])('%s', (_, sections, text) => {
    expect(totalTimeText(practiceTotalMinutes(outline, sections), texts)).toBe(text);
  });

  test.each<[number, string]>([
    [59, '59 min'],
    [60, '1 h 0 min'],
    [61, '1 h 1 min'],
    [-5, '0 min'],
    [90.9, '1 h 30 min'],
  ])('%d minutes read %s', (minutes, text) => {
    expect(totalTimeText(minutes, texts)).toBe(text);
  });
});

describe('a new attempt', () => {
  test('carries the test and the choices, starts with nothing done, and owns its section list', () => {
    const sections: SectionKey[] = ['reading', 'writing'];
    const attempt = newPracticeAttempt({
      id: 'a1',
      test: entry,
      sections,
      conditions: 'exam',
      candidate: 'Dilnoza',
      feedbackLanguage: 'ru',
      now: NOW,
    });
    sections.push('listening');
    expect(attempt).toEqual({
      id: 'a1',
      testId: 'academic-1',
      testTitle: entry.title,
      variant: 'academic',
      sections: ['reading', 'writing'],
      conditions: 'exam',
      candidate: 'Dilnoza',
      createdAt: NOW,
      updatedAt: NOW,
      status: 'in_progress',
      clocks: {},
      work: {},
      scores: {},
      writing: {},
      feedbackLanguage: 'ru',
    });
    expect(nextPracticeSection(attempt)).toBe('reading');
  });
});

describe('next section', () => {
  test.each<[string, Partial<Record<SectionKey, SectionClock>>, SectionKey | null]>([
    ['nothing opened', {}, 'listening'],
    ['Listening in progress', { listening: started() }, 'listening'],
    ['Listening handed in', { listening: handedIn() }, 'reading'],
    ['Reading handed in out of order', { reading: handedIn() }, 'listening'],
    ['all handed in', { listening: handedIn(), reading: handedIn(), writing: handedIn() }, null],
  ])('%s', (_, clocks, next) => {
    expect(nextPracticeSection(practice({ clocks }))).toBe(next);
  });

  test('a single-section attempt ignores clocks of sections it did not choose', () => {
    const attempt = practice({ sections: ['reading'], clocks: { listening: started() } });
    expect(nextPracticeSection(attempt)).toBe('reading');
    expect(
      nextPracticeSection({ ...attempt, clocks: { listening: started(), reading: handedIn() } }),
    ).toBeNull();
  });
});

describe('sitting rows', () => {
  test('states, shown minutes and answered counts per chosen section, in order', () => {
    const attempt = practice({
      clocks: { listening: handedIn(), reading: started() },
      work: {
        listening: work({ '1': 'Thornbury', '2': '', '3': '   ', '4': ' chain ' }),
        reading: work({ '1': 'A', '2': '\u00a0', '14': 'TRUE' }),
      },
    });
    expect(practiceSittingRows(attempt, outline)).toEqual([
      { section: 'listening', state: 'submitted', minutes: 24, answered: 2 },
      { section: 'reading', state: 'in_progress', minutes: 60, answered: 2 },
      { section: 'writing', state: 'not_started', minutes: 60, answered: 0 },
    ]);
  });

  test('a relaxed Listening practice has one row', () => {
    const rows = practiceSittingRows(
      practice({ sections: ['listening'], conditions: 'relaxed' }),
      outline,
    );
    expect(rows).toEqual([
      { section: 'listening', state: 'not_started', minutes: 24, answered: 0 },
    ]);
  });

  test('damaged stored answers count nothing', () => {
    const broken = { answers: { '1': 7, '2': null, '3': 'x' } } as unknown as SectionWork;
    expect(answeredCount(broken)).toBe(1);
    expect(answeredCount(undefined)).toBe(0);
    expect(answeredCount({} as SectionWork)).toBe(0);
  });
});

describe('section clock', () => {
  test.each<[SectionKey, 'exam' | 'relaxed', number | null]>([
    ['listening', 'exam', 24 * 60_000],
    ['reading', 'exam', 60 * 60_000],
    ['writing', 'exam', 60 * 60_000],
    ['listening', 'relaxed', null],
    ['reading', 'relaxed', null],
  ])('%s under %s conditions', async (section, conditions, limit) => {
    const pack = await entry.load();
    const clock = newSectionClock(conditions, pack[section], section, NOW);
    expect(clock).toEqual({
      startedAt: NOW,
      deadline: limit === null ? null : NOW + limit,
      pausedMs: 0,
      pausedAt: null,
    });
  });

  test('missing content falls back to the default minutes', () => {
    expect(newSectionClock('exam', undefined, 'listening', NOW).deadline).toBe(NOW + 32 * 60_000);
  });
});

describe('Writing task records', () => {
  const tasks = {
    minutes: 60,
    tasks: [
      { number: 1, kind: 'task1' as const, prompt: 'Describe the chart.', chart_data: ' Bars. ' },
      { number: 2, kind: 'task2' as const, prompt: 'Discuss both views.' },
    ],
  };
  const words = (n: number): string => Array.from({ length: n }, (_, i) => `word${i}`).join(' ');
  const noCentre = { centre: false, now: NOW, newRef: () => 'ref' };

  test.each<[string, string | undefined, string, number | null]>([
    ['no answer', undefined, 'empty', 0],
    ['only spaces', '  \n ', 'empty', 0],
    ['punctuation only', ' — , % ', 'empty', 0],
    ['one word', 'Hello', 'too_short', 1],
    ['29 words', words(29), 'too_short', 1],
    ['30 words', words(30), 'not_assessed', null],
  ])('%s without a centre', (_, answer, status, band) => {
    const records = writingTaskRecords(
      tasks,
      work(answer === undefined ? {} : { '2': answer }),
      noCentre,
    );
    expect(records.task2?.status).toBe(status);
    expect(records.task2?.band).toBe(band);
    expect(records.task2?.text).toBe((answer ?? '').trim());
    expect(records.task2?.clientRef).toBeUndefined();
  });

  test('with a centre an assessable task waits for assessment with its own reference', () => {
    let n = 0;
    const records = writingTaskRecords(tasks, work({ '1': words(40), '2': words(3) }), {
      centre: true,
      now: NOW,
      newRef: () => `ref-${++n}`,
    });
    expect(records.task1).toMatchObject({
      status: 'pending',
      band: null,
      clientRef: 'ref-1',
      startedAt: NOW,
      words: 40,
    });
    expect(records.task2).toMatchObject({ status: 'too_short', band: 1, words: 3 });
    expect(records.task2?.clientRef).toBeUndefined();
  });

  test('the chart description is appended to the prompt for the examiner', () => {
    const records = writingTaskRecords(tasks, work({}), noCentre);
    expect(records.task1?.prompt).toBe(
      'Describe the chart.\n\n[The chart, described for the examiner: Bars.]',
    );
    expect(records.task2?.prompt).toBe('Discuss both views.');
    expect(examinerPrompt({ prompt: 'P', chart_data: '   ' })).toBe('P');
  });
});

describe('handing a section in', () => {
  let pack: TestPackage;
  const start = { centre: false, now: NOW, newRef: () => 'ref' };

  test('Listening is marked against the key and banded, the attempt stays in progress', async () => {
    pack = await entry.load();
    const key = answerKey('listening', pack.listening);
    // The first ten questions answered from the key, two more answered wrongly.
    const answers: Record<string, string> = {};
    for (const item of key.slice(0, 10))
      answers[String(item.number)] = [...acceptedForms(item.accepted[0] ?? '')][0] ?? '';
    answers['11'] = 'zzz';
    answers['12'] = '';
    const attempt = practice({
      clocks: { listening: { startedAt: NOW - 60_000, deadline: NOW + 60_000 } },
      work: { listening: work(answers) },
    });
    const after = withSectionHandedIn(attempt, 'listening', pack, start);
    expect(after.clocks.listening).toEqual({
      startedAt: NOW - 60_000,
      deadline: NOW + 60_000,
      submittedAt: NOW,
    });
    expect(after.scores.listening?.total).toBe(key.length);
    expect(after.scores.listening?.raw).toBe(10);
    expect(after.scores.listening?.band).toBe(sectionBand('listening', 'academic', 10, key.length));
    expect(after.scores.listening?.questions.filter((q) => q.correct)).toHaveLength(10);
    expect(after.status).toBe('in_progress');
    expect(attempt.clocks.listening?.submittedAt).toBeUndefined();
  });

  test('a never-opened Reading counts as empty with a fresh clock', async () => {
    pack = await entry.load();
    const after = withSectionHandedIn(practice(), 'reading', pack, start);
    expect(after.clocks.reading).toEqual({ startedAt: NOW, deadline: null, submittedAt: NOW });
    expect(after.scores.reading).toMatchObject({
      raw: 0,
      total: 40,
      band: sectionBand('reading', 'academic', 0, 40),
    });
  });

  test('the last chosen section finishes the attempt; Writing gets its records, no score', async () => {
    pack = await entry.load();
    const attempt = practice({
      clocks: { listening: handedIn(), reading: handedIn() },
      work: { writing: work({ '1': 'Too short.' }) },
    });
    const after = withSectionHandedIn(attempt, 'writing', pack, start);
    expect(after.status).toBe('submitted');
    expect(after.scores).toEqual({});
    expect(after.writing.task1).toMatchObject({ status: 'too_short', band: 1, text: 'Too short.' });
    expect(after.writing.task2).toMatchObject({ status: 'empty', band: 0 });
    expect(after.writing.task1?.prompt).toContain('[The chart, described for the examiner: ');
  });

  test('a single-section attempt is finished by its one section', async () => {
    pack = await entry.load();
    const after = withSectionHandedIn(practice({ sections: ['reading'] }), 'reading', pack, start);
    expect(after.status).toBe('submitted');
  });
});
