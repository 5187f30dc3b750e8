// The rules of a practice attempt as pure functions over its record: which section comes next,
// the rows of the sitting screen, the clock a section gets when first opened, and the single
// change that hands a section in. The operations in practice.ts apply them to the library.
import type { SectionOutline } from './builtin/catalogue';
import { answerKey } from '../../domain/package/answerKey';
import { reviewMinutes, sectionMinutes } from '../../domain/package/views';
import {
  type SectionContent,
  type SectionKey,
  type TestPackage,
  type TestVariant,
  type WritingSection,
} from '../../domain/package/types';
import { countWords } from '../exam/writing/words';
import type { SectionState, SittingRow } from '../exam/sitting';
import { fmt } from '../i18n/format';
import type {
  FeedbackLanguage,
  Millis,
  PracticeAttempt,
  SectionClock,
  SectionWork,
  WritingTaskRecord,
} from '../library/types';
import { sectionBand } from '../../domain/scoring/bands';
import { markSection } from '../../domain/scoring/marking';

export interface NewPracticeAttempt {
  readonly id: string;
  readonly test: { readonly id: string; readonly title: string; readonly variant: TestVariant };
  readonly sections: readonly SectionKey[];
  readonly conditions: PracticeAttempt['conditions'];
  readonly candidate: string;
  readonly feedbackLanguage: FeedbackLanguage;
  readonly now: Millis;
}

/** The record of a new practice attempt: nothing opened, answered or marked yet. */
export function newPracticeAttempt(fields: NewPracticeAttempt): PracticeAttempt {
  return {
    id: fields.id,
    testId: fields.test.id,
    testTitle: fields.test.title,
    variant: fields.test.variant,
    sections: [...fields.sections],
    conditions: fields.conditions,
    candidate: fields.candidate,
    createdAt: fields.now,
    updatedAt: fields.now,
    status: 'in_progress',
    clocks: {},
    work: {},
    scores: {},
    writing: {},
    feedbackLanguage: fields.feedbackLanguage,
  };
}

/** Minutes added to Listening wherever a total time is shown: the review period. */
export const LISTENING_REVIEW_SHOWN = 2;

/** The minutes a section is shown with in totals and lists: its outline, Listening plus review. */
export function shownMinutes(outline: SectionOutline | undefined, section: SectionKey): number {
  const minutes = outline?.minutes ?? 0;
  return section === 'listening' ? minutes + LISTENING_REVIEW_SHOWN : minutes;
}

/** The total time of the chosen sections as the practice screen shows it. */
export function practiceTotalMinutes(
  outline: Readonly<Partial<Record<SectionKey, SectionOutline>>>,
  sections: readonly SectionKey[],
): number {
  return sections.reduce((sum, section) => sum + shownMinutes(outline[section], section), 0);
}

export interface DurationTexts {
  /** "{h} h {m} min" */
  readonly hoursMinutes: string;
  /** "{n} min" */
  readonly minutesShort: string;
}

/** "2 h 24 min", "1 h 0 min" (the zero is kept), and "24 min" without a leading "0 h". */
export function totalTimeText(minutes: number, texts: DurationTexts): string {
  const whole = Math.max(0, Math.floor(minutes));
  const h = Math.floor(whole / 60);
  const m = whole % 60;
  return h === 0 ? fmt(texts.minutesShort, { n: m }) : fmt(texts.hoursMinutes, { h, m });
}

export function sectionState(clock: SectionClock | undefined): SectionState {
  if (!clock) return 'not_started';
  return clock.submittedAt === undefined ? 'in_progress' : 'submitted';
}

/** The first chosen section, in order, that has not been handed in; null when all are. */
export function nextPracticeSection(attempt: PracticeAttempt): SectionKey | null {
  return (
    attempt.sections.find((section) => sectionState(attempt.clocks[section]) !== 'submitted') ??
    null
  );
}

/** Stored answers with at least one non-space character. */
export function answeredCount(work: SectionWork | undefined): number {
  if (!work?.answers) return 0;
  return Object.values(work.answers).filter(
    (answer) => typeof answer === 'string' && answer.trim() !== '',
  ).length;
}

export function practiceSittingRows(
  attempt: PracticeAttempt,
  outline: Readonly<Partial<Record<SectionKey, SectionOutline>>>,
): SittingRow[] {
  return attempt.sections.map((section) => ({
    section,
    state: sectionState(attempt.clocks[section]),
    minutes: shownMinutes(outline[section], section),
    answered: answeredCount(attempt.work[section]),
  }));
}

/** The clock a section gets when first opened: the deadline only under exam conditions. */
export function newSectionClock(
  conditions: PracticeAttempt['conditions'],
  content: SectionContent | undefined,
  section: SectionKey,
  now: Millis,
): SectionClock {
  const limit = sectionMinutes(content, section) + reviewMinutes(content, section);
  return {
    startedAt: now,
    deadline: conditions === 'exam' ? now + limit * 60_000 : null,
    pausedMs: 0,
    pausedAt: null,
  };
}

/** Words below which an essay is not sent for assessment. */
export const ASSESSABLE_WORDS = 30;

/** The task prompt as the examiner reads it: with the chart described when the task has one. */
export function examinerPrompt(task: { prompt: string; chart_data?: string }): string {
  const chart = task.chart_data?.trim();
  return chart
    ? `${task.prompt}\n\n[The chart, described for the examiner: ${chart}]`
    : task.prompt;
}

export interface WritingStart {
  /** Whether the centre can assess; without it every assessable task is `not_assessed`. */
  readonly centre: boolean;
  readonly now: Millis;
  readonly newRef: () => string;
}

/** The Writing task records made at hand-in, keyed by task kind. */
export function writingTaskRecords(
  content: WritingSection | undefined,
  work: SectionWork | undefined,
  start: WritingStart,
): PracticeAttempt['writing'] {
  const records: PracticeAttempt['writing'] = {};
  for (const task of content?.tasks ?? []) {
    const raw = work?.answers[String(task.number)];
    const text = typeof raw === 'string' ? raw.trim() : '';
    const words = countWords(text);
    const prompt = examinerPrompt(task);
    let record: WritingTaskRecord;
    if (words === 0) record = { words, prompt, text, status: 'empty', band: 0 };
    else if (words < ASSESSABLE_WORDS)
      record = { words, prompt, text, status: 'too_short', band: 1 };
    else if (start.centre) {
      record = {
        words,
        prompt,
        text,
        status: 'pending',
        band: null,
        clientRef: start.newRef(),
        startedAt: start.now,
      };
    } else record = { words, prompt, text, status: 'not_assessed', band: null };
    records[task.kind] = record;
  }
  return records;
}

/**
 * Hands one section in: its clock gets the hand-in time, Listening and Reading are marked and
 * banded, Writing gets its task records, and the attempt is `submitted` once every chosen section
 * is handed in. One record change, so that no reader sees a handed-in section without its score.
 */
export function withSectionHandedIn(
  attempt: PracticeAttempt,
  section: SectionKey,
  pack: TestPackage,
  start: WritingStart,
): PracticeAttempt {
  const { now } = start;
  const clock = attempt.clocks[section] ?? { startedAt: now, deadline: null };
  const clocks = { ...attempt.clocks, [section]: { ...clock, submittedAt: now } };
  const work = attempt.work[section];
  let { scores, writing } = attempt;
  if (section === 'writing') {
    writing = writingTaskRecords(pack.writing, work, start);
  } else {
    const marked = markSection(answerKey(section, pack[section]), work?.answers ?? {});
    const band = sectionBand(section, attempt.variant, marked.raw, marked.total);
    scores = { ...scores, [section]: { ...marked, band } };
  }
  const finished = attempt.sections.every((key) => sectionState(clocks[key]) === 'submitted');
  return {
    ...attempt,
    clocks,
    scores,
    writing,
    status: finished ? 'submitted' : 'in_progress',
  };
}
