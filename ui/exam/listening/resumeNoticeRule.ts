// Under the strict policy the recording runs on the section's own time, also while the app is
// closed. When such a section is opened again, the candidate is told once, plainly, that the
// recording went on and where it stands now. The rule is a pure function; the memory of which
// sections were opened since the app started, and the notice on screen, live here too.
import { createStore } from '../../state/store';
import type { ListeningPolicy } from '../examState';
import { isFlexible, type StrictResume } from './playback';

export type ResumeNotice =
  /** Playing again at `part` (0-based), `offset` seconds in. */
  | { readonly kind: 'at'; readonly part: number; readonly offset: number }
  /** The part's length could not be learned: it plays from its beginning. */
  | { readonly kind: 'start'; readonly part: number }
  /** Every recording would have ended by now. */
  | { readonly kind: 'finished' };

/** What the app remembers, for one section, since it started. */
export interface SectionOpening {
  /** The listening start as it was when the section was first opened since the app started. */
  readonly startedAt: number | undefined;
  /** The candidate has been told (or there was nothing to tell) for this opening. */
  readonly told: boolean;
}

export interface ResumeNoticeInput {
  readonly policy: ListeningPolicy;
  readonly opening: SectionOpening;
  /** Where the strict reopening placed the recording, and the parts' lengths it used. */
  readonly resume: StrictResume;
  readonly durations: readonly (number | null)[];
}

/**
 * The notice for a reopened section, or null: only under the strict policy, only when the
 * recording had already started before the app last closed (a first opening has nothing to tell),
 * and only once per opening, however often the player starts again meanwhile.
 */
export function resumeNotice(input: ResumeNoticeInput): ResumeNotice | null {
  const { policy, opening, resume, durations } = input;
  if (isFlexible(policy) || opening.startedAt === undefined || opening.told) return null;
  if (resume.kind === 'finished') return { kind: 'finished' };
  const length = durations[resume.part];
  if (typeof length === 'number' && length > 0) {
    return { kind: 'at', part: resume.part, offset: resume.offset };
  }
  return { kind: 'start', part: resume.part };
}

// ---- The memory of this run and the notice on screen ----------------------------------------

const openings = new Map<string, SectionOpening>();

export interface ShownNotice {
  /** The section it belongs to (`sectionKey`). */
  readonly key: string;
  readonly notice: ResumeNotice;
}

export const resumeNoticeStore = createStore<ShownNotice | null>(null);

export function sectionKey(session: { kind: string; id: string; section: string }): string {
  return `${session.kind}.${session.id}.${session.section}`;
}

/** The player opens the section: the first opening since the app started is remembered. */
export function noteOpening(key: string, startedAt: number | undefined): void {
  if (!openings.has(key)) openings.set(key, { startedAt, told: false });
}

/** A strict reopening placed the recording: tells the candidate if the rule says so, once. */
export function tellResume(
  key: string,
  policy: ListeningPolicy,
  resume: StrictResume,
  durations: readonly (number | null)[],
): void {
  const opening = openings.get(key);
  if (!opening) return;
  const notice = resumeNotice({ policy, opening, resume, durations });
  openings.set(key, { ...opening, told: true });
  if (notice) resumeNoticeStore.set({ key, notice });
}

export function dismissResumeNotice(): void {
  resumeNoticeStore.set(null);
}

/** Forgets this run's openings; for tests. */
export function forgetOpenings(): void {
  openings.clear();
  resumeNoticeStore.set(null);
}
