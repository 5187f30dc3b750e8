import { describe, expect, test } from 'vitest';
import type { SectionKey } from '../../domain/package/types';
import { emptyWork, type SectionWork } from '../library/types';
import type { BlockEntry } from './navigation';
import { currentFlagged, navigatorRows, numberName, type NavigatorRow } from './navigatorRows';

const WORDS = { answered: 'Answered', flagged: 'Flagged' };

test.each<[boolean, boolean, string]>([
  [false, false, '7'],
  [true, false, '7, Answered'],
  [false, true, '7, Flagged'],
  [true, true, '7, Answered, Flagged'],
])('a number button answered %s, flagged %s is named %j', (answered, flagged, name) => {
  expect(numberName(7, answered, flagged, WORDS)).toBe(name);
});

test('the states are named in the interface language', () => {
  expect(numberName(12, true, true, { answered: 'Есть ответ', flagged: 'Отмечен' })).toBe(
    '12, Есть ответ, Отмечен',
  );
});

describe('the rows', () => {
  const parts: BlockEntry[] = [
    { index: 0, label: 1, numbers: [1, 2, 3] },
    { index: 1, label: 2, numbers: [4, 5] },
  ];
  const work: SectionWork = {
    ...emptyWork(),
    answers: { '1': 'a', '2': ' ', '4': 'B', '5': 'c', '6': 'x' },
    flags: [2, 5],
  };

  test('each number carries its own state and name', () => {
    const [first] = navigatorRows('listening', work, parts, 0, 2, WORDS);
    expect(first?.numbers).toEqual([
      { number: 1, answered: true, flagged: false, current: false, name: '1, Answered' },
      { number: 2, answered: false, flagged: true, current: true, name: '2, Flagged' },
      { number: 3, answered: false, flagged: false, current: false, name: '3' },
    ]);
  });

  const summary = (rows: NavigatorRow[]) =>
    rows.map(({ index, label, open, answered, total, words }) => ({
      index,
      label,
      open,
      answered,
      total,
      words,
    }));

  test.each<[string, SectionKey, BlockEntry[], number, Record<string, unknown>[]]>([
    [
      'the open part and the answered count of each',
      'listening',
      parts,
      1,
      [
        { index: 0, label: 1, open: false, answered: 1, total: 3, words: null },
        { index: 1, label: 2, open: true, answered: 2, total: 2, words: null },
      ],
    ],
    [
      'an open block out of range opens none',
      'reading',
      parts,
      2,
      [
        { index: 0, label: 1, open: false, answered: 1, total: 3, words: null },
        { index: 1, label: 2, open: false, answered: 2, total: 2, words: null },
      ],
    ],
    // Writing keeps each answer under the task's number, which need not be its position.
    [
      'Writing counts the words of each task under its own number',
      'writing',
      [
        { index: 0, label: 4, numbers: [4] },
        { index: 1, label: 6, numbers: [6] },
        { index: 2, label: 7, numbers: [7] },
      ],
      0,
      [
        { index: 0, label: 4, open: true, answered: 1, total: 1, words: 1 },
        { index: 1, label: 6, open: false, answered: 1, total: 1, words: 1 },
        { index: 2, label: 7, open: false, answered: 0, total: 1, words: 0 },
      ],
    ],
    ['no blocks give no rows', 'reading', [], 0, []],
  ])('%s', (_name, section, blocks, open, rows) => {
    expect(summary(navigatorRows(section, work, blocks, open, null, WORDS))).toEqual(rows);
  });

  test.each<[string, number | null, boolean]>([
    ['no current question', null, false],
    ['a flagged current question', 5, true],
    ['an unflagged current question', 4, false],
  ])('the flag button with %s', (_name, current, pressed) => {
    expect(currentFlagged(work, current)).toBe(pressed);
  });
});
