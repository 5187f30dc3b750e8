import { describe, expect, test } from 'vitest';
import { nextSittingIndex, type SittingRow } from './sitting';

const row = (section: SittingRow['section'], state: SittingRow['state']): SittingRow => ({
  section,
  state,
  minutes: 60,
  answered: 0,
});

describe('the row offered next', () => {
  test.each<[string, SittingRow[], number]>([
    ['nothing started', [row('listening', 'not_started'), row('reading', 'not_started')], 0],
    ['the one running', [row('listening', 'submitted'), row('reading', 'in_progress')], 1],
    [
      'past one handed in here and not yet confirmed',
      [row('listening', 'handed_in_here'), row('reading', 'not_started')],
      1,
    ],
    [
      'a later gap after a section sat out of order',
      [row('listening', 'not_started'), row('reading', 'submitted')],
      0,
    ],
    [
      'none once all are handed in',
      [row('listening', 'submitted'), row('writing', 'handed_in_here')],
      -1,
    ],
    ['none without rows', [], -1],
  ])('%s', (_name, rows, expected) => {
    expect(nextSittingIndex(rows)).toBe(expected);
  });
});
