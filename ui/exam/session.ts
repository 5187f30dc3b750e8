// The exam-wide state and every operation on it. One exam is open at a time; the player keeps the
// working state here, hands each new state to the opener's `persist` before the next event is
// handled, and never talks to storage or the centre itself.
//
// The changes to `SectionWork` are pure functions (the `with…` helpers) so that their rules can be
// checked without a screen; the operations below apply them through `updateWork`.
import type { Highlight, SectionWork } from '../library/types';
import { emptyWork } from '../library/types';
import {
  examSessionStore,
  sectionWorkStore,
  syncStatusStore,
  type ExamController,
  type ExamSession,
  type SubmitReason,
} from './examState';
import { navigate } from '../state/route';
import { realScheduler, type Scheduler } from '../state/scheduler';
import { isTimeUp, remainingMs, TICK_MS, TIME_UP_DELAY_MS } from './clock';
import { createStore } from '../state/store';
import { currentInBlock, stepSlot, type Direction } from './navigation';
import { questionSlots } from '../../domain/package/views';

/** Screen-local state of the open exam; reset whenever a different session is opened. */
export interface ExamView {
  /** 0-based index of the open part, passage or task. */
  readonly block: number;
  readonly current: number | null;
  readonly review: boolean;
  /** The hand-in confirmation. */
  readonly handIn: boolean;
  readonly timeUp: boolean;
  readonly clockHidden: boolean;
  /** True while `submit` of the controller runs. */
  readonly handingIn: boolean;
  /** The last hand-in failed and the section is still open: the candidate may try again. */
  readonly handInFailed: boolean;
  /** Bumped by `goToQuestion`; the screen scrolls to and focuses `current` after each bump. */
  readonly focusTick: number;
}

export const INITIAL_VIEW: ExamView = {
  block: 0,
  current: null,
  review: false,
  handIn: false,
  timeUp: false,
  clockHidden: false,
  handingIn: false,
  handInFailed: false,
  focusTick: 0,
};

export const examViewStore = createStore<ExamView>(INITIAL_VIEW);

export function updateView(change: Partial<ExamView>): void {
  examViewStore.set((view) => {
    const keys = Object.keys(change) as (keyof ExamView)[];
    return keys.some((key) => view[key] !== change[key]) ? { ...view, ...change } : view;
  });
}

// ---- Pure changes of the working state ----------------------------------------------------

export function withAnswer(work: SectionWork, number: number, text: string): SectionWork {
  const key = String(number);
  if (work.answers[key] === text) return work;
  return { ...work, answers: { ...work.answers, [key]: text } };
}

/**
 * Multiple choice: the letters are sorted and spread over the question's numbers in order, one
 * per number; a number left without a letter gets an empty string so that an earlier choice is
 * cleared, and letters beyond the count of numbers are dropped.
 */
export function withLetterAnswers(
  work: SectionWork,
  numbers: readonly number[],
  letters: readonly string[],
): SectionWork {
  const sorted = [...letters].sort().slice(0, numbers.length);
  const answers = { ...work.answers };
  numbers.forEach((number, index) => {
    answers[String(number)] = sorted[index] ?? '';
  });
  return { ...work, answers };
}

export function withFlagToggled(work: SectionWork, number: number): SectionWork {
  const flags = work.flags.includes(number)
    ? work.flags.filter((flag) => flag !== number)
    : [...work.flags, number].sort((a, b) => a - b);
  return { ...work, flags };
}

function overlaps(a: Highlight, b: Highlight): boolean {
  return !(a.end <= b.start || b.end <= a.start);
}

/** Adds the highlight, dropping every one it overlaps (touching ranges both stay). */
export function withHighlight(
  work: SectionWork,
  paragraph: string,
  highlight: Highlight,
): SectionWork {
  if (!(highlight.end > highlight.start)) return work;
  const kept = (work.highlights[paragraph] ?? []).filter((other) => !overlaps(other, highlight));
  const list = [...kept, highlight].sort((a, b) => a.start - b.start);
  return { ...work, highlights: { ...work.highlights, [paragraph]: list } };
}

export type HighlightChange = Partial<Pick<Highlight, 'note'>>;

/** Changes the note; an empty or missing note is removed from the record, never stored. */
export function withHighlightChanged(
  work: SectionWork,
  paragraph: string,
  id: string,
  change: HighlightChange,
): SectionWork {
  const list = work.highlights[paragraph];
  if (!list?.some((item) => item.id === id)) return work;
  const next = list.map((item) => {
    if (item.id !== id) return item;
    const merged: Highlight = { ...item, ...change };
    if (merged.note === undefined || merged.note === '') delete merged.note;
    return merged;
  });
  return { ...work, highlights: { ...work.highlights, [paragraph]: next } };
}

export function withoutHighlight(work: SectionWork, paragraph: string, id: string): SectionWork {
  const list = work.highlights[paragraph];
  if (!list?.some((item) => item.id === id)) return work;
  const highlights = { ...work.highlights };
  const rest = list.filter((item) => item.id !== id);
  if (rest.length > 0) highlights[paragraph] = rest;
  else delete highlights[paragraph];
  return { ...work, highlights };
}

export function withAudioStarted(work: SectionWork, time: number): SectionWork {
  return work.audioStartedAt === undefined ? { ...work, audioStartedAt: time } : work;
}

/** The saved work laid over the empty working state, tolerating a damaged stored record. */
export function restoredWork(saved: Partial<SectionWork> | null | undefined): SectionWork {
  const base = emptyWork();
  if (!saved || typeof saved !== 'object') return base;
  const answers =
    saved.answers && typeof saved.answers === 'object' && !Array.isArray(saved.answers)
      ? saved.answers
      : base.answers;
  const flags = Array.isArray(saved.flags)
    ? [...new Set(saved.flags.filter((n) => Number.isInteger(n)))].sort((a, b) => a - b)
    : base.flags;
  const highlights =
    saved.highlights && typeof saved.highlights === 'object' && !Array.isArray(saved.highlights)
      ? saved.highlights
      : base.highlights;
  return { ...base, ...saved, answers, flags, highlights };
}

// ---- The open exam ---------------------------------------------------------------------------

let controller: ExamController | null = null;
let handing = false;
let scheduler: Scheduler = realScheduler;
let stopDeadlineWatch: () => void = () => undefined;

/** Replaces the clock and timers the session reads; tests pass a controlled one. */
export function setExamScheduler(next: Scheduler): void {
  scheduler = next;
}

/**
 * Watches the open section's deadline: when time is up the notice shows and, a moment later, the
 * section is handed in with the reason `time_up`. The watch reads the time again every tick, so
 * a clock that jumps is noticed at the next tick.
 */
function watchDeadline(session: ExamSession): void {
  stopDeadlineWatch();
  if (session.deadline === null) {
    stopDeadlineWatch = () => undefined;
    return;
  }
  let cancel: () => void = () => undefined;
  const check = (): void => {
    const remaining = remainingMs(session, scheduler.now());
    if (remaining === null) return;
    if (isTimeUp(remaining)) {
      updateView({ timeUp: true, review: false, handIn: false });
      // A failure shows on the notice, which offers to try again.
      cancel = scheduler.after(TIME_UP_DELAY_MS, () => {
        handInSection('time_up').catch(() => undefined);
      });
    } else {
      cancel = scheduler.after(TICK_MS, check);
    }
  };
  stopDeadlineWatch = () => cancel();
  check();
}

function sameSession(a: ExamSession | null, b: ExamSession): boolean {
  return a !== null && a.kind === b.kind && a.id === b.id && a.section === b.section;
}

export function openExam(
  session: ExamSession,
  saved: Partial<SectionWork> | null | undefined,
  next: ExamController,
  now: number = Date.now(),
): void {
  const previous = examSessionStore.get();
  controller = next;
  handing = false;
  sectionWorkStore.set(restoredWork(saved));
  syncStatusStore.set({ state: session.kind === 'room' ? 'saved' : 'local', at: now });
  if (!sameSession(previous, session)) examViewStore.set(INITIAL_VIEW);
  else {
    updateView({
      handingIn: false,
      handInFailed: false,
      handIn: false,
      timeUp: false,
      review: false,
    });
  }
  examSessionStore.set(session);
  watchDeadline(session);
  navigate({ screen: 'exam' });
}

export function closeExam(): void {
  stopDeadlineWatch();
  controller = null;
  handing = false;
  examSessionStore.set(null);
  examViewStore.set(INITIAL_VIEW);
}

/** Applies a change to the working state, shows it and hands it to `persist` at once. */
export function updateWork(change: (work: SectionWork) => SectionWork): void {
  const current = sectionWorkStore.get();
  const next = change(current);
  if (next === current) return;
  sectionWorkStore.set(next);
  try {
    controller?.persist(next);
  } catch {
    // Keeping the work is the opener's concern; the candidate's state stays in memory either way.
  }
}

export function setAnswer(number: number, text: string): void {
  updateWork((work) => withAnswer(work, number, text));
}

export function setLetterAnswers(numbers: readonly number[], letters: readonly string[]): void {
  updateWork((work) => withLetterAnswers(work, numbers, letters));
}

export function toggleFlag(number: number): void {
  updateWork((work) => withFlagToggled(work, number));
}

export function addHighlight(paragraph: string, highlight: Highlight): void {
  updateWork((work) => withHighlight(work, paragraph, highlight));
}

export function updateHighlight(paragraph: string, id: string, change: HighlightChange): void {
  updateWork((work) => withHighlightChanged(work, paragraph, id, change));
}

export function removeHighlight(paragraph: string, id: string): void {
  updateWork((work) => withoutHighlight(work, paragraph, id));
}

export function markAudioStarted(time: number): void {
  updateWork((work) => withAudioStarted(work, time));
}

/** Hands the section in through the controller; a call while one is running does nothing. */
export async function handInSection(reason: SubmitReason): Promise<void> {
  if (handing || !controller) return;
  handing = true;
  const running = controller;
  updateView({ handingIn: true, handInFailed: false });
  let failed = false;
  try {
    await running.submit(reason);
  } catch (error) {
    failed = true;
    throw error;
  } finally {
    // A failed hand-in may be tried again; a successful one has normally closed the exam.
    if (controller === running) {
      handing = false;
      updateView({ handingIn: false, handInFailed: failed });
    }
  }
}

export function leaveSection(): void {
  controller?.leave?.();
}

/** Makes the number current and asks the screen to bring its field into view and focus it. */
export function goToQuestion(number: number, block?: number): void {
  examViewStore.set((view) => ({
    ...view,
    block: block ?? view.block,
    current: number,
    focusTick: view.focusTick + 1,
  }));
}

/** A focus inside a question makes it current, without scrolling or moving focus. */
export function setCurrentQuestion(number: number): void {
  updateView({ current: number });
}

export function openBlock(block: number): void {
  const session = examSessionStore.get();
  examViewStore.set((view) => {
    if (view.block === block) return view;
    const slots = session ? questionSlots(session.section, session.content) : [];
    return { ...view, block, current: currentInBlock(slots, view.current, block) };
  });
}

/** Previous or Next over the open section's question slots (its tasks in Writing). */
export function stepQuestion(direction: Direction): void {
  const session = examSessionStore.get();
  if (!session) return;
  const view = examViewStore.get();
  const slot = stepSlot(
    questionSlots(session.section, session.content),
    view.current,
    view.block,
    direction,
  );
  if (slot) goToQuestion(slot.number, slot.block);
}

/** Alt+F and the navigator's flag button: nothing without a current question. */
export function flagCurrentQuestion(): void {
  const { current } = examViewStore.get();
  if (current !== null) toggleFlag(current);
}

export function toggleReview(): void {
  examViewStore.set((view) => ({ ...view, review: !view.review }));
}

/** Opens the hand-in confirmation (closing the review screen if it is open). */
export function openHandIn(): void {
  updateView({ review: false, handIn: true });
}

// ---- Question elements -----------------------------------------------------------------------

/** The attribute that names a question's element; the frame finds questions by it. */
export const QUESTION_ATTR = 'data-question';
/** Marks a position-only element (the later numbers of a multiple-choice question). */
export const QUESTION_MARKER_ATTR = 'data-question-marker';

/** Spread onto a question's element (`marker` for a position that takes no focus). */
export function questionAnchor(number: number, marker = false): Record<string, string> {
  return marker
    ? { [QUESTION_ATTR]: String(number), [QUESTION_MARKER_ATTR]: '' }
    : { [QUESTION_ATTR]: String(number) };
}
