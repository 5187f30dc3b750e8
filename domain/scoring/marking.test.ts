import { describe, expect, test } from 'vitest';
import type { AnswerKeyEntry } from '../package/types';
import { acceptedForms, markSection, normaliseAnswer, type AnswerMap } from './marking';

describe('normaliseAnswer', () => {
  test.each([
    ['  The   Museum.  ', 'the museum'],
    ['Tuesday.', 'tuesday'],
    ['tuesday!?', 'tuesday'],
    ['tuesday ! ?', 'tuesday'],
    ['STRASSE', 'strasse'],
    ['Straße', 'strasse'],
    ['part\u2013time', 'part-time'],
    ['part\u2014time', 'part-time'],
    ['part time', 'part time'],
    ['don\u2019t', "don't"],
    ['\u2018quoted\u2019', "'quoted'"],
    ['it`s', "it's"],
    ['town\u00a0hall', 'town hall'],
    ['town\thall\n', 'town hall'],
    ['town\u2003hall', 'town hall'],
    ['...', ''],
    ['   ', ''],
    ['', ''],
    ['£4.50', '£4.50'],
    ['.5 kg', '.5 kg'],
    ['e.g. this', 'e.g. this'],
    ['(the) end', '(the) end'],
    ['ÉCOLE', 'école'],
  ])('%j gives %j', (typed, form) => {
    expect(normaliseAnswer(typed)).toBe(form);
  });
});

describe('acceptedForms', () => {
  test.each([
    ['museum', ['museum']],
    ['(the) town hall', ['the town hall', 'town hall']],
    ['(the) old (stone) bridge', ['the old stone bridge', 'old bridge']],
    ['car(s)', ['cars', 'car']],
    ['(optional)', ['optional']],
    ['town (hall', ['town (hall']],
    ['a (b (c) d)', ['a b (c d)', 'a d)']],
    ['  Tuesday. ', ['tuesday']],
    ['', []],
  ])('%j accepts %j', (alternative, forms) => {
    expect([...acceptedForms(alternative)].sort()).toEqual([...forms].sort());
  });

  test('the alternative as written with its parentheses is not accepted', () => {
    expect(acceptedForms('(the) town hall').has('(the) town hall')).toBe(false);
  });
});

const completion = (accepted: string[], wordLimit?: number): AnswerKeyEntry => ({
  number: 1,
  kind: 'completion',
  accepted,
  ...(wordLimit !== undefined ? { wordLimit } : {}),
  groupNumbers: [],
});

const single = (kind: AnswerKeyEntry['kind'], accepted: string[]): AnswerKeyEntry => ({
  number: 1,
  kind,
  accepted,
  groupNumbers: kind === 'letters' ? [1, 2] : [],
});

function verdictOf(entry: AnswerKeyEntry, value: unknown): boolean {
  const result = markSection([entry], { '1': value });
  return result.questions[0]?.correct ?? false;
}

describe('one question', () => {
  test.each([
    // Completion
    [completion(['museum']), '  The   Museum.  ', false],
    [completion(['(the) museum']), '  The   Museum.  ', true],
    [completion(['THE MUSEUM']), '  The   Museum.  ', true],
    [completion(['Straße']), 'strasse', true],
    [completion(['strasse']), 'Straße', true],
    [completion(['part-time']), 'part\u2013time', true],
    [completion(['part-time']), 'part time', false],
    [completion(["don't"]), 'don\u2019t', true],
    [completion(['the old bridge'], 2), 'the old bridge', false],
    [completion(['(the) old bridge'], 2), 'old bridge', true],
    [completion(['(the) old bridge'], 2), '  old   bridge. ', true],
    [completion(['(the) old bridge'], 3), 'the old bridge', true],
    [completion(['4', 'four']), 'four', true],
    [completion(['4', 'four']), '4', true],
    [completion(['4']), 'four', false],
    [completion(['(the) town hall']), '(the) town hall', false],
    [completion(['museum']), 'museums', false],
    [completion(['museum']), '', false],
    [completion(['museum']), '   ', false],
    [completion([]), 'anything', false],
    [completion(['museum']), 42, false],
    [completion(['museum']), null, false],
    // Letter
    [single('letter', ['B']), ' b', true],
    [single('letter', ['B']), 'B ', true],
    [single('letter', ['B']), 'C', false],
    [single('letter', ['B']), 'BB', false],
    [single('letter', ['iv']), 'IV', true],
    [single('letter', ['iv']), 'iv', true],
    [single('letter', ['iv']), 'v', false],
    [single('letter', ['B']), '', false],
    [single('letter', ['B']), ['B'], false],
    // Letters (one number of a multiple-choice question)
    [single('letters', ['B', 'D']), 'b', true],
    [single('letters', ['B', 'D']), ' d ', true],
    [single('letters', ['b', 'D']), 'b', false],
    [single('letters', ['b', 'D']), 'B', false],
    [single('letters', ['B', 'D']), 'C', false],
    [single('letters', ['B', 'D']), '', false],
    [single('letters', ['B', 'D']), 2, false],
    // Verdict (the key is already in the normal form)
    [single('verdict', ['TRUE']), 'T', true],
    [single('verdict', ['TRUE']), 'true', true],
    [single('verdict', ['TRUE']), 'True ', true],
    [single('verdict', ['TRUE']), 'TRUE', true],
    [single('verdict', ['TRUE']), 'FALSE', false],
    [single('verdict', ['TRUE']), 'YES', false],
    [single('verdict', ['NOT GIVEN']), 'ng', true],
    [single('verdict', ['NOT GIVEN']), 'notgiven', true],
    [single('verdict', ['NOT GIVEN']), 'not  given', true],
    [single('verdict', ['NOT GIVEN']), 'Not Given', true],
    [single('verdict', ['NOT GIVEN']), 'NOT', false],
    [single('verdict', ['NO']), 'n', true],
    [single('verdict', ['NO']), 'NOT GIVEN', false],
    [single('verdict', ['TRUE']), '  ', false],
  ])('%j answered %j is %s', (entry, value, correct) => {
    expect(verdictOf(entry, value)).toBe(correct);
  });
});

describe('markSection', () => {
  const multi = (number: number): AnswerKeyEntry => ({
    number,
    kind: 'letters',
    accepted: ['B', 'D'],
    groupNumbers: [21, 22],
  });
  const key = [multi(21), multi(22)];

  test.each([
    [{ '21': 'B', '22': 'B' }, [true, false]],
    [{ '21': 'B', '22': '' }, [true, false]],
    [{ '21': 'D', '22': 'B' }, [true, true]],
    [{ '21': 'B', '22': 'D' }, [true, true]],
    [{ '21': 'b', '22': 'B' }, [true, false]],
    [{ '21': 'A', '22': 'D' }, [false, true]],
    [{ '22': 'D' }, [false, true]],
    [{}, [false, false]],
  ] as [AnswerMap, boolean[]][])('multiple choice B and D answered %j', (answers, verdicts) => {
    const result = markSection(key, answers);
    expect(result.questions.map((question) => question.correct)).toEqual(verdicts);
    expect(result.raw).toBe(verdicts.filter(Boolean).length);
    expect(result.total).toBe(2);
  });

  test('the same letter in two multiple-choice questions earns a mark in each', () => {
    const other = (number: number): AnswerKeyEntry => ({
      number,
      kind: 'letters',
      accepted: ['B', 'E'],
      groupNumbers: [23, 24],
    });
    const result = markSection([...key, other(23), other(24)], {
      '21': 'B',
      '22': 'D',
      '23': 'B',
      '24': 'E',
    });
    expect(result.raw).toBe(4);
  });

  test('questions come out in number order, with the answer as stored', () => {
    const entries: AnswerKeyEntry[] = [
      { number: 9, kind: 'completion', accepted: ['river'], groupNumbers: [] },
      { number: 7, kind: 'letter', accepted: ['A'], groupNumbers: [] },
      { number: 8, kind: 'verdict', accepted: ['NOT GIVEN'], groupNumbers: [] },
    ];
    const result = markSection(entries, { '8': ' ng ', '9': ' River. ', '10': 'A', x: 'A' });
    expect(result).toEqual({
      raw: 2,
      total: 3,
      questions: [
        { number: 7, answer: null, correct: false, accepted: ['A'] },
        { number: 8, answer: ' ng ', correct: true, accepted: ['NOT GIVEN'] },
        { number: 9, answer: ' River. ', correct: true, accepted: ['river'] },
      ],
    });
  });

  test('a value that is not a string is recorded as no answer', () => {
    const entries: AnswerKeyEntry[] = [
      { number: 1, kind: 'letter', accepted: ['A'], groupNumbers: [] },
    ];
    expect(markSection(entries, { '1': 1 }).questions[0]).toEqual({
      number: 1,
      answer: null,
      correct: false,
      accepted: ['A'],
    });
  });

  test('answers inherited from the object prototype are not answers', () => {
    const entries: AnswerKeyEntry[] = [
      { number: 1, kind: 'completion', accepted: ['x'], groupNumbers: [] },
    ];
    const answers = Object.create({ '1': 'x' }) as AnswerMap;
    expect(markSection(entries, answers).raw).toBe(0);
  });

  test('an empty key gives 0 of 0', () => {
    expect(markSection([], { '1': 'A' })).toEqual({ raw: 0, total: 0, questions: [] });
  });

  test('an entry with no alternatives still counts in the total', () => {
    const entries: AnswerKeyEntry[] = [
      { number: 1, kind: 'completion', accepted: [], groupNumbers: [] },
      { number: 2, kind: 'letter', accepted: ['C'], groupNumbers: [] },
    ];
    expect(markSection(entries, { '1': 'x', '2': 'c' })).toMatchObject({ raw: 1, total: 2 });
  });

  test('the accepted list is a copy, not the key itself', () => {
    const entry: AnswerKeyEntry = {
      number: 1,
      kind: 'completion',
      accepted: ['x'],
      groupNumbers: [],
    };
    const result = markSection([entry], {});
    result.questions[0]?.accepted.push('y');
    expect(entry.accepted).toEqual(['x']);
  });

  test('marking leaves the key order untouched', () => {
    const entries: AnswerKeyEntry[] = [
      { number: 2, kind: 'letter', accepted: ['A'], groupNumbers: [] },
      { number: 1, kind: 'letter', accepted: ['A'], groupNumbers: [] },
    ];
    markSection(entries, {});
    expect(entries.map((entry) => entry.number)).toEqual([2, 1]);
  });
});
