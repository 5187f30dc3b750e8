// What the navigator draws for each block: its label, whether it is open, how much of it is
// answered (in Writing, how many words the task has), and the state and accessible name of each
// question number.
import type { SectionKey } from '../../domain/package/types';
import { isAnswered } from '../../domain/package/views';
import type { SectionWork } from '../library/types';
import type { BlockEntry } from './navigation';
import { countWords } from './writing/words';

/** The words that name a number button's states, from the interface language's catalogue. */
export interface NumberWords {
  readonly answered: string;
  readonly flagged: string;
}

/** A number button's accessible name: the number, then the states it is in ("7, Answered, Flagged"). */
export function numberName(
  number: number,
  answered: boolean,
  flagged: boolean,
  words: NumberWords,
): string {
  return [String(number), answered ? words.answered : null, flagged ? words.flagged : null]
    .filter((part): part is string => part !== null)
    .join(', ');
}

export interface NavigatorNumber {
  readonly number: number;
  readonly answered: boolean;
  readonly flagged: boolean;
  readonly current: boolean;
  /** The button's accessible name. */
  readonly name: string;
}

export interface NavigatorRow {
  readonly index: number;
  /** The number on the block's button: its position, or in Writing the task's own number. */
  readonly label: number;
  readonly open: boolean;
  readonly answered: number;
  readonly total: number;
  /** The words written for the task in Writing; null in the other sections. */
  readonly words: number | null;
  readonly numbers: readonly NavigatorNumber[];
}

export function navigatorRows(
  section: SectionKey,
  work: SectionWork,
  blocks: readonly BlockEntry[],
  openBlock: number,
  current: number | null,
  words: NumberWords,
): NavigatorRow[] {
  return blocks.map((block) => {
    const numbers = block.numbers.map((n) => {
      const answered = isAnswered(work.answers[String(n)]);
      const flagged = work.flags.includes(n);
      return {
        number: n,
        answered,
        flagged,
        current: current === n,
        name: numberName(n, answered, flagged, words),
      };
    });
    return {
      index: block.index,
      label: block.label,
      open: block.index === openBlock,
      answered: numbers.filter((n) => n.answered).length,
      total: numbers.length,
      // A Writing answer is kept under the task's own number, which is the block's label.
      words: section === 'writing' ? countWords(work.answers[String(block.label)]) : null,
      numbers,
    };
  });
}

/** Whether the current question is flagged; false while no question is current. */
export function currentFlagged(work: SectionWork, current: number | null): boolean {
  return current !== null && work.flags.includes(current);
}
