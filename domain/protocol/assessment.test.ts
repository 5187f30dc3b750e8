import { describe, expect, test } from 'vitest';
import { normaliseAssessment } from './assessment';

const ARRIVED = Date.parse('2026-03-02T12:30:00Z');

describe('normalising an assessment document', () => {
  test.each([[null], [undefined], ['done'], [7], [[{ overall: {} }]]])(
    '%j is not a document',
    (value) => {
      expect(normaliseAssessment(value, ARRIVED)).toBeNull();
    },
  );

  test('an empty object gets every default', () => {
    expect(normaliseAssessment({}, ARRIVED)).toEqual({
      exam: 'ielts_academic',
      task: 'task2',
      mode: 'full',
      overall: { score: 0, scale: 'ielts_band', band: 0, level: null, label: '', summary: '' },
      criteria: [],
      word_count: { count: 0, minimum: 0, ok: true },
      issues: [],
      rewrites: [],
      next_steps: [],
      band_up: null,
      created_at: '2026-03-02T12:30:00.000Z',
    });
  });

  test.each([
    [
      'a band and a score',
      { score: 6.5, band: 6.5 },
      { score: 6.5, scale: 'ielts_band', band: 6.5 },
    ],
    ['a band alone gives the score', { band: 7 }, { score: 7, band: 7 }],
    ['a null band stays null', { score: 5, band: null }, { score: 5, band: null }],
    // The band follows the document's own scale, not the one derived from its level.
    [
      'a CEFR level without a scale',
      { score: 4, level: 'B2' },
      { score: 4, scale: 'cefr', band: 4, level: 'B2' },
    ],
    [
      'a CEFR scale',
      { score: 3, scale: 'cefr', level: 'B1' },
      { score: 3, scale: 'cefr', band: null, level: 'B1' },
    ],
    ['an ielts scale takes the score as band', { score: 5.5, scale: 'ielts_band' }, { band: 5.5 }],
    ['a numeric text', { score: '6' }, { score: 6, band: 6 }],
    ['garbage numbers', { score: 'high', band: undefined }, { score: 0, band: 0 }],
  ])('overall: %s', (_n, overall, expected) => {
    expect(normaliseAssessment({ overall }, ARRIVED)?.overall).toMatchObject(expected);
  });

  test('criteria, issues, rewrites and next steps keep only usable entries', () => {
    const doc = normaliseAssessment(
      {
        mode: 'quick',
        model: 'examiner-2-1',
        criteria: [
          {
            key: 'task_response',
            score: 6,
            strengths: ['Clear position', '  ', 3],
            improvements: 'none',
          },
          'junk',
        ],
        issues: [
          { quote: 'peoples', type: 'grammar', severity: 'major', suggestion: 'people' },
          { quote: 'alot', type: 'typo' },
          { quote: '', type: 'grammar' },
          { type: 'spelling' },
        ],
        rewrites: [{ original: 'It is good.', improved: 'It is beneficial.' }, { original: 'x' }],
        next_steps: ['Plan first', '', '   ', 5],
        word_count: { count: 180, minimum: 250, ok: false },
        band_up: { target: 7, focus: 'cohesion' },
      },
      ARRIVED,
    );
    expect(doc).toMatchObject({
      mode: 'quick',
      model: 'examiner-2-1',
      criteria: [
        {
          key: 'task_response',
          name: 'task_response',
          score: 6,
          max: 9,
          summary: '',
          strengths: ['Clear position'],
          improvements: [],
        },
        { key: '', name: '', score: 0, max: 9, strengths: [], improvements: [] },
      ],
      issues: [
        {
          quote: 'peoples',
          type: 'grammar',
          severity: 'major',
          suggestion: 'people',
          explanation: '',
        },
        { quote: 'alot', type: 'style', severity: 'minor', suggestion: '', explanation: '' },
      ],
      rewrites: [{ original: 'It is good.', improved: 'It is beneficial.', why: '' }],
      next_steps: ['Plan first'],
      word_count: { count: 180, minimum: 250, ok: false },
      band_up: { target: 7, focus: 'cohesion' },
    });
  });

  test('an unusable arrival time leaves created_at empty instead of throwing', () => {
    expect(normaliseAssessment({}, Number.NaN)?.created_at).toBe('');
  });
});
