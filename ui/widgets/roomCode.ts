// The room-code entry's editing rules as pure functions: four one-digit cells over a value of up
// to four digits. Cells are counted from 0 here; the entry draws them as 1 to 4.

export const CODE_LENGTH = 4;

const LAST_CELL = CODE_LENGTH - 1;

/** An edit's outcome: the new value and the cell that should hold the focus. */
export interface CodeEdit {
  readonly value: string;
  readonly focus: number;
}

/** The digits of the text, in order, cut to the first four: "KL-4827", "kl 4827" and "4827" agree. */
export function codeDigits(text: string): string {
  return text.replace(/\D/gu, '').slice(0, CODE_LENGTH);
}

const clampCell = (cell: number): number => Math.min(Math.max(cell, 0), LAST_CELL);

/** The value with the digit at `cell` taken out; the later digits move left. */
function removeAt(value: string, cell: number): string {
  return value.slice(0, cell) + value.slice(cell + 1);
}

/** The digits replace everything from `cell` on. */
function placeFrom(value: string, cell: number, digits: string): CodeEdit {
  return {
    value: (value.slice(0, cell) + digits).slice(0, CODE_LENGTH),
    focus: clampCell(cell + digits.length),
  };
}

/**
 * The cell's content changed to `content` by typing (or by clearing it). The cell's previous
 * digit is taken out once, so a keystroke after the digit or in place of it counts the same.
 */
export function typeInto(value: string, cell: number, content: string): CodeEdit {
  if (content === '') return { value: removeAt(value, cell), focus: cell };
  const previous = value[cell] ?? '';
  let rest = content;
  const at = previous === '' ? -1 : content.indexOf(previous);
  if (at >= 0 && content.length > 1) rest = content.slice(0, at) + content.slice(at + 1);
  const digits = codeDigits(rest);
  if (digits === '') return { value, focus: cell };
  return placeFrom(value, cell, digits);
}

/** Backspace in `cell`: its own digit goes first; an empty cell takes the one before it. */
export function backspaceIn(value: string, cell: number): CodeEdit {
  if (cell < value.length) return { value: removeAt(value, cell), focus: cell };
  if (cell === 0) return { value, focus: cell };
  return { value: removeAt(value, cell - 1), focus: cell - 1 };
}

/** Left and Right move to the neighbouring cell, never past the first or the last. */
export function arrowFrom(cell: number, key: 'ArrowLeft' | 'ArrowRight'): number {
  return clampCell(cell + (key === 'ArrowLeft' ? -1 : 1));
}

/** A whole code pasted anywhere fills every cell; fewer digits count as typed into the cell. */
export function pasteInto(value: string, cell: number, text: string): CodeEdit {
  const digits = codeDigits(text);
  if (digits.length === CODE_LENGTH) return { value: digits, focus: LAST_CELL };
  if (digits === '') return { value, focus: cell };
  return placeFrom(value, cell, digits);
}
