import { describe, expect, test } from 'vitest';
import { isAnswered } from '../../../domain/package/views';
import {
  chosenKeys,
  isOneColumnBox,
  numberLabel,
  promptAroundGap,
  toggleKey,
  VERDICT_WORDS,
} from './answers';

describe('chosenKeys', () => {
  test.each([
    ['nothing stored', {}, [21, 22], []],
    ['both numbers', { '21': 'A', '22': 'D' }, [21, 22], ['A', 'D']],
    ['the second left blank', { '21': 'D', '22': '' }, [21, 22], ['D']],
    ['spaces count as blank', { '21': ' ', '22': 'C' }, [21, 22], ['C']],
    ['answers of other questions ignored', { '20': 'B', '23': 'E' }, [21, 22], []],
    ['no numbers', { '21': 'A' }, [], []],
  ])('%s', (_, answers, numbers, keys) => {
    expect(chosenKeys(answers, numbers)).toEqual(keys);
  });
});

describe('toggleKey', () => {
  test.each([
    ['ticks the first key', [], 'D', 2, ['D']],
    ['ticks a second key', ['D'], 'A', 2, ['D', 'A']],
    ['refuses a third of two', ['A', 'D'], 'B', 2, null],
    ['unticks a chosen key', ['A', 'D'], 'A', 2, ['D']],
    ['unticks at the limit', ['A', 'D'], 'D', 2, ['A']],
    ['one-number question refuses a second', ['C'], 'E', 1, null],
    ['a question with no numbers takes nothing', [], 'A', 0, null],
  ])('%s', (_, chosen, key, limit, result) => {
    expect(toggleKey(chosen, key, limit)).toEqual(result);
  });

  test('leaves the given list alone', () => {
    const chosen = ['A'];
    toggleKey(chosen, 'B', 2);
    toggleKey(chosen, 'A', 2);
    expect(chosen).toEqual(['A']);
  });
});

describe('promptAroundGap', () => {
  test.each([
    ['blank in the middle', 'Cost: £____ per day', 'Cost: £', ' per day'],
    ['blank at the start', '_____ is open on Sundays', '', ' is open on Sundays'],
    ['blank at the end', 'Name of the road: ___', 'Name of the road: ', ''],
    ['two blanks: the second disappears', 'From ___ to ___ pm', 'From ', ' to  pm'],
    ['two underscores are not a blank', 'snake__case ___ here', 'snake__case ', ' here'],
    ['a long run is one blank', 'A__________B', 'A', 'B'],
    [
      'no blank: the field follows a space',
      'The colour of the bike',
      'The colour of the bike ',
      '',
    ],
    ['empty prompt', '', '', ''],
    ['missing prompt', undefined, '', ''],
  ])('%s', (_, prompt, before, after) => {
    expect(promptAroundGap(prompt)).toEqual({ before, after });
  });
});

describe('isOneColumnBox', () => {
  const keys = (...list: string[]) => list.map((key) => ({ key }));
  test.each([
    ['roman numerals', keys('i', 'ii', 'iii', 'iv', 'v', 'vi', 'vii', 'viii', 'ix'), true],
    ['one roman key among letters', keys('A', 'B', 'x'), true],
    ['capital letters', keys('A', 'B', 'C', 'D'), false],
    ['capital I and V are letters, not numerals', keys('I', 'V', 'X'), false],
    ['lower-case letters outside i, v, x', keys('a', 'b', 'c'), false],
    ['no options', keys(), false],
  ])('%s', (_, options, one) => {
    expect(isOneColumnBox(options)).toBe(one);
  });
});

describe('numberLabel', () => {
  test.each([
    [[7], '7'],
    [[21, 22], '21\u201322'],
    [[21, 22, 23], '21\u201323'],
    [[], ''],
  ])('%o reads %s', (numbers, label) => {
    expect(numberLabel(numbers)).toBe(label);
  });
});

describe('verdict words', () => {
  test.each([
    ['tfng', ['TRUE', 'FALSE', 'NOT GIVEN']],
    ['ynng', ['YES', 'NO', 'NOT GIVEN']],
  ] as const)('%s offers three answered words', (type, words) => {
    expect(VERDICT_WORDS[type]).toEqual(words);
    expect(words.every(isAnswered)).toBe(true);
  });
});
