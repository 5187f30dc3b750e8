// Opens a section of the built-in test with a test controller that keeps the work in the web
// view's storage under its own key, so that a reload and a second opening find it again, and that
// records every hand-in and leave for the tests to read.
import { practiceTest } from '../builtin/catalogue';
import { isRecordingName } from '../../../domain/package/media';
import { withoutAnswers } from '../../../domain/package/views';
import {
  type ListeningSection,
  type ReadingSection,
  type SectionContent,
  type SectionKey,
  type WritingSection,
} from '../../../domain/package/types';
import { findPractice, updatePractice, upsertPractice } from '../../library/store';
import type { PracticeAttempt, SectionWork } from '../../library/types';
import { navigate } from '../../state/route';
import type {
  ExamController,
  ExamSession,
  ListeningPolicy,
  SubmitReason,
} from '../../exam/examState';
import { closeExam, openExam } from '../../exam/session';
import { inMemoryCopy } from '../../exam/listening/media';
import { newPracticeAttempt } from '../rules';

export interface DevExamOptions {
  readonly section: SectionKey;
  readonly kind?: 'practice' | 'room';
  /** Milliseconds from now to the deadline; null (the default) for no time limit. */
  readonly deadlineMs?: number | null;
  readonly proctored?: boolean;
  readonly candidate?: string;
  readonly title?: string;
  readonly order?: readonly SectionKey[];
  readonly policy?: ListeningPolicy;
  /** Starts from empty work instead of what an earlier opening stored. */
  readonly fresh?: boolean;
  /** Replaces the section's content (to open content that breaks the package rules). */
  readonly content?: SectionContent;
  /** Media names left out of the session's map, as if they could not be fetched. */
  readonly omitMedia?: readonly string[];
  /** How long `submit` takes before it closes the exam. */
  readonly submitMs?: number;
  /** Offer "Leave"; on by default for practice without a deadline. */
  readonly leave?: boolean;
  /**
   * Where the work is kept: the opener's own storage key (the default), or a practice attempt in
   * the library, as the practice flow keeps it, so that the cost of each change can be measured
   * against a full library.
   */
  readonly store?: 'own' | 'library';
}

export interface DevExamRecord {
  submits: SubmitReason[];
  leaves: number;
  persists: number;
}

export const devExamRecord: DevExamRecord = { submits: [], leaves: 0, persists: 0 };

const TEST_ID = 'academic-1';
const storageKey = (section: SectionKey): string => `ielts.devexam.v1.${section}`;

function readWork(section: SectionKey): Partial<SectionWork> | null {
  try {
    const text = localStorage.getItem(storageKey(section));
    return text ? (JSON.parse(text) as Partial<SectionWork>) : null;
  } catch {
    return null;
  }
}

function writeWork(section: SectionKey, work: SectionWork): void {
  try {
    localStorage.setItem(storageKey(section), JSON.stringify(work));
  } catch {
    // The work stays in memory; the browser tests read it from there as well.
  }
}

function mediaNames(section: SectionKey, content: SectionContent): string[] {
  if (section === 'listening') {
    return ((content as ListeningSection).parts ?? []).map((part) => part.audio);
  }
  const holders =
    section === 'reading'
      ? ((content as ReadingSection).passages ?? [])
      : ((content as WritingSection).tasks ?? []);
  return holders.flatMap((holder) => (holder.image ? [holder.image] : []));
}

/** Recordings play from in-memory copies; pictures keep their plain address. */
function resolveMedia(address: string, name: string, fresh: boolean): Promise<string> {
  return isRecordingName(name) ? inMemoryCopy(address, fresh) : Promise.resolve(address);
}

const LIBRARY_ATTEMPT_ID = '00000000-0000-4000-8000-00000000dede';

/** The practice attempt that holds the work when it is kept in the library. */
function libraryAttempt(section: SectionKey, fresh: boolean): PracticeAttempt {
  const known = findPractice(LIBRARY_ATTEMPT_ID);
  if (known && !fresh) return known;
  const entry = practiceTest(TEST_ID);
  const attempt = newPracticeAttempt({
    id: LIBRARY_ATTEMPT_ID,
    test: { id: TEST_ID, title: entry?.title ?? TEST_ID, variant: 'academic' },
    sections: [section],
    conditions: 'relaxed',
    candidate: '',
    feedbackLanguage: 'en',
    now: Date.now(),
  });
  upsertPractice(attempt);
  return attempt;
}

export async function openDevExam(options: DevExamOptions): Promise<void> {
  const entry = practiceTest(TEST_ID);
  if (!entry) return;
  const pack = await entry.load();
  const section = options.section;
  const packaged = pack[section];
  const content = options.content ?? (packaged ? withoutAnswers(packaged) : undefined);
  if (!content) return;

  const omitted = new Set(options.omitMedia ?? []);
  const names = mediaNames(section, content).filter((name) => name && !omitted.has(name));
  const addresses = await Promise.all(
    names.map((name) => resolveMedia(entry.media(name), name, false)),
  );
  const media = Object.fromEntries(names.map((name, i) => [name, addresses[i] ?? '']));

  const kind = options.kind ?? 'practice';
  const deadline =
    options.deadlineMs === undefined || options.deadlineMs === null
      ? null
      : Date.now() + options.deadlineMs;
  const session: ExamSession = {
    kind,
    id: `dev-${section}`,
    section,
    order: options.order ?? [section],
    title: options.title ?? entry.title,
    candidate: options.candidate ?? '',
    variant: entry.variant,
    ...(kind === 'room' ? { code: 'KL-0000' } : {}),
    content,
    media,
    policy: options.policy ?? { pause: deadline === null, replay: deadline === null },
    deadline,
    proctored: options.proctored ?? kind === 'room',
    repair: (name, failed) => resolveMedia(entry.media(name), name, failed !== ''),
  };

  if (options.fresh) localStorage.removeItem(storageKey(section));
  devExamRecord.submits = [];
  devExamRecord.leaves = 0;
  devExamRecord.persists = 0;

  const leaveOffered = options.leave ?? (kind === 'practice' && deadline === null);
  const inLibrary = options.store === 'library';
  const saved = inLibrary
    ? (libraryAttempt(section, options.fresh ?? false).work[section] ?? null)
    : readWork(section);
  const controller: ExamController = {
    persist(work) {
      devExamRecord.persists += 1;
      if (!inLibrary) writeWork(section, work);
      else {
        updatePractice(LIBRARY_ATTEMPT_ID, (attempt) => ({
          ...attempt,
          work: { ...attempt.work, [section]: work },
        }));
      }
    },
    async submit(reason) {
      devExamRecord.submits.push(reason);
      if (options.submitMs) await new Promise((done) => setTimeout(done, options.submitMs));
      closeExam();
      navigate({ screen: 'home' });
    },
    ...(leaveOffered
      ? {
          leave() {
            devExamRecord.leaves += 1;
            closeExam();
            navigate({ screen: 'home' });
          },
        }
      : {}),
  };
  openExam(session, saved, controller);
}
