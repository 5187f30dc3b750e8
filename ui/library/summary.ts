// One summary per attempt, derived and never stored: the home screen, the history, the results
// screen, the score report and the progress chart all read attempts through these. Records can
// come from an old or edited file, and room attempts are the centre's JSON as received, so every
// field is read as possibly missing or of the wrong type.

import type { ResultSection, ResultWritingTask } from '../../domain/protocol/attempt';
import { NOT_CONNECTED } from '../centre/client';
import type { CentreLink } from '../centre/reach';
import { SECTION_KEYS, type SectionKey, type WritingTaskKind } from '../../domain/package/types';
import { overallBand, writingBand, type Band } from '../../domain/scoring/bands';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import { isObject, normaliseAssessment } from '../../domain/protocol/assessment';
import { contentPrompt } from './taskPrompt';
import type {
  AttemptSummary,
  Library,
  PracticeAttempt,
  RoomRecord,
  SectionSummary,
  SummaryState,
  WritingSummary,
  WritingTaskRecord,
} from './types';

const TASKS: readonly (readonly [WritingTaskKind, 1 | 2])[] = [
  ['task1', 1],
  ['task2', 2],
];

function bandOf(value: unknown): Band {
  return typeof value === 'number' && Number.isFinite(value) ? value : null;
}

function numberOr(value: unknown, fallback: number | null): number | null {
  return typeof value === 'number' && Number.isFinite(value) ? value : fallback;
}

function textOr(value: unknown, fallback: string): string {
  return typeof value === 'string' ? value : fallback;
}

function sectionKeys(value: unknown): SectionKey[] {
  if (!Array.isArray(value)) return [];
  return value.filter((s): s is SectionKey => SECTION_KEYS.includes(s as SectionKey));
}

/** Listening and Reading entries carry the raw score; each part is null while unknown. */
function scoredSection(
  section: SectionKey,
  score: Partial<ResultSection> | undefined,
): SectionSummary {
  const s = isObject(score) ? score : {};
  return {
    section,
    band: bandOf(s.band),
    raw: numberOr(s.raw, null),
    total: numberOr(s.total, null),
    questions: Array.isArray(s.questions) ? (s.questions as MarkedQuestion[]) : null,
  };
}

function practiceWritingEntries(attempt: PracticeAttempt): WritingSummary[] {
  const writing = isObject(attempt.writing) ? attempt.writing : {};
  const entries: WritingSummary[] = [];
  for (const [kind, number] of TASKS) {
    const task: unknown = writing[kind];
    if (!isObject(task)) continue;
    const record = task as Partial<WritingTaskRecord>;
    entries.push({
      number,
      status: textOr(record.status, ''),
      band: bandOf(record.band),
      result: isObject(record.result) ? record.result : null,
      text: textOr(record.text, ''),
      prompt: textOr(record.prompt, ''),
      words: numberOr(record.words, 0) ?? 0,
      error: typeof record.error === 'string' ? record.error : null,
    });
  }
  return entries;
}

export function practiceSummary(attempt: PracticeAttempt): AttemptSummary {
  const scores = isObject(attempt.scores) ? attempt.scores : {};
  const writing = practiceWritingEntries(attempt);
  const sections = sectionKeys(attempt.sections).map((section): SectionSummary => {
    if (section !== 'writing') return scoredSection(section, scores[section]);
    // Known only once at least one task has a record and every recorded task has its band.
    const known = writing.length > 0 && writing.every((w) => w.band !== null);
    const band = (n: 1 | 2) => writing.find((w) => w.number === n)?.band ?? null;
    return { section, band: known ? writingBand(band(1), band(2)) : null };
  });
  let state: SummaryState = 'done';
  if (attempt.status === 'in_progress') state = 'in_progress';
  else if (writing.some((w) => w.status === 'pending' || w.status === 'assessing'))
    state = 'partial';
  return {
    kind: 'practice',
    id: attempt.id,
    title: textOr(attempt.testTitle, ''),
    conditions: attempt.conditions,
    variant: attempt.variant,
    candidate: textOr(attempt.candidate, ''),
    date: numberOr(attempt.createdAt, 0) ?? 0,
    state,
    sections,
    overall: attempt.status === 'submitted' ? overallBand(sections.map((s) => s.band)) : null,
    writing,
  };
}

/** Words as runs of non-space characters: the count shown before the centre has assessed. */
function spaceSeparatedWords(text: string): number {
  const trimmed = text.trim();
  return trimmed === '' ? 0 : trimmed.split(/\s+/).length;
}

function roomWritingEntries(record: RoomRecord, tasks: Record<string, unknown>): WritingSummary[] {
  const answers: unknown = record.work?.writing?.answers;
  const entries: WritingSummary[] = [];
  for (const [kind, number] of TASKS) {
    const value = tasks[kind];
    if (!isObject(value)) continue;
    const task = value as Partial<ResultWritingTask>;
    if (task.status === 'absent') continue;
    const text = isObject(answers) ? textOr(answers[String(number)], '') : '';
    // The document carries no arrival time of its own; the record's last update stands in.
    const result = normaliseAssessment(task.result, record.updatedAt);
    entries.push({
      number,
      status: textOr(task.status, ''),
      band: bandOf(task.band),
      result,
      text,
      // The task as this computer received it, when the Writing section was opened here.
      prompt: contentPrompt(record.content?.writing, number) ?? '',
      words: result ? result.word_count.count : spaceSeparatedWords(text),
      error: typeof task.error_code === 'string' ? task.error_code : null,
    });
  }
  return entries;
}

export function roomSummary(record: RoomRecord): AttemptSummary {
  const attempt: Record<string, unknown> = isObject(record.attempt) ? record.attempt : {};
  const room = isObject(attempt.room) ? attempt.room : {};
  const test = isObject(room.test) ? room.test : {};
  const results = isObject(attempt.results) ? attempt.results : undefined;
  const resultWriting = results && isObject(results.writing) ? results.writing : undefined;
  const roomSections = Array.isArray(room.sections) ? room.sections : [];

  const sections = sectionKeys(
    roomSections.map((s: unknown) => (isObject(s) ? s.section : null)),
  ).map((section): SectionSummary => {
    if (section === 'writing') return { section, band: bandOf(resultWriting?.band) };
    if (!results) return { section, band: null, raw: null, total: null, questions: null };
    return scoredSection(section, results[section] as Partial<ResultSection> | undefined);
  });

  let state: SummaryState;
  if (attempt.status === 'in_progress') state = 'in_progress';
  else if (!results) state = 'waiting';
  else if (attempt.status === 'submitted' || resultWriting?.pending === true) state = 'partial';
  else state = 'done';

  const started = typeof attempt.started_at === 'string' ? Date.parse(attempt.started_at) : NaN;
  const overall = results && isObject(results.overall) ? bandOf(results.overall.band) : null;
  return {
    kind: 'room',
    id: textOr(attempt.id, record.attemptId),
    title: textOr(test.title, ''),
    code: textOr(room.code, ''),
    variant: test.variant === 'general' ? 'general' : 'academic',
    candidate: textOr(attempt.candidate_name, ''),
    date: Number.isFinite(started) ? started : (numberOr(record.joinedAt, 0) ?? 0),
    state,
    sections,
    overall,
    writing: resultWriting ? roomWritingEntries(record, resultWriting) : [],
    release: textOr(room.release, ''),
    closesAt: textOr(room.closes_at, ''),
  };
}

/** Practice summaries, then room summaries, newest first; equal dates keep that order. */
export function allSummaries(library: Library): AttemptSummary[] {
  const summaries = [...library.practice.map(practiceSummary), ...library.rooms.map(roomSummary)];
  return summaries.sort((a, b) => b.date - a.date);
}

/**
 * Where an attempt's Writing stands, for every place that speaks of its assessment, given what
 * this computer knows of its centre:
 * - `assessing`: with the examiner, and the centre answers;
 * - `unreachable`: sent or waiting to be sent, but the centre has not answered since a time; the
 *   app keeps trying and goes on by itself;
 * - `disconnected`: nothing goes on because this computer is not connected to a centre now (the
 *   assessment was stopped by a disconnect, or a room's result cannot be fetched); it goes on once
 *   connected;
 * - `not_assessed`: handed in without a centre and never sent;
 * - `failed`: the assessment ended without a band;
 * - `assessed`: every task has its band;
 * - `none`: nothing to say: the attempt has no Writing, is still being sat, or its room results are
 *   not released.
 */
export type WritingStanding =
  'none' | 'assessing' | 'unreachable' | 'disconnected' | 'not_assessed' | 'failed' | 'assessed';

/** Where one task stands; `settled` for a task whose status needs no word (its band says it). */
export type TaskStanding = Exclude<WritingStanding, 'none'> | 'settled';

const WITH_THE_EXAMINER = new Set(['pending', 'assessing']);
const ENDED_WITHOUT_BAND = new Set(['failed', 'not_sent']);

/** Work that is waiting for the centre: where it stands depends only on the link. */
function waitingOn(link: CentreLink): 'assessing' | 'unreachable' | 'disconnected' {
  if (link.state === 'not_connected') return 'disconnected';
  return link.state === 'unreachable' ? 'unreachable' : 'assessing';
}

export function taskStanding(
  task: Pick<WritingSummary, 'status' | 'error'>,
  link: CentreLink,
): TaskStanding {
  if (WITH_THE_EXAMINER.has(task.status)) return waitingOn(link);
  if (task.status === 'failed' && task.error === NOT_CONNECTED) {
    // Stopped by a disconnect (earlier versions left it so): it goes on once connected.
    return link.state === 'not_connected' ? 'disconnected' : 'failed';
  }
  if (ENDED_WITHOUT_BAND.has(task.status)) return 'failed';
  if (task.status === 'not_assessed') return 'not_assessed';
  return 'settled';
}

export function writingStanding(summary: AttemptSummary, link: CentreLink): WritingStanding {
  if (!summary.sections.some((s) => s.section === 'writing')) return 'none';
  if (summary.state === 'in_progress' || summary.state === 'waiting') return 'none';
  // Still with the centre: a practice task pending or assessing, or a room's Writing the centre
  // has not finished (its results may say so without listing the tasks).
  if (summary.state === 'partial') return waitingOn(link);
  const tasks = summary.writing.map((w) => taskStanding(w, link));
  for (const standing of ['disconnected', 'failed', 'not_assessed'] as const) {
    if (tasks.includes(standing)) return standing;
  }
  return 'assessed';
}
