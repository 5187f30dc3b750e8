// The mistakes notebook's rules as pure functions of the library: which questions it collects,
// how they are grouped and counted, which of them a re-practice run takes, the excerpt each one
// is practised with, and how a re-practice answer is marked. Nothing here is stored: the items
// are derived from the attempts, and only the "understood" marks live in the records.
import { isObject } from '../../domain/protocol/assessment';
import { understoodOf } from '../library/document';
import { practiceSummary, roomSummary } from '../library/summary';
import type { AttemptSummary, Library, PracticeAttempt, RoomRecord } from '../library/types';
import { verdictNormalForm } from '../../domain/package/answerKey';
import type {
  AnswerKeyEntry,
  GroupType,
  ListeningSection,
  Option,
  ReadingSection,
  SectionContent,
  Transcript,
} from '../../domain/package/types';
import { isAnswered, questionSlots, reviewLookup } from '../../domain/package/views';
import { markSection, normaliseAnswer, type MarkedQuestion } from '../../domain/scoring/marking';
import { acceptedText, answerText, inFilter } from '../results/review';

export type NotebookSection = 'listening' | 'reading';
export const NOTEBOOK_SECTIONS: readonly NotebookSection[] = ['listening', 'reading'];

/** The built-in content of a practice test's section, when it is loaded. */
export type PracticeContent = (
  testId: string,
  section: NotebookSection,
) => SectionContent | null | undefined;

export interface NotebookItem {
  /** Unique in the notebook: the attempt's kind and id and the mark. */
  readonly id: string;
  /** What the record's `understood` list holds for this question: "reading:12". */
  readonly mark: string;
  readonly kind: 'practice' | 'room';
  readonly attemptId: string;
  /** The built-in test's id; null for a room. */
  readonly testId: string | null;
  readonly title: string;
  readonly date: number;
  readonly section: NotebookSection;
  readonly number: number;
  /** The question's group type; null while the section's content is unknown. */
  readonly type: GroupType | null;
  readonly wordLimit: number | null;
  /** 0-based part or passage that holds the question; null while the content is unknown. */
  readonly block: number | null;
  readonly prompt: string;
  readonly options: readonly Option[];
  /** The stored answer when it has a non-space character; null for an unanswered question. */
  readonly answer: string | null;
  /** The answer as the answer review writes it (an option's key with its text). */
  readonly answerText: string | null;
  readonly accepted: readonly string[];
  readonly acceptedText: string;
  /** Practice only: the built-in explanation. */
  readonly explanation: string | null;
  /** The passages the explanation quotes, without their quotation marks. */
  readonly evidence: readonly string[];
  readonly understood: boolean;
}

export function markKey(section: NotebookSection, number: number): string {
  return `${section}:${number}`;
}

const QUOTED = /“([^”]+)”|"([^"]+)"/g;

/** The quoted passages of an explanation, in order. */
export function quotedEvidence(explanation: string | null | undefined): string[] {
  if (typeof explanation !== 'string') return [];
  return [...explanation.matchAll(QUOTED)]
    .map((match) => (match[1] ?? match[2] ?? '').trim())
    .filter((quote) => quote !== '');
}

export interface ExplanationPart {
  readonly text: string;
  /** A quotation from the passage or the recording, marks included. */
  readonly quoted: boolean;
}

/** The explanation cut into plain runs and quotations, so that the evidence can stand out. */
export function explanationParts(explanation: string): ExplanationPart[] {
  const parts: ExplanationPart[] = [];
  let at = 0;
  for (const match of explanation.matchAll(QUOTED)) {
    const start = match.index;
    if (start > at) parts.push({ text: explanation.slice(at, start), quoted: false });
    parts.push({ text: match[0], quoted: true });
    at = start + match[0].length;
  }
  if (at < explanation.length) parts.push({ text: explanation.slice(at), quoted: false });
  return parts;
}

interface SlotFacts {
  type: GroupType;
  wordLimit: number | null;
  block: number;
}

function slotFacts(section: NotebookSection, content: SectionContent | null | undefined) {
  const facts = new Map<number, SlotFacts>();
  for (const slot of questionSlots(section, content)) {
    const limit = slot.group.word_limit;
    facts.set(slot.number, {
      type: slot.group.type,
      wordLimit: typeof limit === 'number' && Number.isFinite(limit) ? limit : null,
      block: slot.block,
    });
  }
  return facts;
}

function usableQuestion(value: unknown): value is MarkedQuestion {
  return isObject(value) && typeof value.number === 'number' && Number.isFinite(value.number);
}

function sectionItems(
  summary: AttemptSummary,
  attempt: { kind: 'practice' | 'room'; id: string; testId: string | null },
  section: NotebookSection,
  content: SectionContent | null | undefined,
  understood: readonly string[],
): NotebookItem[] {
  const entry = summary.sections.find((s) => s.section === section);
  const questions: unknown[] = Array.isArray(entry?.questions) ? entry.questions : [];
  const lookup = reviewLookup(section, content);
  const facts = slotFacts(section, content);
  const items: NotebookItem[] = [];
  for (const question of questions) {
    if (!usableQuestion(question) || !inFilter(question, 'wrong')) continue;
    const review = lookup.get(question.number);
    const slot = facts.get(question.number);
    const options = review?.options ?? [];
    const accepted = Array.isArray(question.accepted)
      ? question.accepted.filter((a): a is string => typeof a === 'string')
      : [];
    const answer = isAnswered(question.answer) ? (question.answer as string) : null;
    // Room content comes from the centre; its explanations, if any, are not the notebook's.
    const explanation =
      attempt.kind === 'practice' && review?.explanation ? review.explanation : null;
    const mark = markKey(section, question.number);
    items.push({
      id: `${attempt.kind}:${attempt.id}:${mark}`,
      mark,
      kind: attempt.kind,
      attemptId: attempt.id,
      testId: attempt.testId,
      title: summary.title,
      date: summary.date,
      section,
      number: question.number,
      type: slot?.type ?? null,
      wordLimit: slot?.wordLimit ?? null,
      block: slot?.block ?? null,
      prompt: review?.prompt ?? '',
      options,
      answer,
      answerText: answer === null ? null : answerText(answer, options),
      accepted,
      acceptedText: acceptedText(accepted, options),
      explanation,
      evidence: quotedEvidence(explanation),
      understood: understood.includes(mark),
    });
  }
  return items;
}

function practiceItems(attempt: PracticeAttempt, contentOf: PracticeContent): NotebookItem[] {
  const summary = practiceSummary(attempt);
  const testId = typeof attempt.testId === 'string' ? attempt.testId : null;
  const marks = understoodOf(attempt);
  return NOTEBOOK_SECTIONS.flatMap((section) =>
    sectionItems(
      summary,
      { kind: 'practice', id: attempt.id, testId },
      section,
      testId === null ? null : contentOf(testId, section),
      marks,
    ),
  );
}

function roomItems(record: RoomRecord): NotebookItem[] {
  const summary = roomSummary(record);
  // Results the centre has not released are not in the record; without them there is nothing.
  const content = isObject(record.content) ? record.content : {};
  const marks = understoodOf(record);
  return NOTEBOOK_SECTIONS.flatMap((section) =>
    sectionItems(
      summary,
      { kind: 'room', id: record.attemptId, testId: null },
      section,
      content[section] as SectionContent | undefined,
      marks,
    ),
  );
}

const SECTION_ORDER: Record<NotebookSection, number> = { listening: 0, reading: 1 };

/**
 * Every wrong or unanswered Listening and Reading question of the library's scored practice
 * sections and released room results: newest attempt first, then by section and number.
 */
export function notebookItems(library: Library, contentOf: PracticeContent): NotebookItem[] {
  const items = [
    ...library.practice.flatMap((attempt) => practiceItems(attempt, contentOf)),
    ...library.rooms.flatMap(roomItems),
  ];
  return items.sort(
    (a, b) =>
      b.date - a.date ||
      (a.attemptId < b.attemptId ? -1 : a.attemptId > b.attemptId ? 1 : 0) ||
      SECTION_ORDER[a.section] - SECTION_ORDER[b.section] ||
      a.number - b.number,
  );
}

export interface NotebookCounts {
  readonly toReview: number;
  readonly understood: number;
}

export function notebookCounts(items: readonly NotebookItem[]): NotebookCounts {
  const understood = items.filter((item) => item.understood).length;
  return { toReview: items.length - understood, understood };
}

export type NotebookGrouping = 'type' | 'test';

export const TYPE_ORDER: readonly (GroupType | 'other')[] = [
  'completion',
  'single_choice',
  'multi_choice',
  'matching',
  'tfng',
  'ynng',
  'other',
];

export interface NotebookGroup {
  readonly key: string;
  /** Grouped by type: the question type ("other" while the content is unknown). */
  readonly type?: GroupType | 'other';
  /** Grouped by test: the test's title. */
  readonly title?: string;
  readonly items: readonly NotebookItem[];
  /** How many of the group's items are still to review: it drops as they are marked understood. */
  readonly toReview: number;
}

function group(
  key: string,
  items: readonly NotebookItem[],
  named: Pick<NotebookGroup, 'type' | 'title'>,
): NotebookGroup {
  return { key, ...named, items, toReview: items.filter((item) => !item.understood).length };
}

/** The items in groups, each keeping the items' order: by question type, or by test. */
export function groupItems(
  items: readonly NotebookItem[],
  by: NotebookGrouping,
  hideUnderstood = false,
): NotebookGroup[] {
  const shown = hideUnderstood ? items.filter((item) => !item.understood) : items;
  if (by === 'type') {
    return TYPE_ORDER.map((type) =>
      group(
        `type:${type}`,
        shown.filter((item) => (item.type ?? 'other') === type),
        { type },
      ),
    ).filter((g) => g.items.length > 0);
  }
  // Tests in the order of their newest item, since the items come newest first.
  const groups = new Map<string, NotebookItem[]>();
  for (const item of shown) {
    const list = groups.get(item.title);
    if (list) list.push(item);
    else groups.set(item.title, [item]);
  }
  return [...groups].map(([title, list]) => group(`test:${title}`, list, { title }));
}

export const PRACTICE_LIMIT = 10;

/** What a re-practice run takes: the items not yet understood, newest first, at most ten. */
export function practiceQueue(
  items: readonly NotebookItem[],
  limit = PRACTICE_LIMIT,
): NotebookItem[] {
  return items.filter((item) => !item.understood).slice(0, limit);
}

/** The answer key entry an item is marked by again, built from its stored accepted answers. */
export function keyEntryOf(item: NotebookItem): AnswerKeyEntry {
  const accepted = [...item.accepted];
  switch (item.type) {
    case 'single_choice':
    case 'matching':
      return { number: item.number, kind: 'letter', accepted, groupNumbers: [] };
    case 'multi_choice':
      return { number: item.number, kind: 'letters', accepted, groupNumbers: [item.number] };
    case 'tfng':
    case 'ynng':
      return {
        number: item.number,
        kind: 'verdict',
        accepted: accepted.map(verdictNormalForm),
        groupNumbers: [],
      };
    default:
      return {
        number: item.number,
        kind: 'completion',
        accepted,
        ...(item.wordLimit !== null ? { wordLimit: item.wordLimit } : {}),
        groupNumbers: [],
      };
  }
}

/** Marks one re-practice answer with the section marking's own rules. */
export function checkAnswer(item: NotebookItem, value: string): boolean {
  return markSection([keyEntryOf(item)], { [String(item.number)]: value }).raw === 1;
}

export interface AnswerChoice {
  readonly value: string;
  readonly label: string;
}

const VERDICTS: Partial<Record<GroupType, readonly string[]>> = {
  tfng: ['TRUE', 'FALSE', 'NOT GIVEN'],
  ynng: ['YES', 'NO', 'NOT GIVEN'],
};

/** The choices a question is answered with; null for a typed answer. */
export function answerChoices(item: NotebookItem): AnswerChoice[] | null {
  if (item.type === null) return null;
  const verdicts = VERDICTS[item.type];
  if (verdicts) return verdicts.map((v) => ({ value: v, label: v }));
  if (item.type === 'completion' || item.options.length === 0) return null;
  return item.options.map((o) => ({ value: o.key, label: `${o.key} \u2014 ${o.text}` }));
}

export interface ExcerptLine {
  readonly speaker: string;
  readonly text: string;
  /** The line holds the explanation's quotation. */
  readonly evidence: boolean;
}

export type Excerpt =
  | {
      readonly kind: 'passage';
      readonly title: string;
      /** The paragraph that holds the evidence, or the whole passage when none is found. */
      readonly paragraphs: readonly string[];
      readonly found: boolean;
    }
  | { readonly kind: 'transcript'; readonly title: string; readonly lines: readonly ExcerptLine[] };

// A quotation may leave words out ("…") or span two transcript lines, so it is looked for in
// pieces, and a long piece by its opening words as well.
function evidencePieces(evidence: readonly string[]): string[] {
  return evidence
    .flatMap((quote) => quote.split(/\[?…\]?|\.\.\./))
    .map((piece) => comparable(piece).replace(/[\s.,;:!?]+$/u, ''))
    .filter((piece) => piece.length >= 8)
    .flatMap((piece) => (piece.length > 40 ? [piece, piece.slice(0, 40)] : [piece]));
}

function comparable(text: string): string {
  return normaliseAnswer(text.replace(/[“”"]/g, ''));
}

function holdsEvidence(text: string, pieces: readonly string[]): boolean {
  const plain = comparable(text);
  return pieces.some((piece) => plain.includes(piece));
}

// Explanations open with the paragraph they quote, by number or by letter ("Paragraph 2:",
// "Paragraph C:"); used when the quotation itself cannot be found.
function namedParagraph(explanation: string | null, paragraphs: readonly string[]) {
  const named = /^Paragraph (\d+|[A-Z])\b/.exec(explanation ?? '');
  if (!named) return undefined;
  const label = named[1] as string;
  const index = /\d/.test(label) ? Number(label) - 1 : label.charCodeAt(0) - 65;
  return paragraphs[index];
}

/**
 * The material an item is practised with: for Reading the paragraph of its passage that holds
 * the quoted evidence (the whole passage when it cannot be found), for Listening every line of
 * its part's transcript with the quoted ones marked. Null when the content is not at hand.
 */
export function excerptOf(
  item: NotebookItem,
  content: SectionContent | null | undefined,
  transcript: Transcript | null | undefined,
): Excerpt | null {
  if (item.block === null || !content) return null;
  const pieces = evidencePieces(item.evidence);
  if (item.section === 'reading') {
    const passage = (content as ReadingSection).passages?.[item.block];
    if (!passage || typeof passage.text !== 'string') return null;
    const paragraphs = passage.text
      .split(/\n\s*\n/)
      .map((p) => p.trim())
      .filter((p) => p !== '');
    let found = pieces.length > 0 ? paragraphs.find((p) => holdsEvidence(p, pieces)) : undefined;
    // Explanations name the paragraph ("Paragraph 2: …") when the quotation alone is not enough.
    if (found === undefined) found = namedParagraph(item.explanation, paragraphs);
    return {
      kind: 'passage',
      title: passage.title ?? '',
      paragraphs: found === undefined ? paragraphs : [found],
      found: found !== undefined,
    };
  }
  const part = (content as ListeningSection).parts?.[item.block];
  const script = transcript?.parts?.find((p) => p.number === part?.number);
  if (!part || !script || !Array.isArray(script.lines)) return null;
  return {
    kind: 'transcript',
    title: script.title ?? part.title ?? '',
    lines: script.lines.map((line) => ({
      speaker: line.speaker,
      text: line.text,
      evidence: pieces.length > 0 && holdsEvidence(line.text, pieces),
    })),
  };
}

export interface RunTally {
  readonly total: number;
  /** The questions checked in the run, whether it was finished or stopped. */
  readonly answered: number;
  readonly right: number;
  readonly wrong: number;
  /** Every question of the run was checked; otherwise it was stopped. */
  readonly finished: boolean;
  /** The items answered right. */
  readonly rightItems: readonly NotebookItem[];
  /** The items answered right and not marked understood yet (during the run or since). */
  readonly toMark: readonly NotebookItem[];
}

/**
 * The summary of a re-practice run, finished or stopped: how many questions were answered, right
 * and wrong, and which right ones can still be marked understood. Results of items outside the
 * run are ignored.
 */
export function runTally(
  queue: readonly NotebookItem[],
  results: Readonly<Record<string, boolean>>,
  understood: ReadonlySet<string> = new Set(),
): RunTally {
  const answered = queue.filter((item) => Object.hasOwn(results, item.id)).length;
  const rightItems = queue.filter((item) => results[item.id] === true);
  return {
    total: queue.length,
    answered,
    right: rightItems.length,
    wrong: answered - rightItems.length,
    finished: answered === queue.length,
    rightItems,
    toMark: rightItems.filter((item) => !understood.has(item.id)),
  };
}
