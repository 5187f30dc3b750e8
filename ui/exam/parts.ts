// What the frame hands to the components that fill it. Each section's body, the clock, the save
// indicator and the hand-in confirmation are separate modules; these are their props.
import type { SectionWork } from '../library/types';
import type { ExamSession } from './examState';
import type { QuestionGroup, WritingTask } from '../../domain/package/types';

interface WithSession {
  readonly session: ExamSession;
  readonly work: SectionWork;
}

/** The question sets of one part or passage (`questionSets` of its groups). */
export interface QuestionBlockProps extends WithSession {
  readonly groups: readonly QuestionGroup[];
  /** 0-based index of the part or passage. */
  readonly block: number;
}

/**
 * The whole Writing body for the open task: the task sheet and the editor, laid out in the
 * frame's `SplitView` (which opens each task at its starting share when given the task as key).
 */
export interface WritingBodyProps extends WithSession {
  readonly task: WritingTask;
  readonly block: number;
}

/** The header's clock; warnings and the time-up notice belong to it. */
export type ClockProps = WithSession;

/** Shown while `examViewStore`'s `handIn` is set; closes by clearing it. */
export type HandInDialogProps = WithSession;
