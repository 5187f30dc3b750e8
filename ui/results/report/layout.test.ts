import { describe, expect, test } from 'vitest';
import {
  answerTable,
  breakLines,
  fitText,
  numberedIssues,
  twoLines,
  type Measure,
  type Segment,
} from './layout';
import { faceTools } from './reportFixtures';

// Every character is as wide as the size: widths are easy to reckon by hand.
const mono: Measure = (text, _font, size) => Array.from(text).length * size;

describe('fitText', () => {
  test.each<[string, string, number, number, number, string, number]>([
    ['a line that fits keeps its size', 'abcdef', 10, 60, 8, 'abcdef', 10],
    ['shrinks in half-point steps until it fits', 'abcdefghij', 24, 200, 16, 'abcdefghij', 20],
    ['stops at the first half step that fits', 'abcdefghij', 12, 114, 8, 'abcdefghij', 11],
    [
      'never goes below the minimum',
      'abcdefghijklmnopqrst',
      8.8,
      150,
      7.5,
      'abcdefghijklmnopqrst',
      7.5,
    ],
    [
      'at the minimum, cuts two characters at a time behind an ellipsis',
      'abcdefghij',
      10,
      60,
      10,
      'abcde…',
      10,
    ],
    ['trims white space before the ellipsis', 'abcd efgh', 10, 50, 10, 'abcd…', 10],
    ['shrinks first, then cuts', 'abcdefghijkl', 12, 80, 10, 'abcdefg…', 10],
    ['a text of four characters is never cut', 'abcd', 10, 10, 10, 'abcd', 10],
  ])('%s', (_name, text, start, width, min, fitted, size) => {
    expect(fitText(text, 'sans', start, width, min, mono)).toEqual({ text: fitted, size });
  });

  test('a long title in the real face is set smaller, then cut to fit', () => {
    const { measure } = faceTools();
    const title =
      'Academic Practice Test 1 for candidates preparing at the Registan Learning Centre in Samarkand';
    const fitted = fitText(title, 'serifItalic', 13.5, 329.28, 10, measure);
    expect(fitted.size).toBe(10);
    expect(fitted.text.endsWith('…')).toBe(true);
    expect(title.startsWith(fitted.text.slice(0, -1).trimEnd())).toBe(true);
    expect(measure(fitted.text, 'serifItalic', 10)).toBeLessThanOrEqual(329.28);
    // The cut before the last one did not fit.
    const before = title.slice(0, fitted.text.length) + '…';
    expect(measure(before, 'serifItalic', 10)).toBeGreaterThan(329.28);
  });
});

const plain = (text: string, extra: Partial<Segment> = {}): Segment => ({
  text,
  font: 'serif',
  size: 1,
  colour: '#000',
  ...extra,
});

const texts = (segments: Segment[], width: number) =>
  breakLines(segments, width, mono).map((line) => line.tokens.map((t) => t.text).join(''));

describe('line breaking', () => {
  test.each<[string, Segment[], number, string[]]>([
    ['fills lines greedily', [plain('aaa bbb ccc')], 7, ['aaa bbb', 'ccc']],
    ['no line starts with a space', [plain('aaa bbb')], 3, ['aaa', 'bbb']],
    ['a run of white space is one space', [plain('aaa  \n bbb')], 20, ['aaa bbb']],
    ['leading and trailing white space is dropped', [plain('  aaa bbb  ')], 20, ['aaa bbb']],
    [
      'a word wider than the width stands alone',
      [plain('aa bbbbbbbbbb cc')],
      5,
      ['aa', 'bbbbbbbbbb', 'cc'],
    ],
    [
      'an over-wide first word stays on the first line',
      [plain('bbbbbbbbbb cc')],
      5,
      ['bbbbbbbbbb', 'cc'],
    ],
    ['segments share lines', [plain('aa '), plain('bb'), plain(' cc')], 5, ['aa bb', 'cc']],
    [
      'a space may reach past the width; the next word breaks',
      [plain('aaaa bb')],
      4,
      ['aaaa', 'bb'],
    ],
    ['empty text has no lines', [plain('   ')], 10, []],
  ])('%s', (_name, segments, width, lines) => {
    expect(texts(segments, width)).toEqual(lines);
  });

  test('tokens are placed end to end; a superscript is measured at 0.62 of its size', () => {
    const [line] = breakLines(
      [plain('ab cd', { size: 10 }), plain('12', { size: 10, superscript: true })],
      1000,
      mono,
    );
    expect(line!.tokens.map((t) => [t.text, t.x, t.width])).toEqual([
      ['ab', 0, 20],
      [' ', 20, 10],
      ['cd', 30, 20],
      ['12', 50, 2 * 6.2],
    ]);
    expect(line!.width).toBeCloseTo(62.4, 6);
  });
});

describe('the answer columns', () => {
  test.each([
    [40, 20],
    [13, 7],
    [1, 1],
  ])('%i questions: %i rows in the first column, the rest in the second', (count, rows) => {
    const questions = Array.from({ length: count }, (_, i) => i + 1);
    const top = 700;
    const table = answerTable(questions, top);
    const first = table.cells.filter((c) => c.x === 58);
    const second = table.cells.filter((c) => c.x === 308.64);
    expect(first.map((c) => c.question)).toEqual(questions.slice(0, rows));
    expect(second.map((c) => c.question)).toEqual(questions.slice(rows));
    for (const column of [first, second]) {
      column.forEach((cell, row) => expect(cell.rule).toBeCloseTo(top - 14 - 27 * row, 6));
    }
    expect(table.headings).toBe(top - 8);
    expect(table.end).toBeCloseTo(top - 14 - 27 * rows - 10, 6);
  });
});

describe('numbering the corrections', () => {
  const text = 'The chart show that peoples rised. The chart show it.';

  test('numbers follow the text, not the list; a quote not in the text is left out', () => {
    const issues = [
      { quote: 'rised' },
      { quote: 'missing' },
      { quote: 'peoples' },
      { quote: 'The chart show' },
    ];
    expect(numberedIssues(text, issues).map((n) => [n.number, n.issue])).toEqual([
      [1, 3],
      [2, 2],
      [3, 0],
    ]);
  });

  test('the same quote twice takes its next occurrence', () => {
    const issues = [{ quote: 'The chart show' }, { quote: 'The chart show' }];
    expect(numberedIssues(text, issues).map((n) => [n.number, n.span.start])).toEqual([
      [1, 0],
      [2, text.lastIndexOf('The chart show')],
    ]);
  });
});

describe('twoLines', () => {
  test.each<[string, string, number, string[]]>([
    ['a text that fits stays on one line', 'ab cd', 5, ['ab cd']],
    ['a longer one breaks between words', 'ab cd ef', 5, ['ab cd', 'ef']],
    [
      'what two lines cannot hold is cut behind an ellipsis',
      'ab cd ef gh ij',
      5,
      ['ab cd', 'ef g…'],
    ],
    ['a word wider than the column is cut on its own line', 'abcdefgh ij', 5, ['abcd…', 'ij']],
  ])('%s', (_name, text, width, lines) => {
    expect(twoLines(text, 'sans', 1, width, mono)).toEqual(lines);
  });
});
