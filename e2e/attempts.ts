// A practice attempt as the practice screen creates it, and the library document that holds it:
// the starting point the browser and real-window tests write before they open the app.
import type { PracticeAttempt } from '../ui/library/types';

export function practiceAttempt(
  id: string,
  overrides: Partial<PracticeAttempt> = {},
  now = Date.now(),
): PracticeAttempt {
  return {
    id,
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: ['writing'],
    conditions: 'relaxed',
    candidate: '',
    createdAt: now,
    updatedAt: now,
    status: 'in_progress',
    clocks: {},
    work: {},
    scores: {},
    writing: {},
    feedbackLanguage: 'en',
    ...overrides,
  };
}

/** The library file's text holding these practice attempts. */
export function libraryText(...practice: PracticeAttempt[]): string {
  return JSON.stringify({ format: 'ielts.library', version: 1, practice, rooms: [] });
}
