import { describe, expect, test } from 'vitest';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import {
  acceptedText,
  answerText,
  bandTableRows,
  filterCounts,
  filterQuestions,
  type ReviewFilter,
} from './review';

const q = (number: number, answer: string | null, correct: boolean): MarkedQuestion => ({
  number,
  answer,
  correct,
  accepted: ['x'],
});

// Out of order on purpose: the review lists by number.
const questions: MarkedQuestion[] = [
  q(4, '   ', false),
  q(1, 'river', true),
  q(3, null, false),
  q(2, 'C', false),
  q(5, '', false),
  q(6, ' B ', true),
];

describe('review filters', () => {
  test.each<[ReviewFilter, number[]]>([
    ['all', [1, 2, 3, 4, 5, 6]],
    ['wrong', [2, 3, 4, 5]],
    ['blank', [3, 4, 5]],
  ])('%s lists %j in question order', (filter, numbers) => {
    expect(filterQuestions(questions, filter).map((x) => x.number)).toEqual(numbers);
  });

  test('counts: wrong takes in the unanswered, blank counts answers of spaces only', () => {
    expect(filterCounts(questions)).toEqual({ all: 6, wrong: 4, blank: 3 });
  });

  test('an empty review counts nothing', () => {
    expect(filterCounts([])).toEqual({ all: 0, wrong: 0, blank: 0 });
    expect(filterQuestions([], 'wrong')).toEqual([]);
  });

  test('a record whose correct flag is missing or not true counts as wrong', () => {
    const odd = [{ number: 1, answer: 'a', accepted: [] } as unknown as MarkedQuestion];
    expect(filterCounts(odd)).toEqual({ all: 1, wrong: 1, blank: 0 });
  });
});

describe('answer text', () => {
  const options = [
    { key: 'A', text: 'the librarian' },
    { key: 'C', text: 'the lecturer' },
  ];

  test.each([
    ['an option key gains its text', 'C', 'C \u2014 the lecturer'],
    ['the comparison is exact in case', 'c', 'c'],
    ['the comparison is exact in spaces', 'C ', 'C '],
    ['a completion answer stands as typed', 'Riverside Park', 'Riverside Park'],
    ['a key that is no option stands alone', 'D', 'D'],
    ['markup is plain text', '<b>A</b>', '<b>A</b>'],
  ])('%s', (_name, answer, text) => {
    expect(answerText(answer, options)).toBe(text);
  });

  test('accepted answers are written the same way and joined with a slash', () => {
    expect(acceptedText(['A', 'C'], options)).toBe(
      'A \u2014 the librarian / C \u2014 the lecturer',
    );
    expect(acceptedText(['bridge', 'the bridge'], [])).toBe('bridge / the bridge');
    expect(acceptedText([], options)).toBe('');
  });
});

describe('band table rows', () => {
  test('Listening: eleven rows from 39+ with 9.0 down to 10+ with 4.0', () => {
    const rows = bandTableRows('listening', 'academic', 6.5);
    expect(rows).toHaveLength(11);
    expect(rows[0]).toEqual({ raw: 39, band: '9.0', current: false });
    expect(rows[10]).toEqual({ raw: 10, band: '4.0', current: false });
    expect(rows.filter((r) => r.current)).toEqual([{ raw: 26, band: '6.5', current: true }]);
  });

  test.each([
    ['a band below 4 marks no row', 3.5],
    ['no band marks no row', null],
  ])('%s', (_name, band) => {
    expect(bandTableRows('reading', 'academic', band).some((r) => r.current)).toBe(false);
  });

  test('every row is band 4 or more, descending', () => {
    for (const variant of ['academic', 'general']) {
      const rows = bandTableRows('reading', variant, 4);
      expect(rows.every((r) => Number(r.band) >= 4)).toBe(true);
      expect(rows.at(-1)?.current).toBe(true);
      const raws = rows.map((r) => r.raw);
      expect(raws).toEqual([...raws].sort((a, b) => b - a));
    }
  });
});
