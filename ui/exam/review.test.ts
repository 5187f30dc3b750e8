import { describe, expect, test } from 'vitest';
import { emptyWork, type SectionWork } from '../library/types';
import type { BlockEntry } from './navigation';
import { answerPreview, reviewCells, reviewTally, type ReviewCell } from './review';

describe('the review grid', () => {
  test.each([
    ['a short answer', 'tuesday', 'tuesday'],
    ['exactly fourteen', 'abcdefghijklmn', 'abcdefghijklmn'],
    ['a long answer is cut at fourteen', 'the north entrance of the park', 'the north entr'],
    ['surrounding spaces count as typed', '  two words', '  two words'],
    ['nothing', undefined, ''],
    ['characters outside the basic plane count once', '😀'.repeat(20), '😀'.repeat(14)],
  ])('%s', (_name, answer, shown) => {
    expect(answerPreview(answer)).toBe(shown);
  });

  test('the tally counts answered questions over every block', () => {
    const blocks = [
      { index: 0, label: 1, numbers: [1, 2, 3] },
      { index: 1, label: 2, numbers: [4] },
    ];
    const work = { ...emptyWork(), answers: { '1': 'a', '2': '   ', '4': 'B', '9': 'x' } };
    expect(reviewTally(blocks, work)).toEqual({ answered: 2, total: 4 });
  });

  test.each<[string, BlockEntry[], Record<string, string>, number, number]>([
    ['no blocks', [], { '1': 'a' }, 0, 0],
    ['a block without questions', [{ index: 0, label: 1, numbers: [] }], {}, 0, 0],
    [
      'every question answered',
      [{ index: 0, label: 1, numbers: [1, 2] }],
      { '1': 'a', '2': 'b' },
      2,
      2,
    ],
    ['an empty string is unanswered', [{ index: 0, label: 1, numbers: [1] }], { '1': '' }, 0, 1],
  ])('the tally of %s', (_name, blocks, answers, answered, total) => {
    expect(reviewTally(blocks, { ...emptyWork(), answers })).toEqual({ answered, total });
  });

  const work: SectionWork = {
    ...emptyWork(),
    answers: { '1': 'the north entrance of the park', '2': '  ', '3': 'B' },
    flags: [2, 3],
  };
  const block: BlockEntry = { index: 0, label: 1, numbers: [1, 2, 3, 4] };

  test.each<[string, boolean, ReviewCell[]]>([
    [
      'Listening and Reading show the start of each answer',
      false,
      [
        { number: 1, answered: true, flagged: false, preview: 'the north entr' },
        { number: 2, answered: false, flagged: true, preview: null },
        { number: 3, answered: true, flagged: true, preview: 'B' },
        { number: 4, answered: false, flagged: false, preview: null },
      ],
    ],
    [
      'Writing shows no text in its cells',
      true,
      [
        { number: 1, answered: true, flagged: false, preview: null },
        { number: 2, answered: false, flagged: true, preview: null },
        { number: 3, answered: true, flagged: true, preview: null },
        { number: 4, answered: false, flagged: false, preview: null },
      ],
    ],
  ])('%s', (_name, writing, cells) => {
    expect(reviewCells(block, work, writing)).toEqual(cells);
  });

  test('a block without questions has no cells', () => {
    expect(reviewCells({ index: 2, label: 3, numbers: [] }, work, false)).toEqual([]);
  });
});
