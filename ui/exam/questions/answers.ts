// The rules behind the question controls, apart from their drawing: which keys a multiple-choice
// question holds, what a tick does, where a prompt's blank goes, and how the option box is laid
// out. Pure functions over package records and stored answers.
import { isAnswered } from '../../../domain/package/views';
import { type GroupType, type Option } from '../../../domain/package/types';

/** The words of the verdict choices, in the order they are offered; they are also the answers. */
export const VERDICT_WORDS: Readonly<Partial<Record<GroupType, readonly string[]>>> = {
  tfng: ['TRUE', 'FALSE', 'NOT GIVEN'],
  ynng: ['YES', 'NO', 'NOT GIVEN'],
};

/** The most characters a gap field takes. */
export const GAP_MAX_CHARS = 120;

/** The keys stored under a multiple-choice question's numbers, blanks left out. */
export function chosenKeys(
  answers: Readonly<Record<string, string>>,
  numbers: readonly number[],
): string[] {
  return numbers
    .map((number) => answers[String(number)])
    .filter((value): value is string => isAnswered(value));
}

/**
 * The keys after ticking or unticking one, or null when the tick would choose more keys than the
 * question has numbers (the tick is then refused).
 */
export function toggleKey(chosen: readonly string[], key: string, limit: number): string[] | null {
  if (chosen.includes(key)) return chosen.filter((item) => item !== key);
  if (chosen.length + 1 > limit) return null;
  return [...chosen, key];
}

export interface PromptParts {
  readonly before: string;
  readonly after: string;
}

const BLANK = /_{3,}/;
const BLANKS = /_{3,}/g;

/**
 * A completion line around its gap field: the first blank (three or more underscores) becomes
 * the field and any later blanks are dropped; a prompt without a blank has the field at its end.
 */
export function promptAroundGap(prompt: string | null | undefined): PromptParts {
  const text = typeof prompt === 'string' ? prompt : '';
  const match = BLANK.exec(text);
  if (match === null) return { before: text === '' ? '' : `${text} `, after: '' };
  return {
    before: text.slice(0, match.index).replace(BLANKS, ''),
    after: text.slice(match.index + match[0].length).replace(BLANKS, ''),
  };
}

const ROMAN_KEY = /^[ivx]+$/;

/** Lists of headings (keys i, ii, iii, ...) are read down one column. */
export function isOneColumnBox(options: readonly Pick<Option, 'key'>[]): boolean {
  return options.some((option) => ROMAN_KEY.test(option.key));
}

/** "21–22" for a question over several numbers, "7" for one. */
export function numberLabel(numbers: readonly number[]): string {
  const first = numbers[0];
  const last = numbers[numbers.length - 1];
  if (first === undefined || last === undefined) return '';
  return first === last ? String(first) : `${first}\u2013${last}`;
}
