import { describe, expect, test } from 'vitest';
import { currentInBlock, sectionBlocks, stepSlot, type Direction } from './navigation';
import { questionSlots } from '../../domain/package/views';
import {
  type ListeningSection,
  type QuestionGroup,
  type WritingSection,
} from '../../domain/package/types';

const completion = (...numbers: number[]): QuestionGroup => ({
  type: 'completion',
  questions: numbers.map((number) => ({ number, prompt: `Q${number} ___` })),
});

// Part 1 holds 1–3, part 2 holds a multiple-choice pair 4–5 and question 6, part 3 holds nothing.
const listening: ListeningSection = {
  parts: [
    { number: 1, title: 'One', audio: 'p1.ogg', instructions: '', groups: [completion(3, 1, 2)] },
    {
      number: 2,
      title: 'Two',
      audio: 'p2.ogg',
      instructions: '',
      groups: [
        {
          type: 'multi_choice',
          questions: [{ numbers: [4, 5], prompt: 'Which two?', options: [] }],
        },
        completion(6),
      ],
    },
    { number: 3, title: 'Three', audio: 'p3.ogg', instructions: '', groups: [] },
  ],
};

const writing: WritingSection = {
  tasks: [
    { number: 1, kind: 'task1', prompt: 'Describe the chart.' },
    { number: 2, kind: 'task2', prompt: 'Discuss both views.' },
  ],
};

const slots = questionSlots('listening', listening);
const tasks = questionSlots('writing', writing);

describe('previous and next over the slots', () => {
  test.each<[string, number | null, number, Direction, [number, number] | null]>([
    ['Next with no current question opens the first of the open block', null, 1, 1, [4, 1]],
    ['Previous with no current question goes to the last of the block before', null, 1, -1, [3, 0]],
    ['Next with no current question on the first block', null, 0, 1, [1, 0]],
    [
      'Previous with no current question on the first block stays at the first',
      null,
      0,
      -1,
      [1, 0],
    ],
    ['Next crosses into the next block', 3, 0, 1, [4, 1]],
    ['Previous crosses back into the block before', 4, 1, -1, [3, 0]],
    ['the numbers of a multiple-choice question are separate stops', 4, 1, 1, [5, 1]],
    ['Next on the last question stays there', 6, 1, 1, [6, 1]],
    ['Previous on the first question stays there', 1, 0, -1, [1, 0]],
    ['a current number outside the list counts as none', 99, 1, 1, [4, 1]],
    // A block without questions has no first slot; the walk starts from the list's beginning.
    ['Next on an empty block starts from the first question', null, 2, 1, [1, 0]],
    ['the current question wins over the open block', 2, 1, 1, [3, 0]],
  ])('%s', (_name, current, block, direction, expected) => {
    const slot = stepSlot(slots, current, block, direction);
    expect(slot ? [slot.number, slot.block] : null).toEqual(expected);
  });

  test('no slots: nothing to go to', () => {
    expect(stepSlot([], null, 0, 1)).toBeNull();
    expect(stepSlot([], 5, 0, -1)).toBeNull();
  });

  test.each<[number | null, number, Direction, number]>([
    [null, 0, 1, 1],
    [1, 0, 1, 2],
    [2, 1, 1, 2],
    [2, 1, -1, 1],
    [null, 1, -1, 1],
  ])('Writing: from task %s on block %i, direction %i opens task %i', (current, block, dir, to) => {
    const slot = stepSlot(tasks, current, block, dir);
    expect(slot?.number).toBe(to);
    expect(slot?.block).toBe(to - 1);
  });
});

describe('the current question when a block is opened', () => {
  test.each<[string, number | null, number, number | null]>([
    ['a question of the opened part stays current', 2, 0, 2],
    ['a question of another part is let go', 2, 1, null],
    ['either number of a multiple-choice pair belongs to its part', 5, 1, 5],
    ['no current question stays none', null, 1, null],
    ['a part without questions has none', 6, 2, null],
  ])('%s', (_name, current, block, expected) => {
    expect(currentInBlock(slots, current, block)).toBe(expected);
  });
});

describe('the blocks of a section', () => {
  test('one entry per part in order, with its numbers sorted', () => {
    expect(sectionBlocks('listening', listening)).toEqual([
      { index: 0, label: 1, numbers: [1, 2, 3] },
      { index: 1, label: 2, numbers: [4, 5, 6] },
      { index: 2, label: 3, numbers: [] },
    ]);
  });

  test('Writing entries are labelled with the task number', () => {
    const tasksOutOfOrder: WritingSection = {
      tasks: [
        { number: 2, kind: 'task2', prompt: 'b' },
        { number: 1, kind: 'task1', prompt: 'a' },
      ],
    };
    expect(sectionBlocks('writing', tasksOutOfOrder)).toEqual([
      { index: 0, label: 2, numbers: [2] },
      { index: 1, label: 1, numbers: [1] },
    ]);
  });

  test.each([
    ['missing content', 'reading', undefined],
    ['no passages', 'reading', {}],
    ['no tasks', 'writing', {}],
  ] as const)('%s gives no blocks and does not throw', (_name, section, content) => {
    expect(sectionBlocks(section, content as never)).toEqual([]);
  });
});
