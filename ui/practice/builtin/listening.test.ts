import { readFileSync, statSync } from 'node:fs';
import { describe, expect, test } from 'vitest';
import { numberRange, questionSets } from '../../../package/views';
import { type GroupType, type ListeningPart } from '../../../package/types';
import { readOggOpus } from '../../../exam/listening/oggOpus';
import { listening } from './listening';
import { transcript } from './transcript';

interface DialoguePart {
  number: number;
  title: string;
  file: string;
  seconds: number;
  speakers: Record<string, { label: string; voice: string }>;
  lines: { speaker: string; text: string }[];
}

interface Dialogue {
  soundcheck: { file: string; seconds: number };
  parts: DialoguePart[];
}

const fromRoot = (path: string) => new URL(`../../../../${path}`, import.meta.url);
const dialogue = JSON.parse(
  readFileSync(fromRoot('tools/recordings/dialogue.json'), 'utf8'),
) as Dialogue;

// The catalogue's lengths, which the Listening clock and the strict-playback resume rely on.
const RECORDED_SECONDS = [286.7, 278.7, 339, 321.5];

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
  test('22 working minutes and 2 review minutes', () => {
    expect(listening.minutes).toBe(22);
    expect(listening.review_minutes).toBe(2);
    expect(listening.parts.map((p) => p.number)).toEqual([1, 2, 3, 4]);
  });

  const single = (n: number): GroupType[] => Array<GroupType>(n).fill('single_choice');
  test.each([
    [1, 'part1.ogg', [1, 10], ['completion']],
    [2, 'part2.ogg', [11, 20], [...single(6), 'matching']],
    [3, 'part3.ogg', [21, 30], ['multi_choice', ...single(3), 'matching']],
    [4, 'part4.ogg', [31, 40], ['completion']],
  ])('part %i plays %s, holds questions %j as %j', (number, audio, range, types) => {
    const p = part(number);
    expect(p.audio).toBe(audio);
    expect(p.instructions.trim()).not.toBe('');
    const found = numberRange(p.groups);
    expect([found?.first, found?.last]).toEqual(range);
    expect(p.groups.map((g) => g.type)).toEqual(types);
  });

  // A run of single-choice groups shows as one set only when its later groups have no rubric.
  test.each([
    [
      2,
      [
        [11, 16],
        [17, 20],
      ],
    ],
    [
      3,
      [
        [21, 22],
        [23, 25],
        [26, 30],
      ],
    ],
  ])('part %i shows the question sets %j', (number, ranges) => {
    const sets = questionSets(part(number).groups);
    expect(sets.map((set) => [set.range?.first, set.range?.last])).toEqual(ranges);
    for (const set of sets) expect(set.instructions?.trim()).toBeTruthy();
  });

  test.each([
    [1, 2],
    [4, 1],
  ])('part %i completion allows %i words', (number, limit) => {
    expect(part(number).groups[0]?.word_limit).toBe(limit);
  });

  test.each([
    [2, 'ABCDEFGH', 17, 20],
    [3, 'ABCDEF', 26, 30],
  ])('part %i matches against %s, each letter used once at most', (number, letters, a, b) => {
    const group = part(number).groups.find((g) => g.type === 'matching');
    expect(group?.options?.map((o) => o.key).join('')).toBe(letters);
    expect(group?.questions.map((q) => q.number)).toEqual(
      Array.from({ length: b - a + 1 }, (_, i) => a + i),
    );
    const keys = group?.questions.map((q) => q.answer) ?? [];
    expect(new Set(keys).size).toBe(keys.length);
  });

  test('the one multiple-choice question covers 21 and 22 with two different letters', () => {
    const questions = listening.parts.flatMap((p) =>
      p.groups.filter((g) => g.type === 'multi_choice').flatMap((g) => g.questions),
    );
    expect(questions).toHaveLength(1);
    const [question] = questions;
    expect(question?.numbers).toEqual([21, 22]);
    const answer = question?.answer as string[];
    expect(new Set(answer).size).toBe(2);
    const letters = question?.options?.map((o) => o.key) ?? [];
    for (const key of answer) expect(letters).toContain(key);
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

  test('part titles match the section, lengths match the catalogue', () => {
    expect(transcript.parts.map((p) => p.title)).toEqual(listening.parts.map((p) => p.title));
    expect(transcript.parts.map((p) => p.seconds)).toEqual(RECORDED_SECONDS);
  });
});

describe('recordings', () => {
  test.each(dialogue.parts.map((p, i) => [p.file, RECORDED_SECONDS[i] ?? 0]))(
    '%s is mono, lasts %s s and stays within its size budget',
    (file, seconds) => {
      const path = fromRoot(`assets/practice/${file}`);
      const info = readOggOpus(readFileSync(path));
      expect(info.channels).toBe(1);
      expect(Math.abs(info.seconds - seconds)).toBeLessThan(0.1);
      const bytes = statSync(path).size;
      expect(bytes).toBeGreaterThan(700_000);
      expect(bytes).toBeLessThan(1_100_000);
    },
  );

  test('the sound-check sample is a short mono recording', () => {
    const info = readOggOpus(readFileSync(fromRoot(`assets/practice/${dialogue.soundcheck.file}`)));
    expect(info.channels).toBe(1);
    expect(Math.abs(info.seconds - dialogue.soundcheck.seconds)).toBeLessThan(0.1);
    expect(info.seconds).toBeGreaterThanOrEqual(10);
    expect(info.seconds).toBeLessThanOrEqual(20);
  });
});
