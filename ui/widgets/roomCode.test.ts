import { describe, expect, test } from 'vitest';
import { arrowFrom, backspaceIn, codeDigits, pasteInto, typeInto } from './roomCode';

describe('codeDigits', () => {
  test.each([
    ['KL-4827', '4827'],
    ['kl 4827', '4827'],
    ['4827', '4827'],
    ['48a27', '4827'],
    ['KL-48271', '4827'],
    ['482', '482'],
    ['KL-', ''],
    ['', ''],
    ['٤٨٢٧', ''],
  ])('%j gives %j', (text, digits) => {
    expect(codeDigits(text)).toBe(digits);
  });
});

// Cells are counted from 0: cell 1 below is the entry's second cell.
describe('typing into a cell', () => {
  test.each([
    ['into the empty first cell', '', 0, '4', '4', 1],
    ['the next digit', '48', 2, '2', '482', 3],
    ['in place of a selected digit', '1234', 1, '9', '19', 2],
    ['after the cell’s digit, caret at the end', '1234', 1, '29', '19', 2],
    ['before the cell’s digit', '1234', 1, '92', '19', 2],
    ['the same digit again', '1234', 1, '2', '12', 2],
    ['a run of digits', '', 0, '482', '482', 3],
    ['digits beyond the last cell', '12', 2, '3456', '1234', 3],
    ['into the last cell', '123', 3, '7', '1237', 3],
    ['a letter', '12', 2, 'a', '12', 2],
    ['a letter after the cell’s digit', '123', 2, '3a', '123', 2],
    ['clearing the cell', '1234', 1, '', '134', 1],
    ['clearing an empty cell', '12', 3, '', '12', 3],
  ])('%s: %j, cell %d, content %j gives %j, focus %d', (_, value, cell, content, next, focus) => {
    expect(typeInto(value, cell, content)).toEqual({ value: next, focus });
  });
});

describe('Backspace', () => {
  test.each([
    ['a filled cell loses its digit and keeps the focus', '1234', 1, '134', 1],
    ['the last filled cell', '1234', 3, '123', 3],
    ['an empty third cell takes the 2 and moves back', '12', 2, '1', 1],
    ['an empty last cell after a gap moves back only', '1', 3, '1', 2],
    ['the empty first cell stays', '', 0, '', 0],
  ])('%s', (_, value, cell, next, focus) => {
    expect(backspaceIn(value, cell)).toEqual({ value: next, focus });
  });
});

describe('arrows', () => {
  test.each([
    [0, 'ArrowLeft', 0],
    [0, 'ArrowRight', 1],
    [2, 'ArrowLeft', 1],
    [3, 'ArrowRight', 3],
  ] as const)('from cell %d, %s goes to %d', (cell, key, to) => {
    expect(arrowFrom(cell, key)).toBe(to);
  });
});

describe('pasting', () => {
  test.each([0, 1, 2, 3])('"KL-4827" into cell %d fills all four cells', (cell) => {
    expect(pasteInto('19', cell, 'KL-4827')).toEqual({ value: '4827', focus: 3 });
  });

  test.each([
    ['more than four digits', '', 2, '123456', '1234', 3],
    ['two digits into the second cell', '9999', 1, '48', '948', 3],
    ['one digit into the empty first cell', '', 0, 'x7', '7', 1],
    ['nothing numeric', '12', 1, 'room', '12', 1],
  ])('%s', (_, value, cell, text, next, focus) => {
    expect(pasteInto(value, cell, text)).toEqual({ value: next, focus });
  });
});
