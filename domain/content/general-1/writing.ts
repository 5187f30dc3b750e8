// Writing of the General Training practice test: a letter for Task 1 and an essay for Task 2.
// Neither task has a picture.
import type { WritingSection } from '../../package/types';

const task1Prompt = [
  'You should spend about 20 minutes on this task.',
  'You are going away for two weeks, and your neighbour has agreed to look after your home while you are away.',
  'Write a letter to your neighbour. In your letter',
  [
    '• thank your neighbour for offering to help',
    '• explain what you would like your neighbour to do while you are away',
    '• say how your neighbour can contact you if there is a problem',
  ].join('\n'),
  'Write at least 150 words.',
  'You do NOT need to write any addresses.',
  'Begin your letter as follows:',
  'Dear ............,',
].join('\n\n');

const task2Prompt = [
  'You should spend about 40 minutes on this task.',
  'Write about the following topic:',
  'In many towns, small local shops are closing because more and more people buy what they need online or from large supermarkets.',
  'Why is this happening? What can be done to help local shops survive?',
  'Give reasons for your answer and include any relevant examples from your own knowledge or experience.',
  'Write at least 250 words.',
].join('\n\n');

export const writing: WritingSection = {
  minutes: 60,
  tasks: [
    { number: 1, kind: 'task1', prompt: task1Prompt, min_words: 150 },
    { number: 2, kind: 'task2', prompt: task2Prompt, min_words: 250 },
  ],
};
