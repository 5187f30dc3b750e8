// The practice attempt's operations: creating one, opening a section in the exam player, handing
// a section or the whole test in. They read and change the attempt only through the library's
// operations, so every step is kept on disk and followed by the screens; the rules themselves
// are the pure functions of rules.ts.
import { practiceTest, type PracticeTestEntry } from './builtin/catalogue';
import { isRecordingName } from '../../domain/package/media';
import { withoutAnswers } from '../../domain/package/views';
import {
  type ListeningSection,
  type ReadingSection,
  type SectionContent,
  type SectionKey,
  type WritingSection,
} from '../../domain/package/types';
import { inMemoryCopy } from '../exam/listening/media';
import { closeExam, openExam } from '../exam/session';
import { type ExamController, type ExamSession } from '../exam/examState';
import { preferencesStore } from '../i18n/apply';
import { feedbackLanguageOf } from '../i18n/preferences';
import { findPractice, updatePractice, upsertPractice } from '../library/store';
import type { PracticeAttempt } from '../library/types';
import { currentCentreSession } from '../centre/session';
import { practiceAssessments } from './assessments';
import { navigate } from '../state/route';
import {
  newPracticeAttempt,
  newSectionClock,
  nextPracticeSection,
  withSectionHandedIn,
} from './rules';

export { nextPracticeSection } from './rules';

/** The entry's package; the catalogue's loader keeps it per test id for the rest of the run. */
/** A new attempt of a known test, stored in the library; null for an unknown test id. */
export function createPracticeAttempt(
  testId: string,
  sections: readonly SectionKey[],
  conditions: PracticeAttempt['conditions'],
  now: number = Date.now(),
): PracticeAttempt | null {
  const entry = practiceTest(testId);
  if (!entry) return null;
  const attempt = newPracticeAttempt({
    id: crypto.randomUUID(),
    test: entry,
    sections,
    conditions,
    candidate: currentCentreSession()?.candidateName ?? '',
    feedbackLanguage: feedbackLanguageOf(preferencesStore.get()),
    now,
  });
  upsertPractice(attempt);
  return attempt;
}

function recordingNames(content: ListeningSection): string[] {
  return (content.parts ?? []).map((part) => part.audio).filter((name) => !!name);
}

function pictureNames(section: SectionKey, content: SectionContent): string[] {
  const holders =
    section === 'reading'
      ? ((content as ReadingSection).passages ?? [])
      : section === 'writing'
        ? ((content as WritingSection).tasks ?? [])
        : [];
  return holders.flatMap((holder) => (holder.image ? [holder.image] : []));
}

interface SectionMedia {
  readonly media: Record<string, string>;
  readonly arriving?: Record<string, Promise<string>>;
}

/**
 * Recordings are played from in-memory copies, so that playback never waits on the file. A fresh
 * section opens as soon as the first part's recording is in memory, and the others load behind
 * it; a reopened one loads every recording first, since their lengths place a strict reopening. A recording that cannot be loaded keeps its plain address and the
 * player's repair tries again. Pictures are shown from their plain address.
 */
async function sectionMedia(
  entry: PracticeTestEntry,
  section: SectionKey,
  content: SectionContent,
  reopened: boolean,
): Promise<SectionMedia> {
  if (section === 'listening') {
    const names = recordingNames(content as ListeningSection);
    const [first, ...rest] = names;
    if (!reopened && first !== undefined) {
      // The first recording alone, then the others: they would share the loading with it.
      const opening = inMemoryCopy(entry.media(first));
      const after = opening.catch(() => undefined);
      return {
        media: { [first]: await opening },
        arriving: Object.fromEntries(
          rest.map((name) => [name, after.then(() => inMemoryCopy(entry.media(name)))]),
        ),
      };
    }
    const addresses = await Promise.all(names.map((name) => inMemoryCopy(entry.media(name))));
    return {
      media: Object.fromEntries(names.map((name, i) => [name, addresses[i] ?? entry.media(name)])),
    };
  }
  return {
    media: Object.fromEntries(
      pictureNames(section, content).map((name) => [name, entry.media(name)]),
    ),
  };
}

/**
 * Gets the next section of an attempt ready while the sitting screen shows: the test's package,
 * and for a Listening section that has not started, its first recording in memory. Start then
 * has only the exam screen to draw. Failures are left for Start to meet and report.
 */
export function prepareNextSection(id: string): void {
  const attempt = findPractice(id);
  const entry = attempt ? practiceTest(attempt.testId) : undefined;
  const section = attempt ? nextPracticeSection(attempt) : null;
  if (!attempt || !entry || section === null) return;
  void entry
    .load()
    .then((pack) => {
      const first = section === 'listening' ? pack.listening?.parts?.[0]?.audio : undefined;
      if (first && attempt.work.listening?.audioStartedAt === undefined)
        return inMemoryCopy(entry.media(first));
      return undefined;
    })
    .catch(() => undefined);
}

function repairFor(entry: PracticeTestEntry): (name: string, failed: string) => Promise<string> {
  return (name, failed) =>
    isRecordingName(name)
      ? inMemoryCopy(entry.media(name), failed !== '')
      : Promise.resolve(entry.media(name));
}

/** Why a section could not be opened or handed in; its work stays where it is. */
export class PracticeUnavailable extends Error {
  constructor(what: string) {
    super(`practice_unavailable: ${what}`);
    this.name = 'PracticeUnavailable';
  }
}

/**
 * Opens the section in the exam player. A missing attempt, test or section, or a test that fails
 * to load, rejects, so that the sitting screen can say so and offer the button again.
 */
export async function startPracticeSection(id: string, section: SectionKey): Promise<void> {
  const found = findPractice(id);
  const entry = found ? practiceTest(found.testId) : undefined;
  if (!found || !entry) throw new PracticeUnavailable('attempt or test');
  const pack = await entry.load();
  const content = pack[section];
  if (!content) throw new PracticeUnavailable(`section ${section}`);

  // Made once, at the first opening: a reopened section keeps the deadline it got then.
  if (!findPractice(id)?.clocks[section]) {
    const clock = newSectionClock(found.conditions, content, section, Date.now());
    updatePractice(id, (attempt) =>
      attempt.clocks[section]
        ? attempt
        : { ...attempt, clocks: { ...attempt.clocks, [section]: clock } },
    );
  }
  const reopened = findPractice(id)?.work[section]?.audioStartedAt !== undefined;
  const { media, arriving } = await sectionMedia(entry, section, content, reopened);

  // Re-read after the waits: the attempt may have been deleted meanwhile.
  const attempt = findPractice(id);
  const clock = attempt?.clocks[section];
  if (!attempt || !clock) throw new PracticeUnavailable('attempt');
  const relaxed = attempt.conditions === 'relaxed';
  const session: ExamSession = {
    kind: 'practice',
    id,
    section,
    order: attempt.sections,
    title: attempt.testTitle,
    candidate: attempt.candidate,
    variant: attempt.variant,
    content: withoutAnswers(content),
    media,
    ...(arriving ? { arriving } : {}),
    policy: { pause: relaxed, replay: relaxed },
    deadline: clock.deadline,
    proctored: false,
    repair: repairFor(entry),
  };
  const controller: ExamController = {
    persist(work) {
      updatePractice(id, (current) => ({ ...current, work: { ...current.work, [section]: work } }));
    },
    submit: () => handInPracticeSection(id, section),
    leave() {
      closeExam();
      navigate({ screen: 'sitting', kind: 'practice', id });
    },
  };
  openExam(session, attempt.work[section] ?? null, controller);
}

/**
 * Marks and closes the section in one library change, then moves on to the sitting or results.
 * When that cannot be done (the attempt or its test gone, the test failing to load) it rejects
 * and the section stays open, so the candidate sees the failure and may try again.
 */
export async function handInPracticeSection(id: string, section: SectionKey): Promise<void> {
  const found = findPractice(id);
  const entry = found ? practiceTest(found.testId) : undefined;
  if (!found || !entry) throw new PracticeUnavailable('attempt or test');
  const pack = await entry.load();
  if (!findPractice(id)) throw new PracticeUnavailable('attempt');
  const start = {
    centre: currentCentreSession() !== null,
    now: Date.now(),
    newRef: () => crypto.randomUUID(),
  };
  updatePractice(id, (attempt) => withSectionHandedIn(attempt, section, pack, start));
  if (section === 'writing') {
    void practiceAssessments.startWritingAssessment(id, pack.writing?.minutes ?? 60);
  }
  closeExam();
  const after = findPractice(id);
  if (!after) return;
  navigate(
    after.status === 'submitted'
      ? { screen: 'results', kind: 'practice', id }
      : { screen: 'sitting', kind: 'practice', id },
  );
}

/** Hands in every chosen section not yet handed in, in order; unopened ones count as empty. */
export async function handInPracticeTest(id: string): Promise<void> {
  for (;;) {
    const attempt = findPractice(id);
    const section = attempt ? nextPracticeSection(attempt) : null;
    if (!attempt || section === null) return;
    await handInPracticeSection(id, section);
    // A hand-in that changed nothing (the test gone from the catalogue) would repeat for ever.
    if (nextPracticeSection(findPractice(id) ?? attempt) === section) return;
  }
}
