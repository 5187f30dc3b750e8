// The one word-counting rule for Writing texts: the editor's count, the navigator's per-task
// count and the assessment requests all use it, so that the candidate sees what is sent.
import type { WritingTask } from '../../../domain/package/types';

// A word starts with a letter or digit of any script and runs on through letters, digits,
// apostrophes (straight and curly), hyphens and full stops. Dashes, commas, per cent signs and
// the like end it and count nothing by themselves.
const WORD = /[\p{L}\p{N}][\p{L}\p{N}'\u2019\u2018\-\u2010\u2011.]*/gu;

/** The most characters an essay may hold. */
export const ESSAY_MAX_CHARS = 20_000;

export function countWords(text: string | null | undefined): number {
  if (typeof text !== 'string' || text === '') return 0;
  return text.match(WORD)?.length ?? 0;
}

/** The task's minimum length: its own, else 150 for Task 1 and 250 for any other task. */
export function minimumWords(task: Pick<WritingTask, 'kind' | 'min_words'>): number {
  const own = task.min_words;
  if (typeof own === 'number' && Number.isFinite(own) && own >= 0) return Math.floor(own);
  return task.kind === 'task1' ? 150 : 250;
}

export interface WordProgress {
  /** Share of the bar to fill, 0 to 1. */
  readonly fill: number;
  readonly reached: boolean;
  /** Words still missing; 0 once the minimum is reached. */
  readonly toGo: number;
}

export function wordProgress(words: number, minimum: number): WordProgress {
  const reached = words >= minimum;
  return {
    fill: Math.min(1, words / Math.max(1, minimum)),
    reached,
    toGo: reached ? 0 : minimum - words,
  };
}

export interface TaskWords {
  /** The task's own number ("Task {n}"). */
  readonly task: number;
  readonly words: number;
  readonly minimum: number;
  /** Fewer words than the minimum. */
  readonly short: boolean;
}

/**
 * Each task's words against its minimum, in the tasks' order, for the hand-in confirmation. The
 * essay of a task is kept under the task's own number.
 */
export function taskWords(
  tasks: readonly Pick<WritingTask, 'number' | 'kind' | 'min_words'>[],
  answers: Readonly<Record<string, string | undefined>>,
): TaskWords[] {
  return tasks.map((task) => {
    const words = countWords(answers[String(task.number)]);
    const minimum = minimumWords(task);
    return { task: task.number, words, minimum, short: words < minimum };
  });
}
