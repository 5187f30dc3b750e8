import { describe, expect, test } from 'vitest';
import { practice, score } from '../library/fixtures';
import type { PracticeAttempt } from '../library/types';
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
  const task = (band: number) =>
    ({ words: 260, prompt: '', text: 'An essay.', status: 'done', band }) as const;
  const full = (id: string, listening: number, reading: number, writing: number) =>
    practice({
      id,
      status: 'submitted',
      scores: { listening: score(30, listening), reading: score(30, reading) },
      writing: { task1: task(writing), task2: task(writing) },
    });
  const alone = (id: string, section: 'listening' | 'reading' | 'writing', band: number) =>
    practice({
      id,
      status: 'submitted',
      sections: [section],
      ...(section === 'writing'
        ? { writing: { task1: task(band), task2: task(band) } }
        : { scores: { [section]: score(2, band) } }),
    });

  // Only a test of all three sections has an overall band that can be its best; a section
  // practised alone is counted as sat but its band is no overall band.
  test.each<[string, PracticeAttempt[], { attempts: number; best: number | null }]>([
    ['a full test', [full('f', 5, 4.5, 5)], { attempts: 1, best: 5 }],
    ['Reading alone, 2 of 40 (band 1.0)', [alone('r', 'reading', 1)], { attempts: 1, best: null }],
    ['Listening alone', [alone('l', 'listening', 8)], { attempts: 1, best: null }],
    [
      'Writing alone with 7.0 beside full tests of 4.5 and 5.0',
      [full('a', 4.5, 4.5, 4.5), alone('w', 'writing', 7), full('b', 5, 5, 5)],
      { attempts: 3, best: 5 },
    ],
    [
      'the best of several full tests, one still being sat',
      [full('a', 6, 6.5, 6), full('b', 7.5, 7, 7), practice({ id: 'running' })],
      // 7.5, 7 and 7 average 7.17, which rounds to 7.
      { attempts: 3, best: 7 },
    ],
    ['an attempt still being sat', [practice({ id: 'running' })], { attempts: 1, best: null }],
    ['a test never sat', [], { attempts: 0, best: null }],
  ])('%s', (_name, attempts, stats) => {
    expect(practiceTestStats({ practice: attempts, rooms: [] }, 'academic-1')).toEqual(stats);
  });

  test('attempts of another test count neither as sat nor for the best', () => {
    const library = {
      practice: [full('mine', 5, 5, 5), { ...full('other', 9, 9, 9), testId: 'general-1' }],
      rooms: [],
    };
    expect(practiceTestStats(library, 'academic-1')).toEqual({ attempts: 1, best: 5 });
  });
});
