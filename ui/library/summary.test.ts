import { describe, expect, test } from 'vitest';
import type { ResultWriting } from '../../domain/protocol/attempt';
import { practice, results, roomAttempt, roomRecord, score, work } from './fixtures';
import { allSummaries, practiceSummary, roomSummary } from './summary';
import type { PracticeAttempt, RoomRecord, WritingTaskRecord } from './types';

const task = (status: WritingTaskRecord['status'], band: number | null): WritingTaskRecord => ({
  words: 250,
  prompt: 'Some people think…',
  text: 'An essay.',
  status,
  band,
});

describe('practice summary', () => {
  const submitted = (over: Partial<PracticeAttempt> = {}) =>
    practice({
      status: 'submitted',
      scores: { listening: score(30, 7), reading: score(27, 6.5) },
      writing: { task1: task('done', 6), task2: task('done', 7) },
      ...over,
    });

  test('carries the attempt facts and one entry per chosen section', () => {
    const s = practiceSummary(submitted());
    expect(s).toMatchObject({
      kind: 'practice',
      title: 'Academic Practice Test 1',
      conditions: 'exam',
      variant: 'academic',
      candidate: 'Dilnoza Karimova',
      date: 1_700_000_000_000,
      state: 'done',
    });
    expect(s.sections.map((e) => [e.section, e.band])).toEqual([
      ['listening', 7],
      ['reading', 6.5],
      ['writing', 6.5],
    ]);
    expect(s.sections[0]).toMatchObject({ raw: 30, total: 40 });
    expect(s.sections[0]?.questions).toHaveLength(40);
    expect(s.sections[2]).not.toHaveProperty('raw');
    // (7 + 6.5 + 6.5) / 3 = 6.67
    expect(s.overall).toBe(6.5);
  });

  test.each([
    ['both tasks banded', { task1: task('done', 6), task2: task('done', 7) }, 6.5],
    ['an empty task counts with band 0', { task1: task('empty', 0), task2: task('done', 7) }, 4.5],
    ['only Task 2 recorded', { task2: task('done', 6.5) }, 6.5],
    ['a task still assessing', { task1: task('assessing', null), task2: task('done', 7) }, null],
    ['a failed task', { task1: task('done', 6), task2: task('failed', null) }, null],
    [
      'not assessed without a centre',
      { task1: task('not_assessed', null), task2: task('too_short', 1) },
      null,
    ],
    ['no task records yet', {}, null],
  ])('Writing band: %s', (_n, writing, band) => {
    const s = practiceSummary(submitted({ writing }));
    expect(s.sections.find((e) => e.section === 'writing')?.band).toBe(band);
  });

  test.each([
    ['in progress', 'in_progress', { task1: task('pending', null) }, 'in_progress'],
    [
      'a pending task',
      'submitted',
      { task1: task('pending', null), task2: task('done', 6) },
      'partial',
    ],
    ['an assessing task', 'submitted', { task2: task('assessing', null) }, 'partial'],
    ['a failed task is final', 'submitted', { task1: task('failed', null) }, 'done'],
    ['every task done', 'submitted', { task1: task('done', 6) }, 'done'],
  ] as const)('state: %s', (_n, status, writing, state) => {
    expect(practiceSummary(submitted({ status, writing })).state).toBe(state);
  });

  test.each([
    ['in progress has none', { status: 'in_progress' as const }, null],
    ['Reading not scored yet', { scores: { listening: score(30, 7) } }, null],
    ['Writing band missing', { writing: { task1: task('pending', null) } }, null],
    ['a single section is its own band', { sections: ['reading' as const] }, 6.5],
  ])('overall band: %s', (_n, over, overall) => {
    expect(practiceSummary(submitted(over)).overall).toBe(overall);
  });

  test('a section without a score has every part unknown', () => {
    const s = practiceSummary(practice({ sections: ['listening'] }));
    expect(s.sections).toEqual([
      { section: 'listening', band: null, raw: null, total: null, questions: null },
    ]);
  });

  test('Writing entries come task1 then task2 with their fields', () => {
    const writing = {
      task2: { ...task('failed', null), error: 'network' },
      task1: { ...task('done', 6), result: { overall: { band: 6 } } as never },
    };
    expect(practiceSummary(submitted({ writing })).writing).toEqual([
      {
        number: 1,
        status: 'done',
        band: 6,
        result: { overall: { band: 6 } },
        text: 'An essay.',
        prompt: 'Some people think…',
        words: 250,
        error: null,
      },
      {
        number: 2,
        status: 'failed',
        band: null,
        result: null,
        text: 'An essay.',
        prompt: 'Some people think…',
        words: 250,
        error: 'network',
      },
    ]);
  });

  test('a record from a damaged file still gives a summary', () => {
    const bare = { id: 'bare', status: 'submitted', sections: 'listening', writing: null } as never;
    expect(practiceSummary(bare)).toMatchObject({
      id: 'bare',
      sections: [],
      writing: [],
      overall: null,
      state: 'done',
    });
  });
});

describe('room summary', () => {
  const pendingWriting: ResultWriting = { ...results().writing!, pending: true };

  test('without results: sections without bands, waiting once submitted', () => {
    const s = roomSummary(roomRecord({ attempt: roomAttempt({ status: 'submitted' }) }));
    expect(s).toMatchObject({
      kind: 'room',
      id: 'att-4827-001',
      title: 'Academic Mock 3',
      code: 'KL-4827',
      variant: 'academic',
      candidate: 'Timur Rashidov',
      date: Date.parse('2026-03-02T09:00:00Z'),
      state: 'waiting',
      overall: null,
      writing: [],
      release: 'on_submit',
      closesAt: '2026-03-02T13:00:00Z',
    });
    expect(s.sections).toEqual([
      { section: 'listening', band: null, raw: null, total: null, questions: null },
      { section: 'reading', band: null, raw: null, total: null, questions: null },
      { section: 'writing', band: null },
    ]);
    expect(s).not.toHaveProperty('conditions');
  });

  test.each([
    ['in progress, even with results', 'in_progress', results(), 'in_progress'],
    ['submitted without results', 'submitted', undefined, 'waiting'],
    ['submitted with results', 'submitted', results(), 'partial'],
    [
      'final status with Writing pending',
      'graded',
      results({ writing: pendingWriting }),
      'partial',
    ],
    ['final status, all released', 'graded', results(), 'done'],
    ['final status without results', 'graded', undefined, 'waiting'],
  ])('state: %s', (_n, status, res, state) => {
    expect(roomSummary(roomRecord({ attempt: roomAttempt({ status, results: res }) })).state).toBe(
      state,
    );
  });

  test('bands and scores come from the released results', () => {
    const s = roomSummary(
      roomRecord({ attempt: roomAttempt({ status: 'graded', results: results() }) }),
    );
    expect(s.overall).toBe(6.5);
    expect(s.sections.map((e) => [e.section, e.band, e.raw ?? null, e.total ?? null])).toEqual([
      ['listening', 7, 30, 40],
      ['reading', 6.5, 27, 40],
      ['writing', 6, null, null],
    ]);
  });

  test('sections follow the room, and missing parts of the results are unknown', () => {
    const attempt = roomAttempt({
      status: 'graded',
      room: {
        ...roomAttempt().room,
        sections: [{ section: 'reading', minutes: 60, review_minutes: 0, questions: 40 }],
      },
      results: { overall: { band: null } },
    });
    const s = roomSummary(roomRecord({ attempt }));
    expect(s.sections).toEqual([
      { section: 'reading', band: null, raw: null, total: null, questions: null },
    ]);
    expect(s.overall).toBeNull();
  });

  test('Writing entries: absent tasks skipped, own text from the work, words counted or taken from the result', () => {
    const writing: ResultWriting = {
      band: 6,
      pending: false,
      task1: { status: 'absent', band: null },
      task2: {
        status: 'done',
        band: 6,
        result: {
          overall: { band: 6 },
          word_count: { count: 281, minimum: 250 },
          created_at: '2026-03-02T12:00:00Z',
        },
        error_code: null,
      },
    };
    const record = roomRecord({
      attempt: roomAttempt({ status: 'graded', results: results({ writing }) }),
      work: { writing: work({ '1': 'ignored', '2': '  Cities   grow fast.\nThey need parks. ' }) },
    });
    const [entry, ...rest] = roomSummary(record).writing;
    expect(rest).toEqual([]);
    expect(entry).toMatchObject({
      number: 2,
      status: 'done',
      band: 6,
      text: '  Cities   grow fast.\nThey need parks. ',
      prompt: '',
      words: 281,
      error: null,
    });
    expect(entry?.result).toMatchObject({
      overall: { band: 6, score: 6 },
      word_count: { count: 281 },
      created_at: '2026-03-02T12:00:00Z',
    });
  });

  test('without a result the words are counted from the text, and the error code is kept', () => {
    const writing: ResultWriting = {
      band: null,
      pending: false,
      task1: { status: 'failed', band: null, result: null, error_code: 'assessment_failed' },
    };
    const record = roomRecord({
      attempt: roomAttempt({ status: 'graded', results: results({ writing }) }),
      work: { writing: work({ '1': ' Tourism  rose\tsharply in 2019. ' }) },
    });
    expect(roomSummary(record).writing).toEqual([
      {
        number: 1,
        status: 'failed',
        band: null,
        result: null,
        text: ' Tourism  rose\tsharply in 2019. ',
        prompt: '',
        words: 5,
        error: 'assessment_failed',
      },
    ]);
  });

  test.each<[string, RoomRecord['content'], string[]]>([
    [
      'the content this computer received gives each task its prompt',
      {
        writing: {
          tasks: [
            { number: 1, kind: 'task1', prompt: 'The chart shows museum visits.' },
            { number: 2, kind: 'task2', prompt: 'Should cities build more parks?' },
          ],
        },
      },
      ['The chart shows museum visits.', 'Should cities build more parks?'],
    ],
    ['Writing never opened here: no prompt', undefined, ['', '']],
    [
      'only Task 2 in the content',
      { writing: { tasks: [{ number: 2, kind: 'task2', prompt: 'Parks?' }] } },
      ['', 'Parks?'],
    ],
  ])('room Writing prompt: %s', (_n, content, prompts) => {
    const record = roomRecord({
      attempt: roomAttempt({ status: 'graded', results: results() }),
      ...(content ? { content } : {}),
    });
    expect(roomSummary(record).writing.map((w) => w.prompt)).toEqual(prompts);
  });

  test.each([
    ['unparsable started_at', 'soon'],
    ['missing started_at', undefined],
  ])('%s dates the summary by joinedAt', (_n, started) => {
    const record = roomRecord({
      attempt: roomAttempt({ started_at: started as never }),
      joinedAt: 1234,
    });
    expect(roomSummary(record).date).toBe(1234);
  });

  test('an attempt of the wrong shape still gives a summary', () => {
    const record = roomRecord({ attempt: { id: 'x', room: 'KL-1' } as never });
    expect(roomSummary(record)).toMatchObject({
      id: 'x',
      title: '',
      code: '',
      sections: [],
      state: 'waiting',
    });
  });
});

describe('all summaries', () => {
  test('newest first by date; equal dates keep practice before rooms', () => {
    const day = Date.parse('2026-03-02T09:00:00Z');
    const library = {
      practice: [
        practice({ id: 'p-new', createdAt: day + 1 }),
        practice({ id: 'p-same', createdAt: day }),
        practice({ id: 'p-old', createdAt: 5 }),
      ],
      rooms: [
        roomRecord({ attemptId: 'r-same' }),
        roomRecord({
          attemptId: 'r-older',
          attempt: roomAttempt({ id: 'r-older', started_at: '2025-01-01T00:00:00Z' }),
        }),
      ],
    };
    expect(allSummaries(library).map((s) => s.id)).toEqual([
      'p-new',
      'p-same',
      'att-4827-001',
      'r-older',
      'p-old',
    ]);
  });

  test('an empty library has no summaries', () => {
    expect(allSummaries({ practice: [], rooms: [] })).toEqual([]);
  });
});
