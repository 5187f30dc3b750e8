// Views derived from a test package: times, question slots and sets, the review lookup.
import type {
  ListeningSection,
  NumberRange,
  Question,
  QuestionGroup,
  QuestionSet,
  QuestionSlot,
  ReadingSection,
  ReviewEntry,
  SectionContent,
  SectionKey,
  WritingSection,
} from './types';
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

export interface Block {
  groups: QuestionGroup[];
}

export function questionBlocks(
  section: SectionKey,
  content: SectionContent | null | undefined,
): Block[] {
  if (!content) return [];
  if (section === 'listening') return (content as ListeningSection).parts ?? [];
  if (section === 'reading') return (content as ReadingSection).passages ?? [];
  return [];
}

export function groupsOf(block: Block | null | undefined): QuestionGroup[] {
  return block?.groups ?? [];
}

export function questionsOf(group: QuestionGroup | null | undefined): Question[] {
  return group?.questions ?? [];
}

/** The numbers a question occupies: every entry of `numbers` for multiple choice, else `number`. */
export function questionNumbers(group: QuestionGroup, question: Question): number[] {
  if (group.type === 'multi_choice') return question.numbers ?? [];
  return question.number === undefined || question.number === null ? [] : [question.number];
}

export function byNumber<T extends { number: number }>(a: T, b: T): number {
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
