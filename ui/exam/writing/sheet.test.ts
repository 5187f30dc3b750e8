import { describe, expect, test } from 'vitest';
import { promptParagraphs } from './sheet';

describe('promptParagraphs', () => {
  test.each([
    [
      'the usual Task 1 prompt',
      'You should spend about 20 minutes on this task.\n\nThe chart shows hours.\n\nWrite at least 150 words.',
      [
        ['You should spend about 20 minutes on this task.', 'time'],
        ['The chart shows hours.', 'plain'],
        ['Write at least 150 words.', 'length'],
      ],
    ],
    [
      'any letter case',
      'YOU SHOULD SPEND 40 minutes.\n\nwrite AT LEAST 250 words.',
      [
        ['YOU SHOULD SPEND 40 minutes.', 'time'],
        ['write AT LEAST 250 words.', 'length'],
      ],
    ],
    [
      'the time line only counts as the first paragraph',
      'Intro.\n\nYou should spend 20 minutes.',
      [
        ['Intro.', 'plain'],
        ['You should spend 20 minutes.', 'plain'],
      ],
    ],
    [
      'every minimum-length paragraph is semi-bold',
      'Write at least 150 words.\n\nWrite at least 150 words.',
      [
        ['Write at least 150 words.', 'length'],
        ['Write at least 150 words.', 'length'],
      ],
    ],
    [
      'runs of line breaks and Windows line ends',
      'One\r\n\r\n\r\nTwo\nstill two\n\n\n\nThree',
      [
        ['One', 'plain'],
        ['Two\nstill two', 'plain'],
        ['Three', 'plain'],
      ],
    ],
    ['empty', '', []],
    ['missing', undefined, []],
  ])('%s', (_, prompt, paragraphs) => {
    expect(promptParagraphs(prompt).map((p) => [p.text, p.style])).toEqual(paragraphs);
  });
});
