import { describe, expect, test } from 'vitest';
import { countWords, minimumWords, taskWords, wordProgress } from './words';

describe('countWords', () => {
  test.each([
    ['empty', '', 0],
    ['missing', undefined, 0],
    ['spaces and line breaks only', '  \n\t \n', 0],
    ['plain words', 'The chart shows five activities', 5],
    ['em dash without spaces', 'leisure\u2014time', 2],
    ['spaced hyphen', 'leisure - time', 2],
    ['spaced en dash', 'leisure \u2013 time', 2],
    ['hyphenated word', 'well-known', 1],
    ['abbreviation then a decimal with a per cent sign', 'e.g. 3.5%', 2],
    ['straight apostrophe inside', "people's", 1],
    ['curly apostrophe inside', 'people\u2019s', 1],
    ['word in curly quotes', '\u2018plumbago\u2019 is old', 3],
    ['leading apostrophe counted from the letter', "'tis true", 2],
    ['thousands comma counts two', '1,500 hours', 3],
    ['a row of dots counts nothing', 'and so on ... then', 4],
    ['punctuation alone', '( ) , % \u2014 - ...', 0],
    ['Cyrillic', 'Молодые люди проводят больше времени онлайн', 6],
    ['Cyrillic with a hyphen', 'из-за этого', 2],
    ['Uzbek Latin with the turned comma', 'Oʻzbekiston gʻalaba', 2],
    ['digits of another script', '\u0661\u0662 hours', 2],
    ['brackets end a word', '(2000)and(2020)', 3],
    ['sentence full stops stay on their words', 'It rose. Then it fell.', 5],
  ])('%s', (_, text, words) => {
    expect(countWords(text)).toBe(words);
  });

  test('a long essay counts every word', () => {
    expect(countWords('word '.repeat(4000))).toBe(4000);
  });
});

describe('minimumWords', () => {
  test.each([
    [{ kind: 'task1' as const }, 150],
    [{ kind: 'task2' as const }, 250],
    [{ kind: 'task1' as const, min_words: 120 }, 120],
    [{ kind: 'task2' as const, min_words: 0 }, 0],
    [{ kind: 'task2' as const, min_words: -5 }, 250],
    [{ kind: 'task1' as const, min_words: Number.NaN }, 150],
  ])('%o needs %i words', (task, minimum) => {
    expect(minimumWords(task)).toBe(minimum);
  });
});

describe('wordProgress', () => {
  test.each([
    [0, 150, { fill: 0, reached: false, toGo: 150 }],
    [149, 150, { fill: 149 / 150, reached: false, toGo: 1 }],
    [150, 150, { fill: 1, reached: true, toGo: 0 }],
    [400, 150, { fill: 1, reached: true, toGo: 0 }],
    [0, 0, { fill: 0, reached: true, toGo: 0 }],
    [3, 0, { fill: 1, reached: true, toGo: 0 }],
  ])('%i words of %i', (words, minimum, progress) => {
    expect(wordProgress(words, minimum)).toEqual(progress);
  });
});

describe('taskWords', () => {
  const TASKS = [
    { number: 1, kind: 'task1' as const, min_words: 150 },
    { number: 2, kind: 'task2' as const },
  ];
  const words = (n: number): string => 'word '.repeat(n);

  test.each<[string, Record<string, string>, [number, number, boolean][]]>([
    [
      'nothing written',
      {},
      [
        [0, 150, true],
        [0, 250, true],
      ],
    ],
    [
      'far below both',
      { '1': words(45), '2': words(80) },
      [
        [45, 150, true],
        [80, 250, true],
      ],
    ],
    [
      'one short of Task 1, Task 2 exactly at its minimum',
      { '1': words(149), '2': words(250) },
      [
        [149, 150, true],
        [250, 250, false],
      ],
    ],
    [
      'both above',
      { '1': words(180), '2': words(300) },
      [
        [180, 150, false],
        [300, 250, false],
      ],
    ],
    [
      'spaces only count nothing',
      { '1': '   \n ', '2': words(251) },
      [
        [0, 150, true],
        [251, 250, false],
      ],
    ],
  ])('%s', (_, answers, expected) => {
    expect(taskWords(TASKS, answers)).toEqual(
      expected.map(([count, minimum, short], index) => ({
        task: index + 1,
        words: count,
        minimum,
        short,
      })),
    );
  });

  test('the essay is read under the task’s own number, in the tasks’ order', () => {
    const tasks = [
      { number: 2, kind: 'task2' as const, min_words: 10 },
      { number: 1, kind: 'task1' as const, min_words: 0 },
    ];
    expect(taskWords(tasks, { '1': words(3), '2': words(12) })).toEqual([
      { task: 2, words: 12, minimum: 10, short: false },
      { task: 1, words: 3, minimum: 0, short: false },
    ]);
  });
});
