import { describe, expect, test } from 'vitest';
import {
  criterionCells,
  locateIssues,
  markedParagraphs,
  modelLabel,
  promptShown,
  wordDifferences,
} from './writingReportView';

describe('locating corrections', () => {
  test('two issues with a quote that occurs twice mark both places; a third is left without a mark', () => {
    const text = 'I has a cat. I has a dog.';
    const spans = locateIssues(text, [
      { quote: 'has' },
      { quote: 'has' },
      { quote: 'has' },
      { quote: 'dog' },
    ]);
    expect(spans).toEqual([
      { start: 2, end: 5, issue: 0 },
      { start: 15, end: 18, issue: 1 },
      { start: 21, end: 24, issue: 3 },
    ]);
  });

  test('an overlapping find looks again one character on; a missing or empty quote gets no mark', () => {
    const spans = locateIssues('aaaa', [
      { quote: 'aa' },
      { quote: 'aa' },
      { quote: 'zz' },
      { quote: '' },
    ]);
    expect(spans).toEqual([
      { start: 0, end: 2, issue: 0 },
      { start: 2, end: 4, issue: 1 },
    ]);
  });

  test('paragraphs split at blank lines, a mark across a break is marked on both sides, single breaks read as spaces', () => {
    const text = 'First line\nstill first.\n\nSecond has error\n\n\nthird.\n\n   \n';
    const spans = locateIssues(text, [{ quote: 'error\n\n\nthird' }]);
    expect(markedParagraphs(text, spans)).toEqual([
      [{ text: 'First line still first.', issue: null }],
      [
        { text: 'Second has ', issue: null },
        { text: 'error', issue: 0 },
      ],
      [
        { text: 'third', issue: 0 },
        { text: '.', issue: null },
      ],
    ]);
  });
});

describe('word differences of a rewrite', () => {
  test('She go to school yesterday. → She went to school yesterday.', () => {
    expect(wordDifferences('She go to school yesterday.', 'She went to school yesterday.')).toEqual(
      {
        before: [
          { op: 'same', text: 'She ' },
          { op: 'del', text: 'go' },
          { op: 'same', text: ' to school yesterday.' },
        ],
        after: [
          { op: 'same', text: 'She ' },
          { op: 'ins', text: 'went' },
          { op: 'same', text: ' to school yesterday.' },
        ],
      },
    );
  });

  test('a space between two changed words joins their run; one beside kept words stays kept', () => {
    const { before, after } = wordDifferences('a big red ball', 'a small blue ball');
    expect(before).toEqual([
      { op: 'same', text: 'a ' },
      { op: 'del', text: 'big red' },
      { op: 'same', text: ' ball' },
    ]);
    expect(after).toEqual([
      { op: 'same', text: 'a ' },
      { op: 'ins', text: 'small blue' },
      { op: 'same', text: ' ball' },
    ]);
  });

  test('empty texts', () => {
    expect(wordDifferences('', 'New.')).toEqual({
      before: [],
      after: [{ op: 'ins', text: 'New.' }],
    });
  });
});

describe('prompt, model label and criterion cells', () => {
  test.each([
    [
      'You should spend about 20 minutes on this task.\n\nThe chart shows sales.\n\nSummarise the information.\n\nWrite at least 150 words.\n\n[The chart, described for the examiner: bars]',
      'The chart shows sales. Summarise the information.',
    ],
    ['WRITE ABOUT THE FOLLOWING TOPIC:\n\nSome people think…', 'Some people think…'],
    ['You should spend 40 minutes.', ''],
  ])('prompt %#', (prompt, shown) => expect(promptShown(prompt)).toBe(shown));

  test.each([
    ['examiner-2-1', 'Examiner 2.1'],
    ['reference-examiner-1', 'Reference Examiner 1'],
    ['gpt_4o mini', 'Gpt 4o Mini'],
    ['', ''],
  ])('model %s reads %s', (model, label) => expect(modelLabel(model)).toBe(label));

  test.each([
    [6.5, 9, [1, 1, 1, 1, 1, 1, 0.5, 0, 0]],
    [9, 9, [1, 1, 1, 1, 1, 1, 1, 1, 1]],
    [64, 100, [1, 1, 1, 1, 1, 1, 0.4, 0, 0, 0]],
    [-1, 9, [0, 0, 0, 0, 0, 0, 0, 0, 0]],
    [3, 0, []],
  ])('score %d of %d fills %j', (score, max, cells) => {
    expect(criterionCells(score, max).map((c) => Math.round(c * 100) / 100)).toEqual(cells);
  });
});
