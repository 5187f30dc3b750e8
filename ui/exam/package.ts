// The test package: the one document that describes a mock test, and the views derived from it
// that the player, marking and the results screens read. Package fields keep the snake case of
// the stored format; derived records use the interface's camel case.
//
// Packages can come from the centre, so every derived view tolerates missing lists and fields
// even where the types say they are present.

export type SectionKey = 'listening' | 'reading' | 'writing';
export const SECTION_KEYS: readonly SectionKey[] = ['listening', 'reading', 'writing'];

export type TestVariant = 'academic' | 'general';

export type GroupType =
  'completion' | 'single_choice' | 'multi_choice' | 'matching' | 'tfng' | 'ynng';

export interface Option {
  key: string;
  text: string;
}

export interface Question {
  /** Missing for `multi_choice`, which uses `numbers`. */
  number?: number;
  numbers?: number[];
  prompt: string;
  /** `multi_choice` only. */
  options?: Option[];
  answer?: string | string[];
  explanation?: string;
}

export interface QuestionGroup {
  type: GroupType;
  instructions?: string;
  options?: Option[];
  context?: string;
  word_limit?: number;
  questions: Question[];
}

export interface ListeningPart {
  number: number;
  title: string;
  audio: string;
  instructions: string;
  groups: QuestionGroup[];
}

export interface ReadingPassage {
  number: number;
  title: string;
  text: string;
  image?: string;
  groups: QuestionGroup[];
}

export type WritingTaskKind = 'task1' | 'task2';

export interface WritingTask {
  number: number;
  kind: WritingTaskKind;
  prompt: string;
  image?: string;
  chart_data?: string;
  min_words?: number;
}

export interface ListeningSection {
  minutes?: number;
  review_minutes?: number | null;
  parts: ListeningPart[];
}

export interface ReadingSection {
  minutes?: number;
  passages: ReadingPassage[];
}

export interface WritingSection {
  minutes?: number;
  tasks: WritingTask[];
}

export interface SectionContentMap {
  listening: ListeningSection;
  reading: ReadingSection;
  writing: WritingSection;
}

export type SectionContent = ListeningSection | ReadingSection | WritingSection;

export interface TestPackage {
  title: string;
  variant: TestVariant;
  description: string;
  listening?: ListeningSection;
  reading?: ReadingSection;
  writing?: WritingSection;
}

export interface TranscriptLine {
  /** The speaker's display label, not the identifier. */
  speaker: string;
  text: string;
  /** Start of the line within the recording, in seconds. */
  at: number;
}

export interface TranscriptPart {
  number: number;
  title: string;
  seconds: number;
  speakers: Record<string, string>;
  lines: TranscriptLine[];
}

export interface Transcript {
  parts: TranscriptPart[];
}

export type AnswerKind = 'letter' | 'letters' | 'verdict' | 'completion';

export interface AnswerKeyEntry {
  number: number;
  kind: AnswerKind;
  accepted: string[];
  wordLimit?: number;
  /** `letters` only: every number of the multiple-choice question; empty otherwise. */
  groupNumbers: number[];
}

export interface QuestionSlot {
  number: number;
  /** 0-based index of the part, passage or task that holds the question. */
  block: number;
  group: QuestionGroup;
  question: Question;
}

export interface NumberRange {
  first: number;
  last: number;
}

export interface QuestionSet {
  groups: QuestionGroup[];
  /** The first group's rubric, when it has one. */
  instructions?: string;
  /** Numbers for the set's heading; null when its groups hold no numbered question. */
  range: NumberRange | null;
}

export interface ReviewEntry {
  prompt: string;
  options: Option[];
  explanation?: string;
}

const DEFAULT_MINUTES: Record<SectionKey, number> = { listening: 30, reading: 60, writing: 60 };
const DEFAULT_REVIEW_MINUTES = 2;

function isUsableNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

/** Working minutes of a section; a missing, zero or unusable value falls back to the default. */
export function sectionMinutes(
  content: SectionContent | null | undefined,
  section: SectionKey,
): number {
  const minutes = content?.minutes;
  // Negative minutes would produce a deadline in the past, so they fall back as well.
  return isUsableNumber(minutes) && minutes > 0 ? minutes : DEFAULT_MINUTES[section];
}

/** Checking minutes after the Listening recordings; 0 for the other sections. */
export function reviewMinutes(
  content: SectionContent | null | undefined,
  section: SectionKey,
): number {
  if (section !== 'listening') return 0;
  const review = (content as ListeningSection | null | undefined)?.review_minutes;
  return isUsableNumber(review) && review >= 0 ? review : DEFAULT_REVIEW_MINUTES;
}

interface Block {
  groups: QuestionGroup[];
}

function questionBlocks(section: SectionKey, content: SectionContent | null | undefined): Block[] {
  if (!content) return [];
  if (section === 'listening') return (content as ListeningSection).parts ?? [];
  if (section === 'reading') return (content as ReadingSection).passages ?? [];
  return [];
}

function groupsOf(block: Block | null | undefined): QuestionGroup[] {
  return block?.groups ?? [];
}

function questionsOf(group: QuestionGroup | null | undefined): Question[] {
  return group?.questions ?? [];
}

/** The numbers a question occupies: every entry of `numbers` for multiple choice, else `number`. */
export function questionNumbers(group: QuestionGroup, question: Question): number[] {
  if (group.type === 'multi_choice') return question.numbers ?? [];
  return question.number === undefined || question.number === null ? [] : [question.number];
}

function byNumber<T extends { number: number }>(a: T, b: T): number {
  return a.number - b.number;
}

/** One slot per question number, in ascending number order (the navigation order). */
export function questionSlots(
  section: SectionKey,
  content: SectionContent | null | undefined,
): QuestionSlot[] {
  if (!content) return [];
  if (section === 'writing') {
    const tasks = (content as WritingSection).tasks ?? [];
    return tasks.map((task, block) => ({
      number: task.number,
      block,
      group: { type: 'completion', questions: [] },
      question: { number: task.number, prompt: task.prompt },
    }));
  }
  const slots: QuestionSlot[] = [];
  questionBlocks(section, content).forEach((block, index) => {
    for (const group of groupsOf(block)) {
      for (const question of questionsOf(group)) {
        for (const number of questionNumbers(group, question)) {
          slots.push({ number, block: index, group, question });
        }
      }
    }
  });
  return slots.sort(byNumber);
}

/** Lowest and highest question number in the groups, or null when none is numbered. */
export function numberRange(groups: readonly QuestionGroup[]): NumberRange | null {
  let range: NumberRange | null = null;
  for (const group of groups) {
    for (const question of questionsOf(group)) {
      for (const number of questionNumbers(group, question)) {
        if (range === null) range = { first: number, last: number };
        else range = { first: Math.min(range.first, number), last: Math.max(range.last, number) };
      }
    }
  }
  return range;
}

/** Groups gathered as the player shows them: a group with a rubric opens a new set. */
export function questionSets(groups: readonly QuestionGroup[]): QuestionSet[] {
  const sets: { groups: QuestionGroup[] }[] = [];
  for (const group of groups) {
    const current = sets[sets.length - 1];
    if (current === undefined || (group.instructions ?? '').trim() !== '') {
      sets.push({ groups: [group] });
    } else {
      current.groups.push(group);
    }
  }
  return sets.map((set) => {
    const instructions = set.groups[0]?.instructions;
    return {
      groups: set.groups,
      ...(instructions !== undefined && instructions.trim() !== '' ? { instructions } : {}),
      range: numberRange(set.groups),
    };
  });
}

/** Prompt, options and explanation per question number, for the answer review. */
export function reviewLookup(
  section: SectionKey,
  content: SectionContent | null | undefined,
): Map<number, ReviewEntry> {
  const lookup = new Map<number, ReviewEntry>();
  for (const { number, group, question } of questionSlots(section, content)) {
    lookup.set(number, {
      prompt: question.prompt ?? '',
      options: question.options ?? group.options ?? [],
      ...(question.explanation !== undefined ? { explanation: question.explanation } : {}),
    });
  }
  return lookup;
}

/** The one test of "answered" used by every count. */
export function isAnswered(value: unknown): boolean {
  return typeof value === 'string' && value.trim() !== '';
}

/** A deep copy of the section with every question's `answer` and `explanation` removed. */
export function withoutAnswers<T extends SectionContent>(content: T): T {
  const copy = structuredClone(content);
  const blocks =
    (copy as Partial<ListeningSection>).parts ?? (copy as Partial<ReadingSection>).passages ?? [];
  for (const block of blocks) {
    for (const group of groupsOf(block)) {
      for (const question of questionsOf(group)) {
        delete question.answer;
        delete question.explanation;
      }
    }
  }
  return copy;
}

const VERDICT_SHORT_FORMS: Record<string, string> = {
  T: 'TRUE',
  F: 'FALSE',
  NG: 'NOT GIVEN',
  Y: 'YES',
  N: 'NO',
  NOTGIVEN: 'NOT GIVEN',
};

/** Upper case, single spaces, and the short forms T, F, NG, Y, N, NOTGIVEN spelt out. */
export function verdictNormalForm(text: string): string {
  const spaced = text
    .toUpperCase()
    .split(/\s+/u)
    .filter((piece) => piece !== '')
    .join(' ');
  return VERDICT_SHORT_FORMS[spaced.replace(/ /g, '')] ?? spaced;
}

function answerAlternatives(answer: unknown): string[] {
  const list: unknown[] = Array.isArray(answer)
    ? answer
    : answer === undefined || answer === null
      ? []
      : [answer];
  return list
    .filter((item) => item !== undefined && item !== null)
    .map((item) => String(item).trim())
    .filter((item) => item !== '');
}

/** The per-question answer key that marking consumes, in ascending number order. */
export function answerKey(
  section: SectionKey,
  content: SectionContent | null | undefined,
): AnswerKeyEntry[] {
  const entries: AnswerKeyEntry[] = [];
  for (const block of questionBlocks(section, content)) {
    for (const group of groupsOf(block)) {
      for (const question of questionsOf(group)) {
        const accepted = answerAlternatives(question.answer);
        if (group.type === 'multi_choice') {
          const numbers = question.numbers ?? [];
          for (const number of numbers) {
            entries.push({
              number,
              kind: 'letters',
              accepted: [...accepted],
              groupNumbers: [...numbers],
            });
          }
          continue;
        }
        if (question.number === undefined || question.number === null) continue;
        if (group.type === 'single_choice' || group.type === 'matching') {
          entries.push({ number: question.number, kind: 'letter', accepted, groupNumbers: [] });
        } else if (group.type === 'tfng' || group.type === 'ynng') {
          entries.push({
            number: question.number,
            kind: 'verdict',
            accepted: accepted.map(verdictNormalForm),
            groupNumbers: [],
          });
        } else {
          entries.push({
            number: question.number,
            kind: 'completion',
            accepted,
            ...(group.word_limit !== undefined ? { wordLimit: group.word_limit } : {}),
            groupNumbers: [],
          });
        }
      }
    }
  }
  return entries.sort(byNumber);
}

// ---- Context text of completion groups ----

export type ContextSegment = { kind: 'text'; text: string } | { kind: 'gap'; number: number };

export type ContextLine =
  | { kind: 'title'; segments: ContextSegment[] }
  | { kind: 'subheading'; segments: ContextSegment[] }
  | { kind: 'list'; items: ContextSegment[][] }
  | { kind: 'plain'; segments: ContextSegment[] };

const GAP_MARKER = /\{\{(\d+)\}\}/g;

/** Splits one line into text and `{{n}}` gaps. */
export function contextSegments(line: string): ContextSegment[] {
  const segments: ContextSegment[] = [];
  let from = 0;
  for (const match of line.matchAll(GAP_MARKER)) {
    const at = match.index;
    if (at > from) segments.push({ kind: 'text', text: line.slice(from, at) });
    segments.push({ kind: 'gap', number: Number(match[1]) });
    from = at + match[0].length;
  }
  if (from < line.length) segments.push({ kind: 'text', text: line.slice(from) });
  return segments;
}

/** The context's lines by kind; consecutive list items form one list and a blank line ends it. */
export function parseContext(context: string): ContextLine[] {
  const lines: ContextLine[] = [];
  let list: ContextSegment[][] | null = null;
  for (const raw of context.split(/\r\n|\r|\n/)) {
    const line = raw.replace(/\s+$/u, '');
    if (line === '') {
      list = null;
      continue;
    }
    if (line.startsWith('- ')) {
      const item = contextSegments(line.slice(2));
      if (list === null) {
        list = [item];
        lines.push({ kind: 'list', items: list });
      } else {
        list.push(item);
      }
      continue;
    }
    list = null;
    if (line.startsWith('## ')) {
      lines.push({ kind: 'subheading', segments: contextSegments(line.slice(3)) });
    } else if (line.startsWith('# ')) {
      lines.push({ kind: 'title', segments: contextSegments(line.slice(2)) });
    } else {
      lines.push({ kind: 'plain', segments: contextSegments(line) });
    }
  }
  return lines;
}

/** Every question number that has a gap marker in the context. */
export function contextGapNumbers(context: string | undefined): Set<number> {
  const numbers = new Set<number>();
  for (const match of (context ?? '').matchAll(GAP_MARKER)) numbers.add(Number(match[1]));
  return numbers;
}

/** Numbered questions of a completion group whose gap is not in its context (shown as lines). */
export function questionsOutsideContext(group: QuestionGroup): Question[] {
  const gaps = contextGapNumbers(group.context);
  return questionsOf(group).filter(
    (question) =>
      question.number !== undefined && question.number !== null && !gaps.has(question.number),
  );
}

// ---- Passage text ----

export interface PassageParagraph {
  /** A to H for a lettered paragraph, else null. */
  letter: string | null;
  text: string;
}

const LETTERED = /^([A-H])\s\s/;

/** Paragraphs split at blank lines; "A  text" paragraphs keep their letter apart. */
export function passageParagraphs(text: string): PassageParagraph[] {
  return text
    .split(/(?:\r\n|\r|\n)(?:[^\S\r\n]*(?:\r\n|\r|\n))+/)
    .map((paragraph) => paragraph.replace(/^(?:\r\n|\r|\n)+|\s+$/gu, ''))
    .filter((paragraph) => paragraph.trim() !== '')
    .map((paragraph) => {
      const lettered = LETTERED.exec(paragraph);
      if (lettered === null) return { letter: null, text: paragraph };
      return { letter: lettered[1] ?? null, text: paragraph.slice(lettered[0].length) };
    });
}

// ---- Media names ----

const RECORDING_NAME = /\.(?:ogg|mp3|m4a|wav|aac)$/i;

/** Names that are treated as recordings when they must be fetched again. */
export function isRecordingName(name: string): boolean {
  return RECORDING_NAME.test(name);
}

/** A bare file name: no folder, no address, nothing that climbs out of the test's folder. */
export function isBareMediaName(name: string): boolean {
  return /^[A-Za-z0-9][A-Za-z0-9._-]*$/.test(name) && !name.includes('..');
}
