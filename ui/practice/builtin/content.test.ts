// Keeps the built-in tests honest: numbering, gaps, keys, word limits, answers that are really
// said or written, transcripts that fit their recordings, and the catalogue's facts. Every check
// runs over each test; what differs between the tests is listed once in BUILTIN below.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { describe, expect, test } from 'vitest';
import { PRACTICE_TESTS, practiceTest } from './catalogue';
import { isBareMediaName } from '../../../domain/package/media';
import { contextGapNumbers, passageParagraphs } from '../../../domain/package/context';
import { answerKey, verdictNormalForm } from '../../../domain/package/answerKey';
import {
  numberRange,
  questionNumbers,
  questionSlots,
  reviewLookup,
  reviewMinutes,
  sectionMinutes,
} from '../../../domain/package/views';
import {
  type GroupType,
  type Question,
  type QuestionGroup,
  type SectionKey,
  type TestPackage,
  type TestVariant,
  type Transcript,
} from '../../../domain/package/types';
import { acceptedForms, markSection, normaliseAnswer } from '../../../domain/scoring/marking';
import { sectionBand } from '../../../domain/scoring/bands';
import { readOggOpus } from '../../exam/listening/oggOpus';
import { testPackage as academicPackage } from '../../../domain/content/academic-1/package';
import { transcript as academicTranscript } from '../../../domain/content/academic-1/transcript';
import { testPackage as generalPackage } from '../../../domain/content/general-1/package';
import { transcript as generalTranscript } from '../../../domain/content/general-1/transcript';

const PRACTICE_ASSETS = fileURLToPath(new URL('../../../assets/practice/', import.meta.url));

interface BuiltinTest {
  id: string;
  title: string;
  variant: TestVariant;
  testPackage: TestPackage;
  transcript: Transcript;
  /** Working minutes of Listening; the recordings must fit in them. */
  listeningMinutes: number;
  /** The catalogue's recording lengths, which the clock and the strict-playback resume use. */
  recorded: number[];
  readingRanges: [number, number][];
  /** Words per passage: Academic passages are long; General Training opens with short texts. */
  passageWords: [number, number];
  readingTypes: GroupType[];
  completionLimits: { listening: number[]; reading: number[] };
  /** Option keys of the matching groups, joined with spaces. */
  matchingKeys: { listening: string[]; reading: string[] };
  readingSingles: string[];
  multiChoice: number[][];
  /** number, kind, min_words, image of each Writing task. */
  tasks: [number, string, number, string | undefined][];
}

const BUILTIN: BuiltinTest[] = [
  {
    id: 'academic-1',
    title: 'Academic Practice Test 1',
    variant: 'academic',
    testPackage: academicPackage,
    transcript: academicTranscript,
    listeningMinutes: 22,
    recorded: [286.7, 278.7, 339, 321.5],
    readingRanges: [
      [1, 13],
      [14, 26],
      [27, 40],
    ],
    passageWords: [700, 950],
    readingTypes: ['tfng', 'ynng', 'completion', 'matching', 'single_choice'],
    completionLimits: { listening: [2, 1], reading: [1, 2] },
    matchingKeys: {
      listening: ['A B C D E F G H', 'A B C D E F'],
      reading: ['i ii iii iv v vi vii viii ix', 'A B C D E F G'],
    },
    readingSingles: ['ABC', 'ABCD'],
    multiChoice: [[21, 22]],
    tasks: [
      [1, 'task1', 150, 'task1-chart.svg'],
      [2, 'task2', 250, undefined],
    ],
  },
  {
    id: 'general-1',
    title: 'General Training Practice Test 1',
    variant: 'general',
    testPackage: generalPackage,
    transcript: generalTranscript,
    listeningMinutes: 22,
    recorded: [330, 310, 320, 312],
    readingRanges: [
      [1, 14],
      [15, 26],
      [27, 40],
    ],
    passageWords: [450, 950],
    readingTypes: ['matching', 'tfng', 'completion', 'single_choice', 'ynng'],
    completionLimits: { listening: [1, 2, 1], reading: [2, 1] },
    matchingKeys: {
      listening: ['A B C D E F G'],
      reading: ['A B C D E', 'i ii iii iv v vi vii viii'],
    },
    readingSingles: ['ABCD'],
    multiChoice: [
      [14, 15],
      [21, 22],
    ],
    tasks: [
      [1, 'task1', 150, undefined],
      [2, 'task2', 250, undefined],
    ],
  },
];

type MarkedSection = 'listening' | 'reading';
const MARKED: MarkedSection[] = ['listening', 'reading'];

interface Block {
  groups: QuestionGroup[];
}

describe.each(BUILTIN)('$id', (facts) => {
  const { testPackage, transcript } = facts;
  const TEST_ASSETS = `${PRACTICE_ASSETS}${facts.id}/`;
  const listening = testPackage.listening!;
  const reading = testPackage.reading!;
  const writing = testPackage.writing!;

  function blocksOf(section: MarkedSection): Block[] {
    return section === 'listening' ? listening.parts : reading.passages;
  }

  interface Located {
    block: number;
    group: QuestionGroup;
    question: Question;
  }

  function questionsOf(section: MarkedSection): Located[] {
    return blocksOf(section).flatMap((block, index) =>
      block.groups.flatMap((group) =>
        group.questions.map((question) => ({ block: index, group, question })),
      ),
    );
  }

  function alternatives(question: Question): string[] {
    const answer = question.answer ?? [];
    return (Array.isArray(answer) ? answer : [answer]).map((item) => item.trim()).filter(Boolean);
  }

  function label(located: Located): string {
    return questionNumbers(located.group, located.question).join('\u2013');
  }

  /** Whether a normal form occurs in a normalised text as whole words. */
  function occursIn(text: string, form: string): boolean {
    const escaped = form.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
    return new RegExp(`(?<![\\p{L}\\p{N}])${escaped}(?![\\p{L}\\p{N}])`, 'u').test(text);
  }

  function range(first: number, last: number): number[] {
    return Array.from({ length: last - first + 1 }, (_, index) => first + index);
  }

  /** Quoted evidence in an explanation, split at ellipses. */
  function quotations(explanation: string): string[] {
    const quoted = [...explanation.matchAll(/[“"]([^”"]+)[”"]/g)].map((match) => match[1] ?? '');
    return quoted
      .flatMap((quote) => quote.split(/\s*(?:…|\.\.\.)\s*/))
      .map((piece) => normaliseAnswer(piece))
      .filter((piece) => piece !== '');
  }

  const partText = transcript.parts.map((part) =>
    normaliseAnswer(part.lines.map((line) => line.text).join(' ')),
  );
  const passageText = reading.passages.map((passage) => normaliseAnswer(passage.text));
  function sourceText(section: MarkedSection, block: number): string {
    return (section === 'listening' ? partText : passageText)[block] ?? '';
  }

  describe('package', () => {
    test('title, variant and section times', () => {
      expect(testPackage.title).toBe(facts.title);
      expect(testPackage.variant).toBe(facts.variant);
      expect(testPackage.description.trim()).not.toBe('');
      expect([
        sectionMinutes(listening, 'listening'),
        reviewMinutes(listening, 'listening'),
      ]).toEqual([facts.listeningMinutes, 2]);
      expect(listening.minutes).toBe(facts.listeningMinutes);
      expect(listening.review_minutes).toBe(2);
      expect(reading.minutes).toBe(60);
      expect(writing.minutes).toBe(60);
    });

    test('the recordings fit in the Listening working time', () => {
      const seconds = facts.recorded.reduce((sum, part) => sum + part, 0);
      expect(seconds).toBeLessThanOrEqual(facts.listeningMinutes * 60);
      expect(seconds).toBeGreaterThan((facts.listeningMinutes - 3) * 60);
    });

    test('the catalogue entry matches the package', () => {
      const entry = practiceTest(facts.id);
      expect(entry).toMatchObject({ title: testPackage.title, variant: testPackage.variant });
      for (const section of ['listening', 'reading', 'writing'] as SectionKey[]) {
        const content = testPackage[section];
        expect(entry?.outline[section], section).toEqual({
          minutes: sectionMinutes(content, section),
          questions: questionSlots(section, content).length,
          parts: section === 'writing' ? writing.tasks.length : blocksOf(section).length,
        });
      }
      expect(entry?.topics.listening).toEqual(listening.parts.map((part) => part.title));
      expect(entry?.topics.reading).toHaveLength(3);
      expect(entry?.topics.writing).toHaveLength(2);
    });

    test('the catalogue loads the package and the transcript once, and places media', async () => {
      const entry = practiceTest(facts.id)!;
      const first = entry.load();
      expect(entry.load()).toBe(first);
      expect(await first).toBe(testPackage);
      expect(await entry.transcript()).toBe(transcript);
      expect(entry.media('part1.ogg')).toBe(`./practice/${facts.id}/part1.ogg`);
    });
  });

  describe.each(MARKED)('%s questions', (section) => {
    const content = testPackage[section];
    const located = questionsOf(section);

    test('numbers 1 to 40 each appear exactly once', () => {
      expect(questionSlots(section, content).map((slot) => slot.number)).toEqual(range(1, 40));
      expect(answerKey(section, content)).toHaveLength(40);
    });

    test('blocks hold their question ranges', () => {
      const expected =
        section === 'listening'
          ? [range(1, 10), range(11, 20), range(21, 30), range(31, 40)]
          : facts.readingRanges.map(([first, last]) => range(first, last));
      expect(
        blocksOf(section).map((block) => {
          const span = numberRange(block.groups);
          return span === null ? [] : range(span.first, span.last);
        }),
      ).toEqual(expected);
    });

    test('every block opens with a rubric, every question has a prompt and an explanation', () => {
      const problems: string[] = [];
      blocksOf(section).forEach((block, index) => {
        if (!block.groups[0]?.instructions?.trim()) problems.push(`block ${index + 1}: no rubric`);
      });
      for (const item of located) {
        if (!item.question.prompt?.trim()) problems.push(`${label(item)}: no prompt`);
        if (!item.question.explanation?.trim()) problems.push(`${label(item)}: no explanation`);
      }
      expect(problems).toEqual([]);
    });

    test('every gap has its question and every question of a context has its gap', () => {
      const problems: string[] = [];
      for (const group of blocksOf(section).flatMap((block) => block.groups)) {
        if (group.context === undefined) continue;
        const numbers = new Set(group.questions.flatMap((q) => questionNumbers(group, q)));
        const gaps = [...(group.context.matchAll(/\{\{(\d+)\}\}/g) ?? [])].map((m) => Number(m[1]));
        for (const gap of gaps) {
          if (!numbers.has(gap)) problems.push(`gap {{${gap}}} has no question in its group`);
        }
        if (new Set(gaps).size !== gaps.length) problems.push(`a gap appears twice: ${gaps}`);
        const inContext = contextGapNumbers(group.context);
        for (const question of group.questions) {
          const number = question.number ?? -1;
          // The built-in test never mixes: a context with gaps holds every gap of its group, so a
          // lost marker cannot quietly turn a question into a line under the notes.
          if (inContext.size > 0 && !inContext.has(number)) {
            problems.push(`${number}: its gap is missing from the context`);
          } else if (inContext.size === 0 && !/_{3,}/.test(question.prompt)) {
            problems.push(`${number}: no gap in the context and no blank in its prompt`);
          }
        }
      }
      expect(problems).toEqual([]);
    });

    test('every choice key is one of its options and every verdict key is a verdict', () => {
      const problems: string[] = [];
      for (const item of located) {
        const { group, question } = item;
        const keys = alternatives(question);
        if (group.type === 'single_choice' || group.type === 'matching') {
          const options = (group.options ?? []).map((option) => option.key);
          if (new Set(options).size !== options.length)
            problems.push(`${label(item)}: options repeat`);
          if (keys.length !== 1 || !options.includes(keys[0] ?? '')) {
            problems.push(`${label(item)}: key ${keys} not among ${options}`);
          }
        } else if (group.type === 'multi_choice') {
          const options = (question.options ?? []).map((option) => option.key);
          const numbers = question.numbers ?? [];
          if (numbers.join() !== range(numbers[0] ?? 0, numbers.at(-1) ?? -1).join()) {
            problems.push(`${label(item)}: numbers not consecutive`);
          }
          if (
            keys.length !== numbers.length ||
            new Set(keys).size !== keys.length ||
            keys.some((key) => !options.includes(key))
          ) {
            problems.push(`${label(item)}: keys ${keys} do not fit options ${options}`);
          }
        } else if (group.type === 'tfng' || group.type === 'ynng') {
          const allowed =
            group.type === 'tfng' ? ['TRUE', 'FALSE', 'NOT GIVEN'] : ['YES', 'NO', 'NOT GIVEN'];
          if (keys.length !== 1 || !allowed.includes(verdictNormalForm(keys[0] ?? ''))) {
            problems.push(`${label(item)}: verdict key ${keys}`);
          }
        } else if (group.type !== 'completion') {
          problems.push(`${label(item)}: unknown group type ${group.type}`);
        }
      }
      expect(problems).toEqual([]);
    });

    test('every completion key fits its word limit and is said or written in its source', () => {
      const problems: string[] = [];
      for (const item of located.filter(({ group }) => group.type === 'completion')) {
        const limit = item.group.word_limit;
        if (limit === undefined) problems.push(`${label(item)}: group has no word limit`);
        const keys = alternatives(item.question);
        if (keys.length === 0) problems.push(`${label(item)}: no answer`);
        const forms = keys.flatMap((key) => [...acceptedForms(key)]);
        for (const form of forms) {
          if (limit !== undefined && form.split(' ').length > limit) {
            problems.push(`${label(item)}: "${form}" is longer than ${limit} words`);
          }
        }
        const source = sourceText(section, item.block);
        if (!forms.some((form) => occursIn(source, form))) {
          problems.push(`${label(item)}: none of ${JSON.stringify(keys)} occurs in its source`);
        }
      }
      expect(problems).toEqual([]);
    });

    test('quoted evidence in explanations occurs in the source', () => {
      const problems: string[] = [];
      for (const item of located) {
        const source = sourceText(section, item.block);
        for (const quote of quotations(item.question.explanation ?? '')) {
          if (!source.includes(quote)) problems.push(`${label(item)}: "${quote}" not found`);
        }
      }
      expect(problems).toEqual([]);
    });
  });

  describe('group types', () => {
    const keysOf = (group: QuestionGroup) => (group.options ?? []).map((option) => option.key);
    const groups = (section: MarkedSection) => blocksOf(section).flatMap((block) => block.groups);

    const limits = (section: MarkedSection) =>
      groups(section)
        .filter((g) => g.type === 'completion')
        .map((g) => g.word_limit);
    const matching = (section: MarkedSection) =>
      groups(section)
        .filter((g) => g.type === 'matching')
        .map((g) => keysOf(g).join(' '));

    test('listening uses the listed types', () => {
      const all = groups('listening');
      expect(limits('listening')).toEqual(facts.completionLimits.listening);
      const singles = all.filter((g) => g.type === 'single_choice');
      expect(singles.every((g) => g.questions.length === 1)).toBe(true);
      expect(singles.some((g) => !g.instructions)).toBe(true);
      expect(matching('listening')).toEqual(facts.matchingKeys.listening);
      const multi = all.filter((g) => g.type === 'multi_choice').flatMap((g) => g.questions);
      expect(multi.map((q) => q.numbers)).toEqual(facts.multiChoice);
    });

    test('reading uses the listed types', () => {
      const all = groups('reading');
      expect(new Set(all.map((g) => g.type))).toEqual(new Set(facts.readingTypes));
      expect(limits('reading')).toEqual(facts.completionLimits.reading);
      expect(matching('reading')).toEqual(facts.matchingKeys.reading);
      const singles = new Set(
        all.filter((g) => g.type === 'single_choice').map((g) => keysOf(g).join('')),
      );
      expect(singles).toEqual(new Set(facts.readingSingles));
    });

    test('heading questions stand over a passage with enough lettered paragraphs', () => {
      reading.passages.forEach((passage) => {
        for (const group of passage.groups) {
          // Headings are keyed with roman numerals, the only lower-case option keys.
          if (!keysOf(group).includes('i')) continue;
          const lettered = passageParagraphs(passage.text).filter((p) => p.letter !== null);
          expect(lettered.map((p) => p.letter)).toEqual(
            'ABCDEFGH'.slice(0, lettered.length).split(''),
          );
          expect(lettered.length).toBeGreaterThanOrEqual(group.questions.length);
        }
      });
    });

    test('passages are of test length and have no pictures', () => {
      for (const passage of reading.passages) {
        const words = passage.text.split(/\s+/).filter((word) => /[\p{L}\p{N}]/u.test(word)).length;
        expect(words, passage.title).toBeGreaterThanOrEqual(facts.passageWords[0]);
        expect(words, passage.title).toBeLessThanOrEqual(facts.passageWords[1]);
        expect(passage.image).toBeUndefined();
      }
    });
  });

  describe('writing', () => {
    test('two tasks with the sheet conventions', () => {
      expect(
        writing.tasks.map((task) => [task.number, task.kind, task.min_words, task.image]),
      ).toEqual(facts.tasks);
      for (const task of writing.tasks) {
        const paragraphs = task.prompt.split(/\n\s*\n/);
        expect(paragraphs[0], `task ${task.number}`).toMatch(/^You should spend/);
        expect(
          paragraphs.slice(1).some((p) => p.startsWith(`Write at least ${task.min_words}`)),
          `task ${task.number}`,
        ).toBe(true);
      }
    });

    test('a picture exists and shows the figures its description states', () => {
      for (const task of writing.tasks) {
        // A task without a picture has nothing to describe to the examiner either.
        if (task.image === undefined) {
          expect(task.chart_data, `task ${task.number}`).toBeUndefined();
          continue;
        }
        expect(task.chart_data?.trim()).toBeTruthy();
        const svg = readFileSync(`${TEST_ASSETS}${task.image}`, 'utf8');
        expect(svg).toMatch(/<svg[\s>]/);
        const shown = new Set(
          [...svg.matchAll(/<text[^>]*>([^<]*)<\/text>/g)].flatMap(
            (match) => (match[1] ?? '').match(/\d+(?:\.\d+)?/g) ?? [],
          ),
        );
        const stated = (task.chart_data ?? '').match(/\d+(?:\.\d+)?/g) ?? [];
        expect(stated.filter((figure) => !shown.has(figure))).toEqual([]);
      }
    });

    test('General Training Task 1 is a letter with three points; Academic Task 1 is not', () => {
      const prompt = writing.tasks[0]?.prompt ?? '';
      const paragraphs = prompt.split(/\n\s*\n/);
      const letter = facts.variant === 'general';
      expect(paragraphs.includes('Begin your letter as follows:')).toBe(letter);
      expect(paragraphs.some((p) => /^Dear \.+,$/.test(p))).toBe(letter);
      expect(prompt.match(/^• /gm)?.length ?? 0).toBe(letter ? 3 : 0);
    });
  });

  describe('transcript and recordings', () => {
    const catalogueSeconds = facts.recorded;

    test('one transcript part per listening part, with the same numbers and titles', () => {
      expect(transcript.parts.map((part) => [part.number, part.title])).toEqual(
        listening.parts.map((part) => [part.number, part.title]),
      );
      expect(listening.parts.map((part) => part.audio)).toEqual([
        'part1.ogg',
        'part2.ogg',
        'part3.ogg',
        'part4.ogg',
      ]);
    });

    test.each(transcript.parts.map((part, index) => [part.number, part, index] as const))(
      'part %i: lines start in order within the recording',
      (_number, part, index) => {
        expect(part.seconds).toBeCloseTo(catalogueSeconds[index] ?? 0, 1);
        expect(part.lines.length).toBeGreaterThan(0);
        const times = part.lines.map((line) => line.at);
        expect(times[0]).toBeGreaterThanOrEqual(0);
        expect(times.every((at, i) => i === 0 || at > (times[i - 1] ?? 0))).toBe(true);
        expect(times.at(-1)).toBeLessThan(part.seconds);
        const labels = new Set(Object.values(part.speakers));
        expect(part.lines.filter((line) => !labels.has(line.speaker) || !line.text.trim())).toEqual(
          [],
        );
      },
    );

    test.each(listening.parts.map((part, index) => [part.audio, index] as const))(
      '%s is a mono Ogg Opus file of the transcript\u2019s length and well under 1.1 MB',
      (name, index) => {
        expect(isBareMediaName(name)).toBe(true);
        const file = `${TEST_ASSETS}${name}`;
        expect(existsSync(file)).toBe(true);
        const info = readOggOpus(new Uint8Array(readFileSync(file)));
        expect(info.channels).toBe(1);
        expect(Math.abs(info.seconds - (transcript.parts[index]?.seconds ?? 0))).toBeLessThan(0.1);
        expect(statSync(file).size).toBeLessThan(1_100_000);
      },
    );
  });

  describe('marking', () => {
    const typedLikeACandidate = (form: string) => ` ${form.toUpperCase()}. `;

    function correctAnswers(section: MarkedSection): Record<string, string> {
      const answers: Record<string, string> = {};
      for (const entry of answerKey(section, testPackage[section])) {
        const first = entry.accepted[0] ?? '';
        if (entry.kind === 'letters') {
          // The candidate ticks the letters in the other order.
          const index = entry.groupNumbers.indexOf(entry.number);
          answers[entry.number] = [...entry.accepted].reverse()[index] ?? '';
        } else if (entry.kind === 'completion') {
          answers[entry.number] = typedLikeACandidate([...acceptedForms(first)].at(-1) ?? '');
        } else if (entry.kind === 'verdict') {
          answers[entry.number] = first.toLowerCase();
        } else {
          answers[entry.number] = ` ${first.toLowerCase()}`;
        }
      }
      return answers;
    }

    test.each(MARKED)('%s answered from the key scores 40 of 40 and band 9', (section) => {
      const result = markSection(answerKey(section, testPackage[section]), correctAnswers(section));
      expect(result.questions.filter((question) => !question.correct)).toEqual([]);
      expect([result.raw, result.total]).toEqual([40, 40]);
      expect(sectionBand(section, testPackage.variant, result.raw, result.total)).toBe(9);
    });

    function typicalWrongAnswers(section: MarkedSection): Record<string, string> {
      const content = testPackage[section];
      const lookup = reviewLookup(section, content);
      const groupType = new Map(
        questionSlots(section, content).map((s) => [s.number, s.group.type]),
      );
      const answers: Record<string, string> = {};
      for (const entry of answerKey(section, content)) {
        const first = entry.accepted[0] ?? '';
        if (entry.kind === 'letters') {
          // The same correct letter ticked for both numbers (only stored data can do this).
          answers[entry.number] = first;
        } else if (entry.kind === 'letter') {
          const options = lookup.get(entry.number)?.options ?? [];
          const other = options.find((option) => !entry.accepted.includes(option.key));
          answers[entry.number] = other?.key ?? '';
        } else if (entry.kind === 'verdict') {
          const swap: Record<string, string> = {
            TRUE: 'FALSE',
            FALSE: 'TRUE',
            YES: 'NO',
            NO: 'YES',
            'NOT GIVEN': groupType.get(entry.number) === 'ynng' ? 'YES' : 'TRUE',
          };
          answers[entry.number] = swap[first] ?? '';
        } else {
          const bracketed = entry.accepted.find((alternative) => alternative.includes('('));
          // Either the optional words typed in their parentheses, or words beyond the limit.
          answers[entry.number] = bracketed ?? `the very ${first}`;
        }
      }
      return answers;
    }

    test('typical wrong forms score nothing except the first of a repeated letter', () => {
      const listeningResult = markSection(
        answerKey('listening', listening),
        typicalWrongAnswers('listening'),
      );
      expect(
        listeningResult.questions.filter((question) => question.correct).map((q) => q.number),
      ).toEqual(facts.multiChoice.map((numbers) => numbers[0]));
      const readingResult = markSection(
        answerKey('reading', reading),
        typicalWrongAnswers('reading'),
      );
      expect(readingResult.raw).toBe(0);
      expect(readingResult.total).toBe(40);
    });
  });
});

test('the catalogue lists the built-in tests in order', () => {
  expect(PRACTICE_TESTS.map((entry) => entry.id)).toEqual(BUILTIN.map((facts) => facts.id));
});

test('the sound check is a short mono recording', () => {
  const info = readOggOpus(new Uint8Array(readFileSync(`${PRACTICE_ASSETS}soundcheck.ogg`)));
  expect(info.channels).toBe(1);
  expect(info.seconds).toBeGreaterThanOrEqual(8);
  expect(info.seconds).toBeLessThanOrEqual(20);
});
