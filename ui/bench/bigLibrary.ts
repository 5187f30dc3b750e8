// A library of 1,000 realistic attempts (650 practice, 350 room records with results, Writing
// assessments and some kept content), about 14 MB as a file: what the save and typing benchmarks
// measure against.
import type { AttemptResults } from '../../domain/protocol/attempt';
import { reading } from '../../domain/content/academic-1/reading';
import { writing as writingContent } from '../../domain/content/academic-1/writing';
import { normaliseAssessment } from '../../domain/protocol/assessment';
import {
  EMPTY_LIBRARY,
  changeRoomWork,
  putPractice,
  putRoomAttempt,
  putRoomContent,
} from '../library/document';
import { practice, questions, results, roomAttempt, score, work } from '../library/fixtures';
import type { Library, PracticeAttempt, WritingTaskRecord } from '../library/types';

const WORDS =
  'people cities transport green spaces government should invest public health education ' +
  'although many argue that however in my opinion the number of visitors increased sharply ' +
  'between and while remained stable over the period shown chart proportion young adults'.split(
    ' ',
  );

export function essay(seed: number, words: number): string {
  const out: string[] = [];
  for (let i = 0; i < words; i += 1) out.push(WORDS[(seed * 31 + i * 7) % WORDS.length] ?? 'the');
  return `${out.join(' ')}.`;
}

function assessment(seed: number, task: 'task1' | 'task2') {
  return normaliseAssessment(
    {
      exam: 'ielts_academic',
      task,
      mode: 'full',
      model: 'examiner-2-1',
      overall: { score: 6.5, band: 6.5, label: 'Competent', summary: essay(seed, 40) },
      criteria: [
        'task_response',
        'coherence_cohesion',
        'lexical_resource',
        'grammatical_range_accuracy',
      ].map((key) => ({
        key,
        score: 6,
        max: 9,
        summary: essay(seed + 1, 30),
        strengths: [essay(seed, 12)],
        improvements: [essay(seed, 14)],
      })),
      word_count: { count: 268, minimum: task === 'task1' ? 150 : 250, ok: true },
      issues: Array.from({ length: 8 }, (_, i) => ({
        quote: essay(seed + i, 4),
        type: 'grammar',
        severity: i % 3 === 0 ? 'major' : 'minor',
        suggestion: essay(seed + i, 5),
        explanation: essay(seed + i, 18),
      })),
      rewrites: Array.from({ length: 3 }, (_, i) => ({
        original: essay(seed + i, 14),
        improved: essay(seed + i + 1, 16),
        why: essay(seed, 12),
      })),
      next_steps: [essay(seed, 10), essay(seed + 2, 10), essay(seed + 3, 10)],
      band_up: { target: 7, focus: essay(seed, 10) },
      created_at: '2026-03-02T12:00:00Z',
    },
    0,
  );
}

function writingTask(seed: number, task: 'task1' | 'task2'): WritingTaskRecord {
  const text = essay(seed, task === 'task1' ? 170 : 270);
  const result = assessment(seed, task) ?? undefined;
  return {
    words: 270,
    prompt: essay(seed, 60),
    text,
    status: 'done',
    band: 6.5,
    clientRef: `ref-${seed}`,
    startedAt: seed,
    id: `as-${seed}`,
    result,
  };
}

function answers(count: number, seed: number): Record<string, string> {
  return Object.fromEntries(
    Array.from({ length: count }, (_, i) => [
      String(i + 1),
      WORDS[(seed + i) % WORDS.length] ?? 'A',
    ]),
  );
}

function practiceAttempt(i: number): PracticeAttempt {
  const full = i % 3 !== 0;
  const finished = i % 5 !== 0;
  const sections = full ? (['listening', 'reading', 'writing'] as const) : (['reading'] as const);
  return practice({
    id: `00000000-0000-4000-8000-${String(i).padStart(12, '0')}`,
    createdAt: 1_700_000_000_000 + i * 3_600_000,
    sections: [...sections],
    status: finished ? 'submitted' : 'in_progress',
    clocks: Object.fromEntries(
      sections.map((s) => [
        s,
        {
          startedAt: i,
          deadline: i + 3_600_000,
          pausedMs: 0,
          pausedAt: null,
          submittedAt: i + 3_000_000,
        },
      ]),
    ),
    work: Object.fromEntries(
      sections.map((s) => [
        s,
        work(s === 'writing' ? { '1': essay(i, 170), '2': essay(i + 1, 270) } : answers(40, i), {
          flags: [3, 17],
        }),
      ]),
    ),
    scores: finished
      ? full
        ? { listening: score(30, 7), reading: score(27, 6.5) }
        : { reading: score(27, 6.5) }
      : {},
    writing:
      finished && full
        ? { task1: writingTask(i, 'task1'), task2: writingTask(i + 1, 'task2') }
        : {},
  });
}

function roomResults(i: number): AttemptResults {
  return results({
    writing: {
      band: 6,
      pending: false,
      task1: { status: 'done', band: 5.5, result: assessment(i, 'task1'), error_code: null },
      task2: { status: 'done', band: 6, result: assessment(i + 1, 'task2'), error_code: null },
    },
    listening: { band: 7, raw: 30, total: 40, questions: questions(40, 30) },
  });
}

export function buildLibrary(): { library: Library; liveRoom: string } {
  let library = EMPTY_LIBRARY;
  for (let i = 0; i < 650; i += 1) library = putPractice(library, practiceAttempt(i), i);
  let liveRoom = '';
  for (let i = 0; i < 350; i += 1) {
    const attempt = roomAttempt({
      id: `room-attempt-${i}`,
      status: i === 349 ? 'in_progress' : 'graded',
      started_at: new Date(1_700_000_000_000 + i * 7_200_000).toISOString(),
      results: i === 349 ? undefined : roomResults(i),
    });
    library = putRoomAttempt(library, `https://centre.example/`, attempt, i);
    for (const section of ['listening', 'reading', 'writing'] as const) {
      library = changeRoomWork(
        library,
        attempt.id,
        section,
        () =>
          work(
            section === 'writing' ? { '1': essay(i, 170), '2': essay(i, 270) } : answers(40, i),
            { seq: 41, savedSeq: 41, savedAt: i },
          ),
        i,
      );
    }
    // Content is kept only for sections opened on this computer: about a third of the rooms.
    if (i % 3 === 0) {
      library = putRoomContent(library, attempt.id, 'reading', reading);
      library = putRoomContent(library, attempt.id, 'writing', writingContent);
    }
    liveRoom = attempt.id;
  }
  return { library, liveRoom };
}
