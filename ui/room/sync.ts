// A room attempt worked against the centre: looking rooms up and joining them, refreshing the
// attempt, opening a section only through the centre with the centre's deadline, the section's
// answer queue, and handing sections and the whole test in with retries. The latest copy of the
// attempt is always the one kept in the library; the exam player only sees a session and a
// controller.
import type { AttemptSection, RoomAttempt, RoomLookup } from '../centre/attempt';
import {
  NO_ROOM_RECORD,
  NOT_CONNECTED,
  type CentreApi,
  type CentreEndpoint,
  type CentreError,
  type CentreResult,
} from '../centre/client';
import type { CentreSession } from '../centre/session';
import type { ExamController, ExamSession, SyncStatus } from '../exam/examState';
import type { LibraryService } from '../library/library';
import type { FeedbackLanguage, SectionWork } from '../library/types';
import type { SectionContent, SectionKey } from '../package/types';
import type { Route } from '../state/route';
import type { Scheduler } from '../state/scheduler';
import { packageEntry, type PackageEntry, type RoomMedia } from './media';
import {
  attemptSection,
  correctedOffset,
  handInRetryWait,
  HAND_IN_TRIES,
  localDeadline,
  mergeWork,
  roomAttemptFinished,
  sectionOrder,
  unsent,
  type SubmitReason,
} from './rules';
import { createAnswerUploader, type AnswerUploader } from './uploader';

/** Unsent work is uploaded this soon after a section opens again. */
export const REOPEN_UPLOAD_MS = 200;

export interface RoomSyncServices {
  readonly api: CentreApi;
  readonly scheduler: Scheduler;
  readonly media: RoomMedia;
  session(): CentreSession | null;
  readonly library: Pick<
    LibraryService,
    'findRoom' | 'upsertRoomAttempt' | 'setRoomContent' | 'updateRoomWork'
  >;
  feedbackLanguage(): FeedbackLanguage;
  readonly exam: {
    open(session: ExamSession, work: SectionWork, controller: ExamController): void;
    close(): void;
    /** The player's current work, replaced without a new change. */
    showWork(work: SectionWork): void;
    setStatus(status: SyncStatus): void;
  };
  navigate(route: Route): void;
}

function failure(code: string): { ok: false; error: CentreError } {
  return { ok: false, error: { code, message: '', status: 0 } };
}

function objectOf(value: unknown): Record<string, unknown> | null {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : null;
}

/** The attempt in an answer that carries one (`{attempt}`), or the answer itself when it is one. */
function attemptIn(data: unknown): RoomAttempt | null {
  const holder = objectOf(data);
  const inner = objectOf(holder?.attempt);
  const attempt = inner ?? holder;
  return attempt && typeof attempt.id === 'string' ? (attempt as unknown as RoomAttempt) : null;
}

function policyOf(value: unknown): { pause: boolean; replay: boolean } | null {
  const policy = objectOf(value);
  if (!policy) return null;
  return { pause: policy.pause_allowed === true, replay: policy.replay_allowed === true };
}

export type RoomSync = ReturnType<typeof createRoomSync>;

export function createRoomSync(services: RoomSyncServices) {
  const { api, scheduler, library, media } = services;
  let offset = 0;
  let open: { id: string; section: SectionKey; uploader: AnswerUploader } | null = null;

  const wait = (ms: number) => new Promise<void>((resolve) => scheduler.after(ms, resolve));

  function syncClock(attempt: RoomAttempt | null | undefined): void {
    offset = correctedOffset(offset, attempt, scheduler.now());
  }

  /** The record's centre with the session's token; null without either. */
  function endpoint(id: string): CentreEndpoint | null {
    const session = services.session();
    const record = library.findRoom(id);
    if (!session || !record) return null;
    return { base: record.base, token: session.token };
  }

  function keep(base: string, attempt: RoomAttempt): void {
    syncClock(attempt);
    library.upsertRoomAttempt(base, attempt);
  }

  async function lookupRoom(code: string): Promise<CentreResult<RoomLookup>> {
    const session = services.session();
    if (!session) return failure(NOT_CONNECTED);
    const answer = await api.room(session, code);
    if (!answer.ok) return answer;
    const lookup = answer.data as RoomLookup;
    const attempt = attemptIn(objectOf(answer.data)?.attempt);
    if (attempt) keep(session.base, attempt);
    return { ok: true, data: lookup };
  }

  async function joinRoom(code: string, name: string): Promise<CentreResult<RoomAttempt>> {
    const session = services.session();
    if (!session) return failure(NOT_CONNECTED);
    const trimmed = name.trim();
    const answer = await api.join(session, code, {
      feedback_language: services.feedbackLanguage(),
      ...(trimmed !== '' ? { name: trimmed } : {}),
    });
    if (!answer.ok) return answer;
    const attempt = attemptIn(answer.data);
    if (!attempt) return failure('unknown');
    keep(session.base, attempt);
    return { ok: true, data: attempt };
  }

  async function refreshAttempt(id: string): Promise<CentreResult<RoomAttempt>> {
    const session = services.session();
    if (!session) return failure(NOT_CONNECTED);
    const base = library.findRoom(id)?.base ?? session.base;
    const answer = await api.attempt({ base, token: session.token }, id);
    if (!answer.ok) return answer;
    const attempt = attemptIn(answer.data);
    if (!attempt) return failure('unknown');
    keep(base, attempt);
    return { ok: true, data: attempt };
  }

  function closeOpenSection(): void {
    open?.uploader.stop();
    open = null;
    services.exam.close();
  }

  function uploaderFor(id: string, section: SectionKey): AnswerUploader {
    return createAnswerUploader(id, section, {
      scheduler,
      saveAnswers: api.saveAnswers,
      endpoint: () => endpoint(id),
      storedWork: () => library.findRoom(id)?.work?.[section],
      updateStoredWork: (change) => library.updateRoomWork(id, section, change),
      showWork: services.exam.showWork,
      setStatus: (state) => services.exam.setStatus({ state, at: scheduler.now() }),
    });
  }

  /** Starts or resumes the section through the centre and opens the exam player on it. */
  async function startRoomSection(id: string, section: SectionKey): Promise<CentreResult<null>> {
    const record = library.findRoom(id);
    const session = services.session();
    if (!record) return failure(NO_ROOM_RECORD);
    if (!session) return failure(NOT_CONNECTED);
    const at: CentreEndpoint = { base: record.base, token: session.token };
    const requestedAt = scheduler.now();

    let attempt: RoomAttempt | null;
    let entry: PackageEntry | undefined;
    let serverAnswers: unknown = {};
    if (attemptSection(record.attempt, section)?.state === 'in_progress') {
      const answer = await api.package(at, id);
      if (!answer.ok) return answer;
      attempt = attemptIn(objectOf(answer.data)?.attempt);
      entry = packageEntry(answer.data, section);
      serverAnswers = objectOf(objectOf(answer.data)?.answers)?.[section] ?? {};
      if (!entry) {
        // The centre has closed the section meanwhile: the sitting screen shows where it stands.
        if (attempt) keep(record.base, attempt);
        services.navigate({ screen: 'sitting', kind: 'room', id });
        return { ok: true, data: null };
      }
    } else {
      const answer = await api.startSection(at, id, section);
      if (!answer.ok) return answer;
      attempt = attemptIn(objectOf(answer.data)?.attempt);
      entry = (objectOf(answer.data)?.package ?? undefined) as PackageEntry | undefined;
    }
    if (attempt) keep(record.base, attempt);
    const content = entry?.content as SectionContent | undefined;
    if (content) library.setRoomContent(id, section, content);

    const files = await media.prepareMedia(id, section, entry, requestedAt);

    const current = library.findRoom(id);
    const running = attempt ?? current?.attempt;
    const sectionEntry: AttemptSection | undefined = attemptSection(running, section);
    const deadline = localDeadline(sectionEntry, offset);
    const merged = mergeWork(current?.work?.[section], serverAnswers, sectionEntry?.seq);
    library.updateRoomWork(id, section, () => merged);

    const uploader = uploaderFor(id, section);
    open?.uploader.stop();
    open = { id, section, uploader };
    const room = running?.room;
    const session_: ExamSession = {
      kind: 'room',
      id,
      section,
      order: sectionOrder(running),
      title: room?.test?.title ?? '',
      candidate: running?.candidate_name ?? '',
      variant: room?.test?.variant,
      content: content ?? (current?.content?.[section] as SectionContent),
      media: files,
      policy: policyOf(entry?.listening_policy) ??
        policyOf(room?.listening_policy) ?? { pause: false, replay: false },
      deadline,
      proctored: true,
      code: room?.code ?? record.code,
      repair: (name, failed) => media.repairMedia(id, section, name, failed),
    };
    const controller: ExamController = {
      persist: (work) => uploader.change(work),
      submit: async (reason) => {
        await uploader.flush(true);
        await submitRoomSection(id, section, reason);
      },
    };
    services.exam.open(session_, merged, controller);
    if (unsent(merged)) uploader.schedule(REOPEN_UPLOAD_MS);
    return { ok: true, data: null };
  }

  /**
   * Hands the section in, trying again by the reason's rules; however that ends, the exam closes
   * and the screen goes where the centre's copy of the attempt says.
   */
  async function submitRoomSection(
    id: string,
    section: SectionKey,
    reason: SubmitReason,
  ): Promise<void> {
    const at = endpoint(id);
    let attempt: RoomAttempt | null = null;
    if (at) {
      for (let tryNumber = 1; tryNumber <= HAND_IN_TRIES; tryNumber += 1) {
        const answer = await api.submitSection(at, id, section);
        if (answer.ok) {
          attempt = attemptIn(answer.data);
          break;
        }
        const pause = handInRetryWait(reason, answer.error, tryNumber);
        if (pause === null) break;
        await wait(pause);
      }
      if (!attempt) {
        const answer = await api.attempt(at, id);
        if (answer.ok) attempt = attemptIn(answer.data);
      }
      if (attempt) keep(at.base, attempt);
    }
    closeOpenSection();
    const finished = roomAttemptFinished(attempt ?? library.findRoom(id)?.attempt);
    services.navigate({ screen: finished ? 'results' : 'sitting', kind: 'room', id });
  }

  /**
   * Hands the whole test in. Work kept here for a running section that never reached the centre
   * (the app was closed before its upload) is sent first, so that handing in loses none of it.
   */
  async function submitRoomAttempt(id: string): Promise<CentreResult<RoomAttempt>> {
    const at = endpoint(id);
    if (!library.findRoom(id)) return failure(NO_ROOM_RECORD);
    if (!at) return failure(NOT_CONNECTED);
    const record = library.findRoom(id)!;
    for (const key of sectionOrder(record.attempt)) {
      const work = record.work?.[key];
      if (attemptSection(record.attempt, key)?.state !== 'in_progress' || !unsent(work)) continue;
      const seq = work!.seq ?? 0;
      const saved = await api.saveAnswers(at, id, key, work!.answers, seq);
      if (saved.ok) {
        library.updateRoomWork(id, key, (w) => ({
          ...w,
          savedSeq: Math.max(w.savedSeq ?? -1, seq),
          savedAt: scheduler.now(),
        }));
      }
    }
    const answer = await api.submitAttempt(at, id);
    if (!answer.ok) return answer;
    const attempt = attemptIn(answer.data);
    if (!attempt) return failure('unknown');
    keep(at.base, attempt);
    return { ok: true, data: attempt };
  }

  return {
    syncClock,
    clockOffset: () => offset,
    lookupRoom,
    joinRoom,
    refreshAttempt,
    startRoomSection,
    submitRoomSection,
    submitRoomAttempt,
    /** The open section's answer queue (tests and the close guard). */
    openUploader: () => open?.uploader ?? null,
  };
}
