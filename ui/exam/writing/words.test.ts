import { describe, expect, test } from 'vitest';
import { countWords, minimumWords, wordProgress } from './words';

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
