import { describe, expect, test } from 'vitest';
import type { ExamSession } from './examState';
import { canLeave, headerLines, sectionPosition } from './header';

describe('the header', () => {
  const base: ExamSession = {
    kind: 'practice',
    id: 'a',
    section: 'reading',
    order: ['listening', 'reading', 'writing'],
    title: 'T',
    candidate: '',
    content: { passages: [] },
    media: {},
    policy: { pause: false, replay: false },
    deadline: null,
    proctored: false,
  };

  test.each<[string, Partial<ExamSession>, { a: number; b: number } | null]>([
    ['second of three', {}, { a: 2, b: 3 }],
    ['one section shows no position', { order: ['reading'] }, null],
    ['a section missing from the order', { order: ['listening', 'writing'] }, null],
    ['the first of two counts from one', { order: ['reading', 'writing'] }, { a: 1, b: 2 }],
    ['the last of three', { section: 'writing' }, { a: 3, b: 3 }],
    ['an empty order shows no position', { order: [] }, null],
  ])('%s', (_name, change, position) => {
    expect(sectionPosition({ ...base, ...change })).toEqual(position);
  });

  test.each<[string, Partial<ExamSession>, boolean]>([
    ['relaxed practice can be left', {}, true],
    ['practice under exam conditions cannot', { deadline: 1 }, false],
    ['a room cannot', { kind: 'room', proctored: true }, false],
    ['a deadline at the clock origin is still a deadline', { deadline: 0 }, false],
    ['proctored practice cannot', { proctored: true }, false],
    ['an untimed room nobody proctors cannot', { kind: 'room' }, false],
  ])('%s', (_name, change, allowed) => {
    expect(canLeave({ ...base, ...change })).toBe(allowed);
  });

  test.each<[string, Partial<ExamSession>, string, string]>([
    ['practice names the test and the candidate', { candidate: 'Ana' }, 'T', 'Ana'],
    [
      'a room names its code',
      { kind: 'room', code: 'K7Q2', candidate: 'Ana' },
      'Candidate · K7Q2',
      'Ana',
    ],
    ['a room without a code keeps the separator', { kind: 'room' }, 'Candidate · ', 'Candidate'],
    ['no name gives the word for a candidate', {}, 'T', 'Candidate'],
    ['a name of spaces counts as none', { candidate: '   ' }, 'T', 'Candidate'],
    ['a given name is shown as typed', { candidate: ' Ana ' }, 'T', ' Ana '],
  ])('%s', (_name, change, small, large) => {
    expect(headerLines({ ...base, ...change }, 'Candidate')).toEqual({ small, large });
  });
});
