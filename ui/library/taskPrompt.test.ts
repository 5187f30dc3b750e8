import { describe, expect, test } from 'vitest';
import { contentPrompt, taskPrompt } from './taskPrompt';

const writing = {
  tasks: [
    { number: 1, kind: 'task1', prompt: 'The chart shows museum visits.' },
    { number: 2, kind: 'task2', prompt: 'Should universities teach job skills?' },
  ],
};

describe('the prompt shown with a Writing task', () => {
  test.each<[string, unknown, number, string | null]>([
    ['Task 1 from the content', writing, 1, 'The chart shows museum visits.'],
    ['Task 2 from the content', writing, 2, 'Should universities teach job skills?'],
    ['a task the content does not have', { tasks: [writing.tasks[0]] }, 2, null],
    ['no content (a section never opened here)', undefined, 1, null],
    ['content without a task list', { tasks: 'none' }, 1, null],
    ['a task whose prompt is not a text', { tasks: [{ number: 1, prompt: 7 }] }, 1, null],
    ['a task numbered as text', { tasks: [{ number: '1', prompt: 'Old file' }] }, 1, null],
    [
      'junk in the list is passed over',
      { tasks: [null, 3, writing.tasks[1]] },
      2,
      writing.tasks[1]!.prompt,
    ],
  ])('%s', (_name, content, number, prompt) => {
    expect(contentPrompt(content, number)).toBe(prompt);
  });

  test.each<[string, unknown, string]>([
    ['the content wins over the kept prompt', writing, 'The chart shows museum visits.'],
    ['without content the kept prompt stays', null, 'Kept with the task'],
    ['an empty content prompt is still the content', { tasks: [{ number: 1, prompt: '' }] }, ''],
  ])('%s', (_name, content, shown) => {
    expect(taskPrompt(content, { number: 1, prompt: 'Kept with the task' })).toBe(shown);
  });
});
