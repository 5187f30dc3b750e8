// The Listening of each built-in test against its recording script: the layout of its parts and
// question sets, explanations that quote what is said, a transcript that follows the script line
// by line, and recordings of the catalogue's lengths. What differs between the tests is listed
// once in BUILTIN below.
import { readFileSync, statSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { numberRange, questionSets } from '../../../domain/package/views';
import {
  type GroupType,
  type ListeningPart,
  type ListeningSection,
  type Transcript,
} from '../../../domain/package/types';
import { readOggOpus } from '../../exam/listening/oggOpus';
import { listening as academicListening } from '../../../domain/content/academic-1/listening';
import { transcript as academicTranscript } from '../../../domain/content/academic-1/transcript';
import { listening as generalListening } from '../../../domain/content/general-1/listening';
import { transcript as generalTranscript } from '../../../domain/content/general-1/transcript';

interface DialoguePart {
  number: number;
  title: string;
  file: string;
  seconds: number;
  speakers: Record<string, { label: string; voice: string }>;
  lines: { speaker: string; text: string }[];
}

interface Dialogue {
  voices: Record<string, { engine: string; name: string }>;
  soundcheck?: { file: string; seconds: number };
  parts: DialoguePart[];
}

const fromRoot = (path: string) => new URL(`../../../${path}`, import.meta.url);
const readScript = (name: string) =>
  JSON.parse(readFileSync(fromRoot(`tools/recordings/${name}`), 'utf8')) as Dialogue;

const single = (n: number): GroupType[] => Array<GroupType>(n).fill('single_choice');

interface BuiltinListening {
  id: string;
  listening: ListeningSection;
  transcript: Transcript;
  script: string;
  minutes: number;
  /** The catalogue's lengths, which the Listening clock and the strict-playback resume rely on. */
  recorded: number[];
  /** Per part: question range and group types. */
  layout: [number, number, GroupType[]][];
  /** Per part: the first and last number of each question set. */
  sets: [number, number][][];
  /** Per completion group, in order: its part and word limit. */
  limits: [number, number][];
  /** Per matching group: its part, its letters and its numbers. */
  matching: [number, string, number, number][];
  multiChoice: number[][];
}

const BUILTIN: BuiltinListening[] = [
  {
    id: 'academic-1',
    listening: academicListening,
    transcript: academicTranscript,
    script: 'dialogue.json',
    minutes: 22,
    recorded: [286.7, 278.7, 339, 321.5],
    layout: [
      [1, 10, ['completion']],
      [11, 20, [...single(6), 'matching']],
      [21, 30, ['multi_choice', ...single(3), 'matching']],
      [31, 40, ['completion']],
    ],
    sets: [
      [[1, 10]],
      [
        [11, 16],
        [17, 20],
      ],
      [
        [21, 22],
        [23, 25],
        [26, 30],
      ],
      [[31, 40]],
    ],
    limits: [
      [1, 2],
      [4, 1],
    ],
    matching: [
      [2, 'ABCDEFGH', 17, 20],
      [3, 'ABCDEF', 26, 30],
    ],
    multiChoice: [[21, 22]],
  },
  {
    id: 'general-1',
    listening: generalListening,
    transcript: generalTranscript,
    script: 'general-1.json',
    minutes: 22,
    recorded: [330, 310, 320, 312],
    layout: [
      [1, 10, ['completion']],
      [11, 20, [...single(3), 'multi_choice', 'matching']],
      [21, 30, ['multi_choice', ...single(4), 'completion']],
      [31, 40, ['completion']],
    ],
    sets: [
      [[1, 10]],
      [
        [11, 13],
        [14, 15],
        [16, 20],
      ],
      [
        [21, 22],
        [23, 26],
        [27, 30],
      ],
      [[31, 40]],
    ],
    limits: [
      [1, 1],
      [3, 2],
      [4, 1],
    ],
    matching: [[2, 'ABCDEFG', 16, 20]],
    multiChoice: [
      [14, 15],
      [21, 22],
    ],
  },
];

const range = (first: number, last: number) =>
  Array.from({ length: last - first + 1 }, (_, i) => first + i);

describe.each(BUILTIN)('$id', (facts) => {
  const { listening, transcript } = facts;
  const dialogue = readScript(facts.script);

  function part(number: number): ListeningPart {
    const found = listening.parts.find((p) => p.number === number);
    if (!found) throw new Error(`no part ${number}`);
    return found;
  }

  function transcriptText(number: number): string {
    return (transcript.parts.find((p) => p.number === number)?.lines ?? [])
      .map((line) => line.text)
      .join('\n');
  }

  describe('Listening layout', () => {
    test('working and review minutes, four parts', () => {
      expect(listening.minutes).toBe(facts.minutes);
      expect(listening.review_minutes).toBe(2);
      expect(listening.parts.map((p) => p.number)).toEqual([1, 2, 3, 4]);
    });

    test.each(facts.layout.map((row, index) => [index + 1, ...row] as const))(
      'part %i holds questions %i to %i as %j',
      (number, first, last, types) => {
        const p = part(number);
        expect(p.audio).toBe(`part${number}.ogg`);
        expect(p.instructions.trim()).not.toBe('');
        const found = numberRange(p.groups);
        expect([found?.first, found?.last]).toEqual([first, last]);
        expect(p.groups.map((g) => g.type)).toEqual(types);
      },
    );

    // A run of single-choice groups shows as one set only when its later groups have no rubric.
    test.each(facts.sets.map((ranges, index) => [index + 1, ranges] as const))(
      'part %i shows the question sets %j',
      (number, ranges) => {
        const sets = questionSets(part(number).groups);
        expect(sets.map((set) => [set.range?.first, set.range?.last])).toEqual(ranges);
        for (const set of sets) expect(set.instructions?.trim()).toBeTruthy();
      },
    );

    test('completion groups allow the listed number of words', () => {
      const found = listening.parts.flatMap((p) =>
        p.groups.filter((g) => g.type === 'completion').map((g) => [p.number, g.word_limit]),
      );
      expect(found).toEqual(facts.limits);
    });

    test.each(facts.matching)(
      'part %i matches against %s, each letter used once at most',
      (number, letters, a, b) => {
        const group = part(number).groups.find((g) => g.type === 'matching');
        expect(group?.options?.map((o) => o.key).join('')).toBe(letters);
        expect(group?.questions.map((q) => q.number)).toEqual(range(a, b));
        const keys = group?.questions.map((q) => q.answer) ?? [];
        expect(new Set(keys).size).toBe(keys.length);
      },
    );

    test('each multiple-choice question covers its numbers with different letters', () => {
      const questions = listening.parts.flatMap((p) =>
        p.groups.filter((g) => g.type === 'multi_choice').flatMap((g) => g.questions),
      );
      expect(questions.map((q) => q.numbers)).toEqual(facts.multiChoice);
      for (const question of questions) {
        const answer = question.answer as string[];
        expect(new Set(answer).size).toBe(question.numbers?.length);
        const letters = question.options?.map((o) => o.key) ?? [];
        for (const key of answer) expect(letters).toContain(key);
      }
    });
  });

  describe('explanations quote the recording', () => {
    const questions = listening.parts.flatMap((p) =>
      p.groups.flatMap((g) =>
        g.questions.map((q) => ({ part: p.number, id: q.number ?? q.numbers?.join('–'), q })),
      ),
    );

    test.each(questions)('question $id', ({ part: number, q }) => {
      const explanation = q.explanation ?? '';
      const quotes = [...explanation.matchAll(/“([^”]+)”/g)].map((m) => m[1] ?? '');
      expect(quotes.length).toBeGreaterThan(0);
      const said = transcriptText(number);
      for (const quote of quotes) expect(said).toContain(quote);
    });
  });

  describe('transcript', () => {
    test('follows the recording script line by line', () => {
      expect(transcript.parts.map((p) => p.number)).toEqual(dialogue.parts.map((p) => p.number));
      dialogue.parts.forEach((script, index) => {
        const written = transcript.parts[index];
        const labels = Object.fromEntries(
          Object.entries(script.speakers).map(([id, speaker]) => [id, speaker.label]),
        );
        expect(written?.title).toBe(script.title);
        expect(written?.speakers).toEqual(labels);
        expect(written?.lines.map((l) => [l.speaker, l.text])).toEqual(
          script.lines.map((l) => [labels[l.speaker], l.text]),
        );
      });
    });

    test('part titles match the section, lengths match the catalogue and the script', () => {
      expect(transcript.parts.map((p) => p.title)).toEqual(listening.parts.map((p) => p.title));
      expect(transcript.parts.map((p) => p.seconds)).toEqual(facts.recorded);
      expect(dialogue.parts.map((p) => p.seconds)).toEqual(facts.recorded);
    });

    test('every speaker of a part has a voice of their own', () => {
      for (const script of dialogue.parts) {
        const voices = Object.values(script.speakers).map((speaker) => speaker.voice);
        expect(new Set(voices).size, `part ${script.number}`).toBe(voices.length);
        for (const voice of voices) expect(dialogue.voices[voice], voice).toBeDefined();
      }
    });
  });

  describe('recordings', () => {
    test.each(dialogue.parts.map((p, i) => [p.file, facts.recorded[i] ?? 0]))(
      '%s is mono, lasts %s s and stays within its size budget',
      (file, seconds) => {
        expect(file.startsWith(`${facts.id}/`)).toBe(true);
        const path = fromRoot(`assets/practice/${file}`);
        const info = readOggOpus(readFileSync(path));
        expect(info.channels).toBe(1);
        expect(Math.abs(info.seconds - seconds)).toBeLessThan(0.1);
        const bytes = statSync(path).size;
        expect(bytes).toBeGreaterThan(700_000);
        expect(bytes).toBeLessThan(1_100_000);
      },
    );
  });
});

test('only the first script holds the sound-check sample, a short mono recording', () => {
  const scripts = BUILTIN.map((facts) => readScript(facts.script));
  expect(scripts.map((script) => script.soundcheck !== undefined)).toEqual(
    BUILTIN.map((_, index) => index === 0),
  );
  const soundcheck = scripts[0]?.soundcheck;
  const info = readOggOpus(readFileSync(fromRoot(`assets/practice/${soundcheck?.file}`)));
  expect(info.channels).toBe(1);
  expect(Math.abs(info.seconds - (soundcheck?.seconds ?? 0))).toBeLessThan(0.1);
  expect(info.seconds).toBeGreaterThanOrEqual(10);
  expect(info.seconds).toBeLessThanOrEqual(20);
});
