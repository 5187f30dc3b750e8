import { describe, expect, test } from 'vitest';
import { isBareMediaName, isRecordingName } from './media';
import {
  contextGapNumbers,
  parseContext,
  passageParagraphs,
  questionsOutsideContext,
} from './context';
import { answerKey, verdictNormalForm } from './answerKey';
import {
  isAnswered,
  numberRange,
  questionSets,
  questionSlots,
  reviewLookup,
  reviewMinutes,
  sectionMinutes,
  withoutAnswers,
} from './views';
import {
  type ListeningSection,
  type QuestionGroup,
  type ReadingSection,
  type SectionContent,
  type SectionKey,
  type WritingSection,
} from './types';

const choice = (number: number, answer: string, instructions?: string): QuestionGroup => ({
  type: 'single_choice',
  ...(instructions !== undefined ? { instructions } : {}),
  options: [
    { key: 'A', text: 'first' },
    { key: 'B', text: 'second' },
    { key: 'C', text: 'third' },
  ],
  questions: [{ number, prompt: `Question ${number}`, answer, explanation: `Why ${number}` }],
});

// Blocks deliberately list their questions out of number order.
function listening(): ListeningSection {
  return {
    minutes: 22,
    review_minutes: 2,
    parts: [
      {
        number: 1,
        title: 'One',
        audio: 'part1.ogg',
        instructions: '',
        groups: [
          {
            type: 'completion',
            instructions: 'Write ONE WORD AND/OR A NUMBER.',
            word_limit: 2,
            context: '# Form\n- Name: {{2}}\n- Day: {{1}}',
            questions: [
              { number: 2, prompt: 'Name ___', answer: ['Harper', ''] },
              { number: 1, prompt: 'Day ___', answer: ' Tuesday ', explanation: 'Said first' },
              { number: 3, prompt: 'Cost ___', answer: ['4', 'four'] },
            ],
          },
        ],
      },
      {
        number: 2,
        title: 'Two',
        audio: 'part2.ogg',
        instructions: '',
        groups: [
          choice(11, 'B', 'Choose the correct letter, A, B or C.'),
          choice(13, 'A'),
          choice(12, 'C'),
          choice(14, 'b'),
          {
            type: 'multi_choice',
            instructions: 'Choose TWO letters.',
            questions: [
              {
                numbers: [21, 22],
                prompt: 'Which two?',
                options: [
                  { key: 'B', text: 'bee' },
                  { key: 'D', text: 'dee' },
                ],
                answer: ['B', 'D'],
              },
              { prompt: 'No numbers', options: [], answer: ['A', 'C'] },
            ],
          },
          {
            type: 'tfng',
            instructions: 'TRUE, FALSE or NOT GIVEN?',
            questions: [
              { number: 16, prompt: 'A', answer: 'ng' },
              { number: 15, prompt: 'B', answer: 't' },
              { prompt: 'Unnumbered', answer: 'TRUE' },
            ],
          },
        ],
      },
    ],
  };
}

function writing(): WritingSection {
  return {
    minutes: 60,
    tasks: [
      { number: 1, kind: 'task1', prompt: 'Describe the chart.', image: 'task1-chart.svg' },
      { number: 2, kind: 'task2', prompt: 'Discuss.' },
    ],
  };
}

describe('section times', () => {
  test.each([
    ['listening', { minutes: 22, parts: [] }, 22],
    ['listening', { parts: [] }, 30],
    ['reading', { minutes: 0, passages: [] }, 60],
    ['writing', { minutes: Number.NaN, tasks: [] }, 60],
    ['reading', { minutes: '40', passages: [] }, 60],
    ['writing', { minutes: -5, tasks: [] }, 60],
    ['writing', { minutes: 40, tasks: [] }, 40],
    ['listening', null, 30],
    ['reading', undefined, 60],
  ])('%s minutes of %j are %i', (section, content, minutes) => {
    expect(sectionMinutes(content as SectionContent, section as SectionKey)).toBe(minutes);
  });

  test.each([
    ['listening', { review_minutes: 3, parts: [] }, 3],
    ['listening', { review_minutes: 0, parts: [] }, 0],
    ['listening', { review_minutes: null, parts: [] }, 2],
    ['listening', { parts: [] }, 2],
    ['listening', null, 2],
    ['reading', { review_minutes: 5, passages: [] }, 0],
    ['writing', { tasks: [] }, 0],
  ])('%s review minutes of %j are %i', (section, content, minutes) => {
    expect(reviewMinutes(content as SectionContent, section as SectionKey)).toBe(minutes);
  });
});

describe('questionSlots', () => {
  test('slots come out in number order with their block, group and question', () => {
    const content = listening();
    const slots = questionSlots('listening', content);
    expect(slots.map((slot) => slot.number)).toEqual([1, 2, 3, 11, 12, 13, 14, 15, 16, 21, 22]);
    expect(slots.map((slot) => slot.block)).toEqual([0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1]);
    const part2 = content.parts[1];
    expect(slots.find((slot) => slot.number === 12)?.group).toBe(part2?.groups[2]);
  });

  test('a multiple-choice question gives one slot per number with the same question', () => {
    const slots = questionSlots('listening', listening());
    const [first, second] = slots.filter((slot) => slot.number >= 21);
    expect(first?.question).toBe(second?.question);
    expect(first?.question.numbers).toEqual([21, 22]);
  });

  test('writing gives one slot per task with its number and prompt', () => {
    const slots = questionSlots('writing', writing());
    expect(slots.map(({ number, block, question }) => ({ number, block, question }))).toEqual([
      { number: 1, block: 0, question: { number: 1, prompt: 'Describe the chart.' } },
      { number: 2, block: 1, question: { number: 2, prompt: 'Discuss.' } },
    ]);
    expect(slots[0]?.group).toEqual({ type: 'completion', questions: [] });
  });

  test('a group of an unknown type still gets its slots', () => {
    const content: ReadingSection = {
      passages: [
        {
          number: 1,
          title: 'T',
          text: '',
          groups: [{ type: 'diagram' as 'completion', questions: [{ number: 4, prompt: '' }] }],
        },
      ],
    };
    expect(questionSlots('reading', content).map((slot) => slot.number)).toEqual([4]);
    expect(answerKey('reading', content)).toEqual([
      { number: 4, kind: 'completion', accepted: [], groupNumbers: [] },
    ]);
  });

  test.each([
    ['listening', null],
    ['reading', {}],
    ['listening', { parts: [{ number: 1, groups: [{ type: 'tfng' }] }] }],
    ['writing', {}],
  ])('%s content %j yields no slots and no key', (section, content) => {
    expect(questionSlots(section as SectionKey, content as SectionContent)).toEqual([]);
    expect(answerKey(section as SectionKey, content as SectionContent)).toEqual([]);
  });
});

describe('numberRange and questionSets', () => {
  const groups = listening().parts[1]?.groups ?? [];

  test.each([
    ['the whole part', groups, { first: 11, last: 22 }],
    ['one group', groups.slice(1, 2), { first: 13, last: 13 }],
    ['the multiple choice', groups.slice(4, 5), { first: 21, last: 22 }],
    ['no groups', [], null],
    ['a group without numbers', [{ type: 'tfng', questions: [{ prompt: 'x' }] }], null],
  ] as [string, QuestionGroup[], unknown][])('range of %s', (_name, list, range) => {
    expect(numberRange(list)).toEqual(range);
  });

  test('a single-choice run without rubrics joins the set above it', () => {
    const sets = questionSets(groups);
    expect(sets.map((set) => [set.range, set.groups.length, set.instructions])).toEqual([
      [{ first: 11, last: 14 }, 4, 'Choose the correct letter, A, B or C.'],
      [{ first: 21, last: 22 }, 1, 'Choose TWO letters.'],
      [{ first: 15, last: 16 }, 1, 'TRUE, FALSE or NOT GIVEN?'],
    ]);
  });

  test('the first group opens a set even without a rubric, and a blank rubric continues', () => {
    const sets = questionSets([choice(5, 'A'), choice(6, 'A', '  '), choice(7, 'A', 'New')]);
    expect(sets.map((set) => set.range)).toEqual([
      { first: 5, last: 6 },
      { first: 7, last: 7 },
    ]);
    expect(sets[0]?.instructions).toBeUndefined();
  });

  test('no groups make no sets', () => {
    expect(questionSets([])).toEqual([]);
  });
});

describe('answerKey', () => {
  const key = answerKey('listening', listening());

  test('entries are in number order with their kinds', () => {
    expect(key.map((entry) => [entry.number, entry.kind])).toEqual([
      [1, 'completion'],
      [2, 'completion'],
      [3, 'completion'],
      [11, 'letter'],
      [12, 'letter'],
      [13, 'letter'],
      [14, 'letter'],
      [15, 'verdict'],
      [16, 'verdict'],
      [21, 'letters'],
      [22, 'letters'],
    ]);
  });

  test.each([
    [1, { accepted: ['Tuesday'], wordLimit: 2, groupNumbers: [] }],
    [2, { accepted: ['Harper'], wordLimit: 2, groupNumbers: [] }],
    [3, { accepted: ['4', 'four'], wordLimit: 2, groupNumbers: [] }],
    [14, { accepted: ['b'], groupNumbers: [] }],
    [15, { accepted: ['TRUE'], groupNumbers: [] }],
    [16, { accepted: ['NOT GIVEN'], groupNumbers: [] }],
    [21, { accepted: ['B', 'D'], groupNumbers: [21, 22] }],
    [22, { accepted: ['B', 'D'], groupNumbers: [21, 22] }],
  ])('entry %i', (number, expected) => {
    const entry = key.find((candidate) => candidate.number === number);
    expect(entry).toEqual({ number, kind: entry?.kind, ...expected });
  });

  test('non-completion entries carry no word limit', () => {
    expect(key.filter((entry) => entry.wordLimit !== undefined).map((e) => e.number)).toEqual([
      1, 2, 3,
    ]);
  });

  test('answers stored as numbers or with blanks are read as trimmed text', () => {
    const content = {
      passages: [
        {
          groups: [
            { type: 'completion', questions: [{ number: 1, answer: [4, ' 5 ', null, '  '] }] },
            { type: 'completion', questions: [{ number: 2, answer: 7 }] },
            { type: 'completion', questions: [{ number: 3 }] },
          ],
        },
      ],
    } as unknown as ReadingSection;
    expect(answerKey('reading', content).map((entry) => entry.accepted)).toEqual([
      ['4', '5'],
      ['7'],
      [],
    ]);
  });

  test('writing has no answer key', () => {
    expect(answerKey('writing', writing())).toEqual([]);
  });
});

describe('verdictNormalForm', () => {
  test.each([
    ['t', 'TRUE'],
    ['F', 'FALSE'],
    ['ng', 'NOT GIVEN'],
    ['Ng', 'NOT GIVEN'],
    ['n g', 'NOT GIVEN'],
    ['notgiven', 'NOT GIVEN'],
    ['not  given', 'NOT GIVEN'],
    [' not\tgiven ', 'NOT GIVEN'],
    ['y', 'YES'],
    ['n', 'NO'],
    ['true', 'TRUE'],
    ['No', 'NO'],
    ['maybe so', 'MAYBE SO'],
    ['', ''],
  ])('%j gives %j', (text, form) => {
    expect(verdictNormalForm(text)).toBe(form);
  });
});

describe('isAnswered', () => {
  test.each([
    ['A', true],
    [' x ', true],
    ['', false],
    ['   ', false],
    ['\t\n', false],
    [null, false],
    [undefined, false],
    [3, false],
    [['A'], false],
  ])('%j is answered: %s', (value, answered) => {
    expect(isAnswered(value)).toBe(answered);
  });
});

describe('withoutAnswers', () => {
  const hasAnswerField = (value: unknown): boolean => {
    if (Array.isArray(value)) return value.some(hasAnswerField);
    if (value === null || typeof value !== 'object') return false;
    return Object.entries(value).some(
      ([key, inner]) => key === 'answer' || key === 'explanation' || hasAnswerField(inner),
    );
  };

  test('no answer or explanation is left anywhere, and the original keeps them', () => {
    const content = listening();
    const before = structuredClone(content);
    const stripped = withoutAnswers(content);
    expect(hasAnswerField(before)).toBe(true);
    expect(hasAnswerField(stripped)).toBe(false);
    expect(content).toEqual(before);
    expect(questionSlots('listening', stripped).map((slot) => slot.number)).toEqual(
      questionSlots('listening', content).map((slot) => slot.number),
    );
    expect(stripped.parts[0]?.groups[0]?.context).toBe(content.parts[0]?.groups[0]?.context);
  });

  test('reading passages are stripped too', () => {
    const content: ReadingSection = {
      passages: [
        {
          number: 1,
          title: 'P',
          text: 'A  text',
          groups: [choice(1, 'A', 'Choose.')],
        },
      ],
    };
    expect(hasAnswerField(withoutAnswers(content))).toBe(false);
    expect(answerKey('reading', content)[0]?.accepted).toEqual(['A']);
  });
});

describe('reviewLookup', () => {
  test('prompts, options and explanations by number', () => {
    const lookup = reviewLookup('listening', listening());
    expect(lookup.get(1)).toEqual({ prompt: 'Day ___', options: [], explanation: 'Said first' });
    expect(lookup.get(12)?.options.map((option) => option.key)).toEqual(['A', 'B', 'C']);
    expect(lookup.get(22)?.options.map((option) => option.key)).toEqual(['B', 'D']);
    expect(lookup.get(2)).not.toHaveProperty('explanation');
    expect(lookup.has(4)).toBe(false);
  });

  test('a missing prompt becomes an empty string', () => {
    const content = {
      passages: [{ groups: [{ type: 'tfng', questions: [{ number: 1 }] }] }],
    } as unknown as ReadingSection;
    expect(reviewLookup('reading', content).get(1)).toEqual({ prompt: '', options: [] });
  });
});

describe('context text', () => {
  test('lines by kind, with lists ended by blank lines and by other lines', () => {
    const context = [
      '# Bicycle repair  ',
      '## Customer',
      '- Name: {{1}}',
      '- Phone: {{2}} (mobile)',
      '',
      '- Second list',
      'Plain {{3}} and {{4}}',
      '- Third list',
      '#not a title',
      '{{ 5 }} is not a gap',
    ].join('\r\n');
    expect(parseContext(context)).toEqual([
      { kind: 'title', segments: [{ kind: 'text', text: 'Bicycle repair' }] },
      { kind: 'subheading', segments: [{ kind: 'text', text: 'Customer' }] },
      {
        kind: 'list',
        items: [
          [
            { kind: 'text', text: 'Name: ' },
            { kind: 'gap', number: 1 },
          ],
          [
            { kind: 'text', text: 'Phone: ' },
            { kind: 'gap', number: 2 },
            { kind: 'text', text: ' (mobile)' },
          ],
        ],
      },
      { kind: 'list', items: [[{ kind: 'text', text: 'Second list' }]] },
      {
        kind: 'plain',
        segments: [
          { kind: 'text', text: 'Plain ' },
          { kind: 'gap', number: 3 },
          { kind: 'text', text: ' and ' },
          { kind: 'gap', number: 4 },
        ],
      },
      { kind: 'list', items: [[{ kind: 'text', text: 'Third list' }]] },
      { kind: 'plain', segments: [{ kind: 'text', text: '#not a title' }] },
      { kind: 'plain', segments: [{ kind: 'text', text: '{{ 5 }} is not a gap' }] },
    ]);
  });

  test.each([
    ['', []],
    ['{{7}}{{8}}', [7, 8]],
    ['{{07}} and {{x}} and {7}', [7]],
    ['{{12}} twice {{12}}', [12]],
  ])('gaps of %j', (context, numbers) => {
    expect([...contextGapNumbers(context)]).toEqual(numbers);
  });

  test('questions without a gap in the context are listed as lines', () => {
    const group: QuestionGroup = {
      type: 'completion',
      context: 'Day {{1}}',
      questions: [
        { number: 1, prompt: 'a' },
        { number: 2, prompt: 'b ___' },
        { prompt: 'unnumbered' },
      ],
    };
    expect(questionsOutsideContext(group).map((question) => question.number)).toEqual([2]);
    expect(questionsOutsideContext({ ...group, context: undefined }).length).toBe(2);
  });
});

describe('passageParagraphs', () => {
  test('paragraphs split at blank lines, lettered ones keep their letter apart', () => {
    const text =
      'Intro line one\nline two\n\n\nA  First  paragraph\n \nB\u00a0 Second\r\n\r\nI  Not lettered\n\nC one space only\n\n';
    expect(passageParagraphs(text)).toEqual([
      { letter: null, text: 'Intro line one\nline two' },
      { letter: 'A', text: 'First  paragraph' },
      { letter: 'B', text: 'Second' },
      { letter: null, text: 'I  Not lettered' },
      { letter: null, text: 'C one space only' },
    ]);
  });

  test('an empty passage has no paragraphs', () => {
    expect(passageParagraphs('\n\n  \n')).toEqual([]);
  });
});

describe('media names', () => {
  test.each([
    ['part1.ogg', true],
    ['PART1.OGG', true],
    ['x.Mp3', true],
    ['x.m4a', true],
    ['x.wav', true],
    ['x.aac', true],
    ['task1-chart.svg', false],
    ['ogg', false],
    ['part1.ogg.svg', false],
    ['part1.oggx', false],
  ])('%j is a recording: %s', (name, recording) => {
    expect(isRecordingName(name)).toBe(recording);
  });

  test.each([
    ['part1.ogg', true],
    ['task1-chart.svg', true],
    ['../part1.ogg', false],
    ['a/b.ogg', false],
    ['a\\b.ogg', false],
    ['https://x.test/a.ogg', false],
    ['.hidden', false],
    ['a..b', false],
    ['', false],
    ['part 1.ogg', false],
  ])('%j is a bare media name: %s', (name, bare) => {
    expect(isBareMediaName(name)).toBe(bare);
  });
});
