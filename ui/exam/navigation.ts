// Previous and next over the section's question slots (the tasks in Writing).
import { questionSlots } from '../../domain/package/views';
import {
  type ListeningSection,
  type QuestionSlot,
  type ReadingSection,
  type SectionContent,
  type SectionKey,
  type WritingSection,
} from '../../domain/package/types';

export type Direction = 1 | -1;

/**
 * The current question once `block` is opened: kept when it belongs to that block, otherwise
 * none, so that the flag button never shows or changes a question that is not on screen.
 */
export function currentInBlock(
  slots: readonly QuestionSlot[],
  current: number | null,
  block: number,
): number | null {
  if (current === null) return null;
  return slots.some((slot) => slot.number === current && slot.block === block) ? current : null;
}

/**
 * The slot that Previous or Next goes to, or null when there are no slots. Without a current
 * question, Next starts at the first question of the open block and Previous at the last question
 * before it; at either end of the list the position stays put.
 */
export function stepSlot(
  slots: readonly QuestionSlot[],
  current: number | null,
  openBlock: number,
  direction: Direction,
): QuestionSlot | null {
  if (slots.length === 0) return null;
  let index = current === null ? -1 : slots.findIndex((slot) => slot.number === current);
  if (index < 0) {
    const first = Math.max(
      0,
      slots.findIndex((slot) => slot.block === openBlock),
    );
    index = direction === 1 ? first - 1 : first;
  }
  const target = Math.min(slots.length - 1, Math.max(0, index + direction));
  return slots[target] ?? null;
}

export interface BlockEntry {
  /** 0-based position of the part, passage or task. */
  readonly index: number;
  /** The n of "Part {n}" (index + 1) or of "Task {n}" (the task's own number). */
  readonly label: number;
  /** The block's question numbers in ascending order; in Writing, the task's number. */
  readonly numbers: readonly number[];
}

function blockCount(section: SectionKey, content: SectionContent | null | undefined): number {
  if (!content) return 0;
  if (section === 'listening') return (content as ListeningSection).parts?.length ?? 0;
  if (section === 'reading') return (content as ReadingSection).passages?.length ?? 0;
  return (content as WritingSection).tasks?.length ?? 0;
}

/** One entry per block in order, for the navigator and the review screen. */
export function sectionBlocks(
  section: SectionKey,
  content: SectionContent | null | undefined,
): BlockEntry[] {
  const slots = questionSlots(section, content);
  const entries: BlockEntry[] = [];
  for (let index = 0; index < blockCount(section, content); index += 1) {
    const numbers = slots.filter((slot) => slot.block === index).map((slot) => slot.number);
    const label = section === 'writing' ? (numbers[0] ?? index + 1) : index + 1;
    entries.push({ index, label, numbers });
  }
  return entries;
}
