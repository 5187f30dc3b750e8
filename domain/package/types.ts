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
