// The review grid's rules: how much of an answer a cell shows, what each cell marks, and how many
// questions of the section are answered.
import { isAnswered } from '../../domain/package/views';
import type { SectionWork } from '../library/types';
import type { BlockEntry } from './navigation';

/** How much of an answer the review grid shows. */
export const REVIEW_PREVIEW_CHARS = 14;

export function answerPreview(answer: string | undefined): string {
  return [...(answer ?? '')].slice(0, REVIEW_PREVIEW_CHARS).join('');
}

export interface ReviewTally {
  readonly answered: number;
  readonly total: number;
}

export function reviewTally(blocks: readonly BlockEntry[], work: SectionWork): ReviewTally {
  const numbers = blocks.flatMap((block) => block.numbers);
  return {
    answered: numbers.filter((n) => isAnswered(work.answers[String(n)])).length,
    total: numbers.length,
  };
}

export interface ReviewCell {
  readonly number: number;
  readonly answered: boolean;
  readonly flagged: boolean;
  /** The start of the answer; null when there is none to show, and always in Writing. */
  readonly preview: string | null;
}

export function reviewCells(block: BlockEntry, work: SectionWork, writing: boolean): ReviewCell[] {
  return block.numbers.map((n) => {
    const answer = work.answers[String(n)];
    const answered = isAnswered(answer);
    return {
      number: n,
      answered,
      flagged: work.flags.includes(n),
      preview: answered && !writing ? answerPreview(answer) : null,
    };
  });
}
