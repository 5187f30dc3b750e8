// The answer review's rules: which questions each filter holds, how an answer is written, and the
// band table's rows. Pure, so the screen and its tests agree on every count.
import { isAnswered } from '../../domain/package/views';
import { type Option, type SectionKey, type TestVariant } from '../../domain/package/types';
import { bandTable, bandText } from '../../domain/scoring/bands';
import type { MarkedQuestion } from '../../domain/scoring/marking';

export type ReviewFilter = 'all' | 'wrong' | 'blank';
export const REVIEW_FILTERS: readonly ReviewFilter[] = ['all', 'wrong', 'blank'];

/** Whether a question belongs under a filter; "wrong" takes in the unanswered ones too. */
export function inFilter(question: MarkedQuestion, filter: ReviewFilter): boolean {
  switch (filter) {
    case 'all':
      return true;
    case 'wrong':
      return question.correct !== true;
    case 'blank':
      return !isAnswered(question.answer);
  }
}

/** The questions of a filter in question order. */
export function filterQuestions(
  questions: readonly MarkedQuestion[],
  filter: ReviewFilter,
): MarkedQuestion[] {
  return questions.filter((q) => inFilter(q, filter)).sort((a, b) => a.number - b.number);
}

export function filterCounts(questions: readonly MarkedQuestion[]): Record<ReviewFilter, number> {
  return {
    all: questions.length,
    wrong: questions.filter((q) => inFilter(q, 'wrong')).length,
    blank: questions.filter((q) => inFilter(q, 'blank')).length,
  };
}

/**
 * An answer as the review writes it: an option's key is followed by its text, anything else stands
 * as stored. The comparison is exact, so "c" is not taken for option C.
 */
export function answerText(answer: string, options: readonly Option[]): string {
  const option = options.find((o) => o.key === answer);
  return option ? `${option.key} \u2014 ${option.text}` : answer;
}

export function acceptedText(accepted: readonly string[], options: readonly Option[]): string {
  return accepted.map((a) => answerText(a, options)).join(' / ');
}

export interface BandTableRow {
  /** "39+" */
  readonly raw: number;
  readonly band: string;
  readonly current: boolean;
}

/** The rows from band 4 up, in table order; the section's own band is marked when it is 4 or more. */
export function bandTableRows(
  section: SectionKey,
  variant: TestVariant | string,
  band: number | null,
): BandTableRow[] {
  return bandTable(section, variant)
    .filter((row) => row.band >= 4)
    .map((row) => ({ raw: row.min, band: bandText(row.band), current: row.band === band }));
}
