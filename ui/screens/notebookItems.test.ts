import { describe, expect, test } from 'vitest';
import { practice, results, roomAttempt, roomRecord } from '../library/fixtures';
import type { Library } from '../library/types';
import type { ListeningSection, ReadingSection, SectionContent } from '../../domain/package/types';
import { practiceTest } from '../practice/builtin/catalogue';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import {
  answerChoices,
  checkAnswer,
  excerptOf,
  explanationParts,
  groupItems,
  notebookCounts,
  notebookItems,
  practiceQueue,
  quotedEvidence,
  runTally,
  type NotebookGrouping,
  type NotebookItem,
  type PracticeContent,
} from './notebookItems';

const DAY = 86_400_000;
const T0 = Date.parse('2026-03-10T09:00:00Z');

// A small test of our own: Listening 1–3 completion (two words), Reading passage 1 with 1–2
// TRUE/FALSE/NOT GIVEN and 3 single choice, passage 2 with 4–5 matching.
const listening: ListeningSection = {
  parts: [
    {
      number: 1,
      title: 'A hotel booking',
      audio: 'part1.ogg',
      instructions: '',
      groups: [
        {
          type: 'completion',
          word_limit: 2,
          questions: [
            { number: 1, prompt: 'Name: ___', answer: 'Ortega', explanation: 'She spells it.' },
            { number: 2, prompt: 'Room: ___', answer: ['sea view', 'seaview'] },
            { number: 3, prompt: 'Night: ___', answer: 'Friday' },
          ],
        },
      ],
    },
  ],
};

const reading: ReadingSection = {
  passages: [
    {
      number: 1,
      title: 'Salt roads',
      text: 'Salt was once worth its weight in gold.\n\nCaravans crossed the desert for it.\n\nToday it costs almost nothing.',
      groups: [
        {
          type: 'tfng',
          questions: [
            {
              number: 1,
              prompt: 'Salt was valuable.',
              answer: 'TRUE',
              explanation: 'Paragraph 1: “Salt was once worth its weight in gold.”',
            },
            { number: 2, prompt: 'Caravans were slow.', answer: 'NOT GIVEN' },
          ],
        },
        {
          type: 'single_choice',
          questions: [
            {
              number: 3,
              prompt: 'Today salt is',
              options: [
                { key: 'A', text: 'dear' },
                { key: 'B', text: 'cheap' },
              ],
              answer: 'B',
              explanation: 'The writer says “it costs almost nothing”.',
            },
          ],
        },
      ],
    },
    {
      number: 2,
      title: 'Ports',
      text: 'A. Harbours grew.\n\nB. Ships grew.',
      groups: [
        {
          type: 'matching',
          options: [
            { key: 'i', text: 'Growth of harbours' },
            { key: 'ii', text: 'Growth of ships' },
          ],
          questions: [
            { number: 4, prompt: 'Paragraph A', answer: 'i' },
            { number: 5, prompt: 'Paragraph B', answer: 'ii' },
          ],
        },
      ],
    },
  ],
};

const ours: PracticeContent = (testId, section) =>
  testId === 'ours-1' ? (section === 'listening' ? listening : reading) : null;

const q = (
  number: number,
  answer: string | null,
  correct: boolean,
  accepted: string[],
): MarkedQuestion => ({ number, answer, correct, accepted });

const listeningMarks = [
  q(1, 'Ortega', true, ['Ortega']),
  q(2, 'balcony', false, ['sea view', 'seaview']),
  q(3, null, false, ['Friday']),
];
const readingMarks = [
  q(1, 'FALSE', false, ['TRUE']),
  q(2, 'NOT GIVEN', true, ['NOT GIVEN']),
  q(3, '   ', false, ['B']),
  q(4, 'i', true, ['i']),
  q(5, 'i', false, ['ii']),
];

const older = practice({
  id: 'p-older',
  testId: 'ours-1',
  testTitle: 'Our Test',
  sections: ['listening', 'reading'],
  status: 'submitted',
  createdAt: T0 - 2 * DAY,
  scores: {
    listening: { raw: 1, total: 3, band: 3, questions: listeningMarks },
    reading: { raw: 2, total: 5, band: 3, questions: readingMarks },
  },
  understood: ['reading:5', 'listening:1', 'writing:1'],
});

const newer = practice({
  id: 'p-newer',
  testId: 'ours-1',
  testTitle: 'Our Test',
  sections: ['reading'],
  status: 'submitted',
  createdAt: T0,
  scores: { reading: { raw: 4, total: 5, band: 8, questions: readingMarks.map(rightBut(3)) } },
});

function rightBut(n: number) {
  return (m: MarkedQuestion): MarkedQuestion =>
    m.number === n ? m : { ...m, answer: m.accepted[0] ?? '', correct: true };
}

const released = roomRecord({
  attempt: roomAttempt({
    id: 'room-released',
    status: 'completed',
    started_at: new Date(T0 - DAY).toISOString(),
    results: results({
      listening: { band: 5, raw: 0, total: 1, questions: [q(7, 'left', false, ['right'])] },
      reading: { band: 5, raw: 1, total: 1, questions: [q(2, 'FALSE', true, ['FALSE'])] },
    }),
  }),
  content: { listening: listening as SectionContent },
  understood: ['listening:7'],
});

const waiting = roomRecord({
  attempt: roomAttempt({
    id: 'room-waiting',
    status: 'submitted',
    started_at: new Date(T0 - 3 * DAY).toISOString(),
  }),
});

const library: Library = { practice: [newer, older], rooms: [released, waiting] };

const ids = (items: readonly NotebookItem[]) => items.map((item) => item.id);

describe('notebookItems', () => {
  const items = notebookItems(library, ours);

  test('collects every wrong or unanswered question, newest attempt first', () => {
    expect(ids(items)).toEqual([
      'practice:p-newer:reading:3',
      'room:room-released:listening:7',
      'practice:p-older:listening:2',
      'practice:p-older:listening:3',
      'practice:p-older:reading:1',
      'practice:p-older:reading:3',
      'practice:p-older:reading:5',
    ]);
  });

  const find = (id: string) => items.find((item) => item.id === id);

  test.each([
    // id, answer, answerText, acceptedText, type, understood
    [
      'practice:p-older:listening:2',
      'balcony',
      'balcony',
      'sea view / seaview',
      'completion',
      false,
    ],
    ['practice:p-older:listening:3', null, null, 'Friday', 'completion', false],
    ['practice:p-older:reading:1', 'FALSE', 'FALSE', 'TRUE', 'tfng', false],
    ['practice:p-older:reading:3', null, null, 'B — cheap', 'single_choice', false],
    [
      'practice:p-older:reading:5',
      'i',
      'i — Growth of harbours',
      'ii — Growth of ships',
      'matching',
      true,
    ],
    ['room:room-released:listening:7', 'left', 'left', 'right', null, true],
  ])(
    '%s: answer %j shown as %j, accepted %j, type %j, understood %j',
    (id, answer, shown, accepted, type, understood) => {
      const item = find(id);
      expect(item).toBeDefined();
      expect(item?.answer).toBe(answer);
      expect(item?.answerText).toBe(shown);
      expect(item?.acceptedText).toBe(accepted);
      expect(item?.type).toBe(type);
      expect(item?.understood).toBe(understood);
    },
  );

  test.each([
    ['practice:p-older:listening:2', 'Room: ___', null, []],
    [
      'practice:p-older:reading:1',
      'Salt was valuable.',
      'Paragraph 1: “Salt was once worth its weight in gold.”',
      ['Salt was once worth its weight in gold.'],
    ],
    [
      'practice:p-newer:reading:3',
      'Today salt is',
      'The writer says “it costs almost nothing”.',
      ['it costs almost nothing'],
    ],
    // A room's own content gives the prompt, but room items carry no explanation.
    ['room:room-released:listening:7', '', null, []],
  ])('%s: prompt %j, explanation %j, evidence %j', (id, prompt, explanation, evidence) => {
    const item = find(id);
    expect(item?.prompt).toBe(prompt);
    expect(item?.explanation).toBe(explanation);
    expect(item?.evidence).toEqual(evidence);
  });

  test('titles and dates come from the attempts', () => {
    expect(find('practice:p-older:reading:1')).toMatchObject({
      title: 'Our Test',
      date: T0 - 2 * DAY,
      kind: 'practice',
      testId: 'ours-1',
      section: 'reading',
      number: 1,
    });
    expect(find('room:room-released:listening:7')).toMatchObject({
      title: 'Academic Mock 3',
      date: T0 - DAY,
      kind: 'room',
      testId: null,
    });
  });

  test.each([
    ['a right answer', 'practice:p-older:listening:1'],
    ['a right answer of a released room', 'room:room-released:reading:2'],
    ['a room whose results are not released', 'room:room-waiting:'],
  ])('%s is not collected', (_, prefix) => {
    expect(items.some((item) => item.id.startsWith(prefix))).toBe(false);
  });

  test('a deleted attempt takes its items with it', () => {
    const after = notebookItems({ ...library, practice: [newer] }, ours);
    expect(after.some((item) => item.attemptId === 'p-older')).toBe(false);
    expect(ids(after)).toEqual(ids(items).filter((id) => !id.includes('p-older')));
  });

  test('without loaded content an item keeps its answers but has no prompt or type', () => {
    const bare = notebookItems({ practice: [older], rooms: [] }, () => null);
    expect(bare.map((item) => [item.mark, item.type, item.prompt, item.acceptedText])).toEqual([
      ['listening:2', null, '', 'sea view / seaview'],
      ['listening:3', null, '', 'Friday'],
      ['reading:1', null, '', 'TRUE'],
      ['reading:3', null, '', 'B'],
      ['reading:5', null, '', 'ii'],
    ]);
  });

  test.each([
    ['marks that are not a list', { understood: 'reading:5' as unknown as string[] }, 0],
    [
      'marks with other values in the list',
      { understood: [5, null, 'reading:5'] as unknown as string[] },
      1,
    ],
    ['no marks', {}, 0],
  ])('%s', (_, fields, understood) => {
    const attempt = { ...older, ...fields };
    if (!('understood' in fields)) delete attempt.understood;
    const found = notebookItems({ practice: [attempt], rooms: [] }, ours);
    expect(found.filter((item) => item.understood).length).toBe(understood);
  });

  test('records from a damaged file give what they can', () => {
    const damaged = practice({
      id: 'p-damaged',
      sections: ['reading'],
      scores: {
        reading: {
          raw: 0,
          total: 3,
          band: 0,
          questions: [
            null,
            { number: 'x' },
            { number: 9, answer: 7, correct: false, accepted: 'B' },
          ] as unknown as MarkedQuestion[],
        },
      },
    });
    const found = notebookItems({ practice: [damaged], rooms: [] }, () => null);
    expect(found.map((item) => [item.mark, item.answer, item.acceptedText])).toEqual([
      ['reading:9', null, ''],
    ]);
  });
});

describe('counts, grouping and the re-practice queue', () => {
  const items = notebookItems(library, ours);

  test('counts', () => {
    expect(notebookCounts(items)).toEqual({ toReview: 5, understood: 2 });
    expect(notebookCounts([])).toEqual({ toReview: 0, understood: 0 });
  });

  test('by question type, in the fixed order of types, unknown types last', () => {
    expect(groupItems(items, 'type').map((g) => [g.type, g.items.map((i) => i.id)])).toEqual([
      ['completion', ['practice:p-older:listening:2', 'practice:p-older:listening:3']],
      ['single_choice', ['practice:p-newer:reading:3', 'practice:p-older:reading:3']],
      ['matching', ['practice:p-older:reading:5']],
      ['tfng', ['practice:p-older:reading:1']],
      ['other', ['room:room-released:listening:7']],
    ]);
  });

  test('by test, tests in the order of their newest item', () => {
    expect(groupItems(items, 'test').map((g) => [g.title, g.items.length])).toEqual([
      ['Our Test', 6],
      ['Academic Mock 3', 1],
    ]);
  });

  test.each([
    ['type', ['completion', 'single_choice', 'tfng']],
    ['test', ['Our Test']],
  ] as const)('hiding understood items, by %s, drops the groups left empty', (by, keys) => {
    const groups = groupItems(items, by, true);
    expect(groups.map((g) => g.type ?? g.title)).toEqual(keys);
    expect(groups.flatMap((g) => g.items).every((i) => !i.understood)).toBe(true);
  });

  test('the queue takes items not understood, newest first, at most the limit', () => {
    expect(ids(practiceQueue(items))).toEqual([
      'practice:p-newer:reading:3',
      'practice:p-older:listening:2',
      'practice:p-older:listening:3',
      'practice:p-older:reading:1',
      'practice:p-older:reading:3',
    ]);
    expect(ids(practiceQueue(items, 2))).toEqual([
      'practice:p-newer:reading:3',
      'practice:p-older:listening:2',
    ]);
  });

  test('the queue holds ten at most', () => {
    const many = practice({
      id: 'p-many',
      sections: ['reading'],
      scores: {
        reading: {
          raw: 0,
          total: 14,
          band: 0,
          questions: Array.from({ length: 14 }, (_, i) => q(i + 1, null, false, ['x'])),
        },
      },
    });
    const queue = practiceQueue(notebookItems({ practice: [many], rooms: [] }, () => null));
    expect(queue.map((i) => i.number)).toEqual([1, 2, 3, 4, 5, 6, 7, 8, 9, 10]);
  });

  test('each group counts the items it still has to review', () => {
    const counted = (by: NotebookGrouping, hide = false) =>
      groupItems(items, by, hide).map((g) => [g.key, g.items.length, g.toReview]);
    expect(counted('type')).toEqual([
      ['type:completion', 2, 2],
      ['type:single_choice', 2, 2],
      ['type:matching', 1, 0],
      ['type:tfng', 1, 1],
      ['type:other', 1, 0],
    ]);
    expect(counted('test')).toEqual([
      ['test:Our Test', 6, 5],
      ['test:Academic Mock 3', 1, 0],
    ]);
    expect(counted('type', true)).toEqual([
      ['type:completion', 2, 2],
      ['type:single_choice', 2, 2],
      ['type:tfng', 1, 1],
    ]);
  });

  test('marking an item understood drops its group’s count, taking the mark away raises it', () => {
    const count = (library: Library) =>
      groupItems(notebookItems(library, ours), 'type').find((g) => g.type === 'completion')
        ?.toReview;
    const marked = (understood: string[]): Library => ({
      ...library,
      practice: [newer, { ...older, understood }],
    });
    expect(count(marked(['reading:5', 'listening:1']))).toBe(2);
    expect(count(marked(['reading:5', 'listening:1', 'listening:2']))).toBe(1);
    expect(count(marked(['listening:2', 'listening:3']))).toBe(0);
  });

  describe('the summary of a run, finished or stopped', () => {
    const queue = practiceQueue(items);
    const [a, b, c, d, e] = queue.map((item) => item.id) as [
      string,
      string,
      string,
      string,
      string,
    ];
    test.each([
      ['stopped before any answer', {}, [], [5, 0, 0, 0, false], [], []],
      ['stopped after two', { [a]: true, [b]: false }, [], [5, 2, 1, 1, false], [a], [a]],
      [
        'finished',
        { [a]: true, [b]: false, [c]: true, [d]: false, [e]: true },
        [],
        [5, 5, 3, 2, true],
        [a, c, e],
        [a, c, e],
      ],
      [
        'finished, two right ones already marked during the run',
        { [a]: true, [b]: false, [c]: true, [d]: false, [e]: true },
        [a, e],
        [5, 5, 3, 2, true],
        [a, c, e],
        [c],
      ],
      [
        'answers of items outside the run are ignored',
        { [a]: true, 'practice:elsewhere:reading:1': true },
        ['practice:elsewhere:reading:1'],
        [5, 1, 1, 0, false],
        [a],
        [a],
      ],
    ] as const)('%s', (_, results, understood, numbers, right, toMark) => {
      const tally = runTally(queue, results, new Set(understood));
      expect([tally.total, tally.answered, tally.right, tally.wrong, tally.finished]).toEqual(
        numbers,
      );
      expect(ids(tally.rightItems)).toEqual(right);
      expect(ids(tally.toMark)).toEqual(toMark);
    });
  });
});

describe('re-practice marking', () => {
  const items = notebookItems(library, ours);
  const item = (id: string) => items.find((i) => i.id === id) as NotebookItem;
  const completion = item('practice:p-older:listening:2');
  const verdict = item('practice:p-older:reading:1');
  const choice = item('practice:p-older:reading:3');
  const matching = item('practice:p-older:reading:5');
  const unknownType = item('room:room-released:listening:7');

  test.each([
    [completion, 'sea view', true],
    [completion, ' Sea  View. ', true],
    [completion, 'seaview', true],
    [completion, 'a sea view', false], // three words over the limit of two
    [completion, 'balcony', false],
    [completion, '', false],
    [verdict, 'TRUE', true],
    [verdict, 'true', true],
    [verdict, 'T', true],
    [verdict, 'FALSE', false],
    [verdict, 'NOT GIVEN', false],
    [choice, 'B', true],
    [choice, 'b', true],
    [choice, 'A', false],
    [choice, 'cheap', false],
    [matching, 'ii', true],
    [matching, 'i', false],
    [unknownType, 'right', true],
    [unknownType, 'Right.', true],
    [unknownType, 'left', false],
  ])('%#: %j checked with %j is right: %j', (question, value, right) => {
    expect(checkAnswer(question, value)).toBe(right);
  });

  test.each([
    [completion, null],
    [verdict, ['TRUE', 'FALSE', 'NOT GIVEN']],
    [choice, ['A — dear', 'B — cheap']],
    [matching, ['i — Growth of harbours', 'ii — Growth of ships']],
    [unknownType, null],
  ])('%#: the choices of %j', (question, labels) => {
    expect(answerChoices(question)?.map((c) => c.label) ?? null).toEqual(labels);
  });

  test('YES/NO/NOT GIVEN questions offer their own verdicts', () => {
    expect(answerChoices({ ...verdict, type: 'ynng' })?.map((c) => c.value)).toEqual([
      'YES',
      'NO',
      'NOT GIVEN',
    ]);
  });
});

describe('evidence and excerpts', () => {
  test.each([
    ['Paragraph 2: “a violent storm”.', ['a violent storm']],
    ['B: “one.” D: “two.”', ['one.', 'two.']],
    ['He said "plain quotes" too', ['plain quotes']],
    ['No quotation here.', []],
    [null, []],
  ])('quotations of %j', (explanation, quotes) => {
    expect(quotedEvidence(explanation)).toEqual(quotes);
  });

  test('the explanation is cut into plain runs and quotations', () => {
    expect(explanationParts('She says: “no.” Then “yes”')).toEqual([
      { text: 'She says: ', quoted: false },
      { text: '“no.”', quoted: true },
      { text: ' Then ', quoted: false },
      { text: '“yes”', quoted: true },
    ]);
  });

  const items = notebookItems(library, ours);
  const item = (id: string) => items.find((i) => i.id === id) as NotebookItem;

  test.each([
    ['practice:p-older:reading:1', ['Salt was once worth its weight in gold.'], true],
    ['practice:p-newer:reading:3', ['Today it costs almost nothing.'], true],
    // No explanation: the whole passage.
    ['practice:p-older:reading:5', ['A. Harbours grew.', 'B. Ships grew.'], false],
  ])('%s is practised with %j', (id, paragraphs, found) => {
    const excerpt = excerptOf(item(id), reading, null);
    expect(excerpt).toMatchObject({ kind: 'passage', paragraphs, found });
  });

  test('without content or transcript there is no excerpt', () => {
    expect(excerptOf(item('practice:p-older:reading:1'), null, null)).toBeNull();
    expect(excerptOf(item('practice:p-older:listening:2'), listening, null)).toBeNull();
    expect(excerptOf(item('room:room-released:listening:7'), listening, null)).toBeNull();
  });

  test('the built-in test: a Reading item gets the paragraph it quotes, a Listening item its part', async () => {
    const entry = practiceTest('academic-1');
    expect(entry).toBeDefined();
    const [pack, transcript] = await Promise.all([entry!.load(), entry!.transcript()]);
    const builtin = practice({
      id: 'p-builtin',
      sections: ['listening', 'reading'],
      status: 'submitted',
      scores: {
        listening: { raw: 0, total: 1, band: 0, questions: [q(4, 'gears', false, ['chain'])] },
        reading: {
          raw: 0,
          total: 2,
          band: 0,
          questions: [q(8, 'TRUE', false, ['FALSE']), q(14, 'ii', false, ['iv'])],
        },
      },
    });
    const found = notebookItems({ practice: [builtin], rooms: [] }, (_, section) => pack[section]);
    const [heard, eight, fourteen] = found;
    const script = excerptOf(heard!, pack.listening, transcript);
    expect(script?.kind).toBe('transcript');
    const marked = script?.kind === 'transcript' ? script.lines.filter((l) => l.evidence) : [];
    expect(marked.length).toBeGreaterThan(0);
    expect(marked.some((l) => l.text.includes('chain'))).toBe(true);
    const passage = excerptOf(eight!, pack.reading, null);
    expect(passage).toMatchObject({ kind: 'passage', found: true });
    expect(passage?.kind === 'passage' ? passage.paragraphs : []).toEqual([
      expect.stringContaining('without any further treatment'),
    ]);
    const headings = excerptOf(fourteen!, pack.reading, null);
    expect(headings?.kind === 'passage' ? headings.paragraphs : []).toEqual([
      expect.stringContaining('taken increasingly literally'),
    ]);
  });
});
