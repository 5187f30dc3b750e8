import { describe, expect, test } from 'vitest';
import { practice, score } from '../library/fixtures';
import { chosenSections, practiceTestStats } from './setup';

describe('chosenSections', () => {
  test.each([
    ['full', ['listening', 'reading', 'writing']],
    ['listening', ['listening']],
    ['reading', ['reading']],
    ['writing', ['writing']],
  ] as const)('%s sits %j', (choice, sections) => {
    expect(chosenSections(choice)).toEqual(sections);
  });
});

describe('practiceTestStats', () => {
  const banded = (id: string, listening: number, reading: number) =>
    practice({
      id,
      status: 'submitted',
      sections: ['listening', 'reading'],
      scores: { listening: score(30, listening), reading: score(30, reading) },
    });

  test('counts attempts of this test of any status and takes the best overall band', () => {
    const library = {
      practice: [
        banded('a', 6, 6.5),
        banded('b', 7.5, 7),
        practice({ id: 'running' }),
        { ...banded('other', 9, 9), testId: 'general-1' },
      ],
      rooms: [],
    };
    // 7.5 and 7 average 7.25, which rounds up to 7.5.
    expect(practiceTestStats(library, 'academic-1')).toEqual({ attempts: 3, best: 7.5 });
  });

  test('attempts without an overall band give no best', () => {
    const library = { practice: [practice({ id: 'running' })], rooms: [] };
    expect(practiceTestStats(library, 'academic-1')).toEqual({ attempts: 1, best: null });
  });

  test('a test never sat has no attempts', () => {
    expect(practiceTestStats({ practice: [], rooms: [] }, 'academic-1')).toEqual({
      attempts: 0,
      best: null,
    });
  });
});
