import { describe, expect, test } from 'vitest';
import type { Highlight } from '../../library/types';
import { paragraphKey, paragraphPieces, selectionSpans, widenAndTrim } from './spans';

// Marks a selection inside a text with [ and ]; returns the text and the offsets.
function marked(source: string): { text: string; from: number; to: number } {
  const from = source.indexOf('[');
  const to = source.indexOf(']') - 1;
  return { text: source.replace('[', '').replace(']', ''), from, to };
}

function shown(text: string, span: { start: number; end: number } | null): string | null {
  return span === null ? null : text.slice(span.start, span.end);
}

describe('widening and trimming', () => {
  test.each([
    ['middle of one word to the middle of the next', 'The gra[phite ro]ds were', 'graphite rods'],
    ['whole words stay as they are', 'The [graphite] rods', 'graphite'],
    ['surrounding spaces are trimmed', 'The[ graphite ]rods', 'graphite'],
    ['one letter widens to the word', 'a pen[c]il here', 'pencil'],
    ['a caret-wide selection inside a word takes nothing', 'pen[]cil', null],
    ['white space only creates nothing', 'one[   ]two', null],
    ['a line break only creates nothing', 'one[\n]two', null],
    ['the curly apostrophe stops widening forwards', 'the miner[s]’ lamps', 'miners'],
    ['the curly apostrophe stops widening backwards', 'the miners’ l[a]mps', 'lamps'],
    ['a curly apostrophe inside a word splits it', 'it doesn’[t] matter', 't'],
    ['a straight apostrophe also stops widening', "it doesn'[t] matter", 't'],
    ['digits and underscores are word characters', 'in 18[4]0_s it', '1840_s'],
    ['punctuation is kept as selected', 'ends here[. Then] more', '. Then'],
    ['accented letters are not ASCII word characters', 'café[s] nearby', 's'],
    ['the start of the text', '[The] start', 'The'],
    ['the end of the text', 'the e[nd]', 'end'],
  ])('%s', (_, source, expected) => {
    const { text, from, to } = marked(source);
    expect(shown(text, widenAndTrim(text, from, to))).toBe(expected);
  });

  test.each([
    ['offsets past the end', 'short', 2, 99, 'short'],
    ['a negative start', 'short text', -5, 3, 'short'],
    ['a reversed stretch', 'short text', 7, 2, null],
  ])('%s are held to the text', (_, text, from, to, expected) => {
    expect(shown(text, widenAndTrim(text, from, to))).toBe(expected);
  });

  test('offsets count UTF-16 code units', () => {
    const text = '😀 emoji then words';
    const span = widenAndTrim(text, 3, 6);
    expect(span).toEqual({ start: 3, end: 8 });
    expect(shown(text, span)).toBe('emoji');
  });
});

const PARAGRAPHS = [
  { key: 'r0:0', text: 'The first paragraph ends here.' },
  { key: 'r0:1', text: '  Second paragraph starts with spaces.' },
  { key: 'r0:2', text: 'Third one.' },
];

describe('selection spans', () => {
  test('a selection across two paragraphs gives one span in each, the second from its start', () => {
    const spans = selectionSpans(
      PARAGRAPHS,
      { paragraph: 0, offset: 12 },
      { paragraph: 1, offset: 9 },
    );
    expect(spans).toEqual([
      { key: 'r0:0', start: 10, end: 30 },
      { key: 'r0:1', start: 2, end: 8 },
    ]);
    expect(PARAGRAPHS[0]?.text.slice(10, 30)).toBe('paragraph ends here.');
    expect(PARAGRAPHS[1]?.text.slice(2, 8)).toBe('Second');
  });

  test('a paragraph passed over whole is taken whole', () => {
    const spans = selectionSpans(
      PARAGRAPHS,
      { paragraph: 0, offset: 26 },
      { paragraph: 2, offset: 3 },
    );
    expect(spans.map((span) => span.key)).toEqual(['r0:0', 'r0:1', 'r0:2']);
    expect(spans[1]).toEqual({ key: 'r0:1', start: 2, end: PARAGRAPHS[1]?.text.length });
    expect(spans[2]).toEqual({ key: 'r0:2', start: 0, end: 5 });
  });

  test('a paragraph touched only by white space gives no span', () => {
    const spans = selectionSpans(
      PARAGRAPHS,
      { paragraph: 0, offset: 30 },
      { paragraph: 1, offset: 2 },
    );
    expect(spans).toEqual([]);
  });

  test.each([
    ['an empty selection', { paragraph: 1, offset: 5 }, { paragraph: 1, offset: 5 }],
    ['a reversed selection', { paragraph: 2, offset: 1 }, { paragraph: 0, offset: 5 }],
    ['a selection beyond the paragraphs', { paragraph: 5, offset: 0 }, { paragraph: 6, offset: 3 }],
  ])('%s gives nothing', (_, from, to) => {
    expect(selectionSpans(PARAGRAPHS, from, to)).toEqual([]);
  });
});

function highlight(start: number, end: number, note?: string): Highlight {
  return { id: `h${start}`, start, end, ...(note !== undefined ? { note } : {}) };
}

describe('drawing a paragraph', () => {
  const text = 'Pencils were first made in England.';

  test('the text before, between and after the highlights is drawn unchanged', () => {
    const pieces = paragraphPieces(text, [highlight(13, 18), highlight(0, 7, 'key word')]);
    expect(pieces.map((piece) => [piece.kind, piece.text])).toEqual([
      ['mark', 'Pencils'],
      ['text', ' were '],
      ['mark', 'first'],
      ['text', ' made in England.'],
    ]);
    expect(pieces.map((piece) => piece.text).join('')).toBe(text);
  });

  test('touching highlights are drawn side by side', () => {
    const pieces = paragraphPieces(text, [highlight(0, 7), highlight(7, 12)]);
    expect(pieces.map((piece) => piece.text)).toEqual([
      'Pencils',
      ' were',
      ' first made in England.',
    ]);
  });

  test.each([
    ['none', [], [['text', text]]],
    [
      'one reaching past the end',
      [highlight(27, 99)],
      [
        ['text', 'Pencils were first made in '],
        ['mark', 'England.'],
      ],
    ],
    ['one entirely past the end', [highlight(40, 50)], [['text', text]]],
    ['an empty one', [highlight(5, 5)], [['text', text]]],
    [
      'overlapping ones, clipped',
      [highlight(0, 12), highlight(8, 18)],
      [
        ['mark', 'Pencils were'],
        ['mark', ' first'],
        ['text', ' made in England.'],
      ],
    ],
  ] as const)('stored highlights: %s', (_, highlights, expected) => {
    const pieces = paragraphPieces(text, highlights);
    expect(pieces.map((piece) => [piece.kind, piece.text])).toEqual(expected);
  });

  test('paragraph keys name the passage and the paragraph', () => {
    expect(paragraphKey(0, 3)).toBe('r0:3');
    expect(paragraphKey(2, 0)).toBe('r2:0');
  });
});
