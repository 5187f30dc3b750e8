// A room attempt worked against the centre: looking rooms up and joining them, refreshing the
// attempt, opening a section through the centre with the centre's deadline (or, when the centre
// cannot be reached, a section already opened here from what the library kept), the section's
// answer queue, and handing sections and the whole test in. A hand-in is written down before it
// is sent and goes on, across restarts, until the centre confirms or refuses it. The latest copy
// of the attempt is always the one kept in the library; the exam player only sees a session and
// a controller.
import type { AttemptSection, RoomAttempt, RoomLookup } from '../../domain/protocol/attempt';
import {
  BAD_ANSWER,
  isTransient,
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
import {
  emptyWork,
  type FeedbackLanguage,
  type PendingHandIn,
  type RoomRecord,
  type SectionWork,
} from '../library/types';
import type { SectionContent, SectionKey } from '../../domain/package/types';
import type { Route } from '../state/route';
import type { Scheduler } from '../state/scheduler';
import { packageEntry, type PackageEntry, type RoomMedia } from './media';
import {
  attemptSection,
  changedAtOnWire,
  clockEstimate,
  correctedOffset,
  deadlinePassed,
  handInBackoff,
  handInFailure,
  localDeadline,
  mergeWork,
  refusedAnswers,
  refusedListIn,
  refusedQuestions,
  roomAttemptFinished,
  sectionOrder,
  unsent,
  uploadOutcome,
  withConfirmed,
  type SubmitReason,
} from './rules';
import { createAnswerUploader, type AnswerUploader } from './uploader';

/** Unsent work is uploaded this soon after a section opens again. */
export const REOPEN_UPLOAD_MS = 200;

/** A section whose recordings are not kept here cannot be sat without the centre. */
export const LISTENING_NEEDS_CENTRE = 'listening_needs_centre';

/** How long the exam waits for a hand-in's first try before the sitting screen takes over. */
export const HAND_IN_PATIENCE_MS = 3000;

/** Codes by which the centre says a hand-in already happened: the section is handed in. */
const ALREADY_HANDED_IN = new Set(['section_closed', 'attempt_submitted']);

export interface RoomSyncServices {
  readonly api: CentreApi;
  readonly scheduler: Scheduler;
  readonly media: RoomMedia;
  session(): CentreSession | null;
  /** This computer's device id, sent with every call on an attempt. */
  deviceId(): string | undefined;
  readonly library: Pick<
    LibraryService,
    'findRoom' | 'upsertRoomAttempt' | 'setRoomContent' | 'updateRoomWork' | 'updateRoom'
  > & { rooms(): readonly RoomRecord[] };
  feedbackLanguage(): FeedbackLanguage;
  readonly exam: {
    open(session: ExamSession, work: SectionWork, controller: ExamController): void;
    close(): void;
    /** The player's current work, replaced without a new change. */
    showWork(work: SectionWork): void;
    setStatus(status: SyncStatus): void;
    /** Hands the open section in through the player, as its own hand-in would. */
    handIn(reason: SubmitReason): Promise<void>;
  };
  /** Removes a section's files kept in the data folder once it is handed in. */
  dropMedia(id: string, section: SectionKey): void;
  /** Tells the candidate at once that answers of the open section did not reach the centre. */
  tellRefused(code: string): void;
  /** Tells the candidate at once that the centre's answer to an upload or a hand-in is unusable. */
  tellUnusable(): void;
  navigate(route: Route): void;
  currentRoute(): Route;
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

/** What sending a section's unsent work came to. */
/** What sending the unsent work came to; a passing fault carries its code. */
type SendResult = 'sent' | 'nothing' | 'refused' | { readonly passing: string };

/** What one try of a hand-in came to. */
type HandInTry = 'done' | 'pending' | 'refused';

export type RoomSync = ReturnType<typeof createRoomSync>;

export function createRoomSync(services: RoomSyncServices) {
  const { api, scheduler, library, media } = services;
  let offset = 0;
  // Whether the offset was learnt from the centre in this run (else a record's kept one serves).
  let offsetLearnt = false;
  let open: { id: string; section: SectionKey; uploader: AnswerUploader } | null = null;
  // One delivery loop per handed-in section.
  const deliveries = new Map<string, Promise<void>>();

  const wait = (ms: number) => new Promise<void>((resolve) => scheduler.after(ms, resolve));

  function syncClock(attempt: RoomAttempt | null | undefined): void {
    if (clockEstimate(attempt, scheduler.now()) !== null) offsetLearnt = true;
    offset = correctedOffset(offset, attempt, scheduler.now());
  }

  /** The offset for a record: this run's when learnt, else the one kept with the record. */
  function offsetFor(record: RoomRecord | undefined): number {
    return offsetLearnt || typeof record?.offset !== 'number' ? offset : record.offset;
  }

  /** The record's centre with the session's token and this device; null without either. */
  function endpoint(id: string): CentreEndpoint | null {
    const session = services.session();
    const record = library.findRoom(id);
    if (!session || !record) return null;
    const device = services.deviceId();
    return { base: record.base, token: session.token, ...(device ? { device } : {}) };
  }

  function withDevice(session: CentreSession): CentreEndpoint {
    const device = services.deviceId();
    return device ? { ...session, device } : session;
  }

  function keep(base: string, attempt: RoomAttempt): void {
    syncClock(attempt);
    library.upsertRoomAttempt(base, attempt);
    if (offsetLearnt) {
      library.updateRoom(attempt.id, (r) => (r.offset === offset ? r : { ...r, offset }));
    }
  }

  /** Keeps answers the centre did not take, with the reason, beside the record. */
  function recordRefused(
    id: string,
    section: SectionKey,
    code: string,
    work: SectionWork,
    questions: readonly string[],
  ): void {
    if (questions.length === 0) return;
    const known = new Set(library.findRoom(id)?.refused?.[section]?.questions ?? []);
    const news = questions.some((q) => !known.has(q));
    if (news && open?.id === id && open.section === section) services.tellRefused(code);
    library.updateRoom(id, (r) => {
      const earlier = r.refused?.[section];
      const all = [...new Set([...(earlier?.questions ?? []), ...questions])].sort(
        (a, b) => Number(a) - Number(b),
      );
      return {
        ...r,
        refused: {
          ...r.refused,
          [section]: {
            questions: all,
            answers: { ...earlier?.answers, ...refusedAnswers(work, questions) },
            at: scheduler.now(),
            code,
          },
        },
      };
    });
  }

  function refused(
    id: string,
    section: SectionKey,
    code: string,
    work: SectionWork,
    listed: string[] | null,
  ): void {
    const record = library.findRoom(id);
    recordRefused(id, section, code, work, refusedQuestions(work, listed, offsetFor(record)));
  }

  /**
   * The centre holds newer answers than this computer sent (they came from another computer):
   * the section takes the centre's answers, and the ones typed here that differ are kept as
   * refused work so that nothing typed is lost without a word.
   */
  async function takeCentreAnswers(
    id: string,
    section: SectionKey,
    work: SectionWork,
  ): Promise<void> {
    const at = endpoint(id);
    if (!at) return;
    const answer = await api.package(at, id);
    if (!answer.ok) return;
    const attempt = attemptIn(objectOf(answer.data)?.attempt);
    if (attempt) keep(at.base, attempt);
    const held = objectOf(objectOf(objectOf(answer.data)?.answers)?.[section]) ?? {};
    const centreAnswers = Object.fromEntries(
      Object.entries(held).filter((e): e is [string, string] => typeof e[1] === 'string'),
    );
    const differing = Object.keys({ ...work.answers, ...centreAnswers }).filter(
      (q) => (work.answers[q] ?? '') !== (centreAnswers[q] ?? ''),
    );
    recordRefused(id, section, 'superseded', work, differing);
    const heldSeq = attemptSection(attempt ?? library.findRoom(id)?.attempt, section)?.seq;
    library.updateRoomWork(id, section, (current) => {
      const seq = Math.max(typeof heldSeq === 'number' ? heldSeq : -1, current.seq ?? -1);
      return { ...current, answers: centreAnswers, seq, savedSeq: seq, savedAt: scheduler.now() };
    });
    const taken = library.findRoom(id)?.work?.[section];
    if (taken && open?.id === id && open.section === section) services.exam.showWork(taken);
  }

  async function lookupRoom(code: string): Promise<CentreResult<RoomLookup>> {
    const session = services.session();
    if (!session) return failure(NOT_CONNECTED);
    const answer = await api.room(session, code);
    if (!answer.ok) return answer;
    const lookup = answer.data;
    if (lookup.attempt) keep(session.base, lookup.attempt);
    return { ok: true, data: lookup };
  }

  async function joinRoom(code: string, name: string): Promise<CentreResult<RoomAttempt>> {
    const session = services.session();
    if (!session) return failure(NOT_CONNECTED);
    const trimmed = name.trim();
    const answer = await api.join(withDevice(session), code, {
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
      centreNow: () => scheduler.now() + offsetFor(library.findRoom(id)),
      storedWork: () => library.findRoom(id)?.work?.[section],
      updateStoredWork: (change) => library.updateRoomWork(id, section, change),
      showWork: services.exam.showWork,
      setStatus: (state) => services.exam.setStatus({ state, at: scheduler.now() }),
      refused: (code, work, listed) => refused(id, section, code, work, listed),
      superseded: (work) => takeCentreAnswers(id, section, work),
      // The centre has closed the section (its deadline moved, or the teacher ended it): the
      // section ends here too, rather than taking answers that can no longer count.
      sectionClosed: () => {
        if (open?.id === id && open.section === section) void services.exam.handIn('time_up');
      },
      unusable: () => {
        if (open?.id === id && open.section === section) services.tellUnusable();
      },
    });
  }

  interface Opening {
    attempt: RoomAttempt | null | undefined;
    content: SectionContent;
    files: Record<string, string>;
    policy: unknown;
    deadline: number | null;
    work: SectionWork;
  }

  /** Opens the exam player on the section with its answer queue. */
  function openSection(id: string, section: SectionKey, opening: Opening): void {
    const record = library.findRoom(id);
    const uploader = uploaderFor(id, section);
    open?.uploader.stop();
    open = { id, section, uploader };
    const running = opening.attempt;
    const room = running?.room;
    const session: ExamSession = {
      kind: 'room',
      id,
      section,
      order: sectionOrder(running),
      title: room?.test?.title ?? '',
      candidate: running?.candidate_name ?? '',
      variant: room?.test?.variant,
      content: opening.content,
      media: opening.files,
      policy: policyOf(opening.policy) ??
        policyOf(room?.listening_policy) ?? { pause: false, replay: false },
      deadline: opening.deadline,
      proctored: true,
      code: room?.code ?? record?.code,
      repair: (name, failed) => media.repairMedia(id, section, name, failed),
    };
    const controller: ExamController = {
      persist: (work) => uploader.change(work),
      // The hand-in sends the unsent work itself, first; the queue sends nothing more.
      submit: (reason) => {
        uploader.stop();
        return submitRoomSection(id, section, reason);
      },
    };
    services.exam.open(session, opening.work, controller);
    if (unsent(opening.work)) uploader.schedule(REOPEN_UPLOAD_MS);
  }

  /**
   * A section already opened on this computer, reopened while the centre cannot be reached: from
   * the content, deadline and files kept here. Its work goes to the centre once it answers again.
   */
  async function openWithoutCentre(
    id: string,
    section: SectionKey,
    reached: CentreResult<null>,
  ): Promise<CentreResult<null>> {
    const record = library.findRoom(id);
    const content = record?.content?.[section];
    if (!record || !content) return reached;
    const use = offsetFor(record);
    if (deadlinePassed(record.attempt, section, use, scheduler.now())) {
      // Time ran out meanwhile: the section is handed in, not opened.
      await submitRoomSection(id, section, 'time_up');
      return { ok: true, data: null };
    }
    const names = Object.keys(record.media?.[section] ?? {});
    const files = await media.openKept(id, section, names);
    if (section === 'listening' && (files === null || names.length === 0)) {
      return failure(LISTENING_NEEDS_CENTRE);
    }
    openSection(id, section, {
      attempt: record.attempt,
      content,
      files: files ?? {},
      policy: record.attempt?.room?.listening_policy,
      deadline: localDeadline(attemptSection(record.attempt, section), use),
      work: record.work?.[section] ?? emptyWork(),
    });
    services.exam.setStatus({ state: 'offline', at: scheduler.now() });
    return { ok: true, data: null };
  }

  /** Starts or resumes the section through the centre and opens the exam player on it. */
  async function startRoomSection(id: string, section: SectionKey): Promise<CentreResult<null>> {
    const record = library.findRoom(id);
    const session = services.session();
    if (!record) return failure(NO_ROOM_RECORD);
    if (!session) return failure(NOT_CONNECTED);
    const at = endpoint(id)!;
    const requestedAt = scheduler.now();

    let attempt: RoomAttempt | null;
    let entry: PackageEntry | undefined;
    let serverAnswers: unknown = {};
    if (attemptSection(record.attempt, section)?.state === 'in_progress') {
      const answer = await api.package(at, id);
      if (!answer.ok) {
        return isTransient(answer.error) ? openWithoutCentre(id, section, answer) : answer;
      }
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
    const merged = mergeWork(current?.work?.[section], serverAnswers, sectionEntry?.seq);
    library.updateRoomWork(id, section, () => merged);
    openSection(id, section, {
      attempt: running,
      content: content ?? (current?.content?.[section] as SectionContent),
      files,
      policy: entry?.listening_policy,
      deadline: localDeadline(sectionEntry, offset),
      work: merged,
    });
    return { ok: true, data: null };
  }

  // ---- Delivering work and hand-ins ---------------------------------------------------------

  /** Sends the section's work the centre has not confirmed, with its change stamps. */
  async function sendUnsent(
    id: string,
    section: SectionKey,
    at: CentreEndpoint,
  ): Promise<SendResult> {
    const work = library.findRoom(id)?.work?.[section];
    if (!work || !unsent(work)) return 'nothing';
    const seq = work.seq ?? 0;
    const answer = await api.saveAnswers(at, id, section, work.answers, seq, changedAtOnWire(work));
    if (answer.ok) {
      const outcome = uploadOutcome(seq, answer.data);
      if (outcome.kind === 'superseded') {
        await takeCentreAnswers(id, section, work);
        return 'sent';
      }
      library.updateRoomWork(id, section, (w) => withConfirmed(w, seq, scheduler.now()));
      if (outcome.late && outcome.late.refused.length > 0) {
        refused(id, section, 'late', work, outcome.late.refused);
      }
      return 'sent';
    }
    // An answer the app cannot use confirms nothing: the work is sent again before any hand-in.
    if (isTransient(answer.error) || answer.error.code === BAD_ANSWER) {
      return { passing: answer.error.code };
    }
    if (answer.error.code === 'section_closed' || answer.error.code === 'other_device') {
      const listed = answer.error.code === 'section_closed' ? refusedListIn(answer.error) : null;
      refused(id, section, answer.error.code, work, listed);
    }
    return 'refused';
  }

  function setHandIn(
    id: string,
    section: SectionKey,
    change: (h: PendingHandIn) => PendingHandIn | null,
  ): void {
    library.updateRoom(id, (r) => {
      const current = r.handIns?.[section];
      if (!current) return r;
      const next = change(current);
      const handIns = { ...r.handIns };
      if (next) handIns[section] = next;
      else delete handIns[section];
      return { ...r, handIns };
    });
  }

  /** One try of a hand-in: the unsent work first, then the hand-in itself. */
  async function tryHandIn(id: string, section: SectionKey): Promise<HandInTry> {
    const at = endpoint(id);
    const tried = (error: string) => {
      // An unusable answer is told at once, whichever screen is open; not again while it lasts.
      const before = library.findRoom(id)?.handIns?.[section]?.error;
      if (error === BAD_ANSWER && before !== BAD_ANSWER) services.tellUnusable();
      setHandIn(id, section, (h) => ({
        ...h,
        tries: h.tries + 1,
        lastTry: scheduler.now(),
        error,
      }));
    };
    if (!at) {
      tried(NOT_CONNECTED);
      return 'pending';
    }
    const sent = await sendUnsent(id, section, at);
    if (typeof sent === 'object') {
      tried(sent.passing);
      return 'pending';
    }
    const answer = await api.submitSection(at, id, section);
    let attempt: RoomAttempt | null = answer.ok ? attemptIn(answer.data) : null;
    if (!answer.ok) {
      if (handInFailure(answer.error) === 'retry') {
        tried(answer.error.code);
        return 'pending';
      }
      if (!ALREADY_HANDED_IN.has(answer.error.code)) {
        setHandIn(id, section, (h) => ({
          ...h,
          tries: h.tries + 1,
          lastTry: scheduler.now(),
          error: answer.error.code,
          final: true,
        }));
        const fetched = await api.attempt(at, id);
        const current = fetched.ok ? attemptIn(fetched.data) : null;
        if (current) keep(at.base, current);
        return 'refused';
      }
      const fetched = await api.attempt(at, id);
      attempt = fetched.ok ? attemptIn(fetched.data) : null;
    }
    if (attempt) keep(at.base, attempt);
    setHandIn(id, section, () => null);
    services.dropMedia(id, section);
    return 'done';
  }

  function finishedRoute(id: string): Route {
    const finished = roomAttemptFinished(library.findRoom(id)?.attempt);
    return { screen: finished ? 'results' : 'sitting', kind: 'room', id };
  }

  /** Goes on with a hand-in until it is confirmed or refused, waiting longer between tries. */
  function deliver(id: string, section: SectionKey, first?: Promise<HandInTry>): Promise<void> {
    const key = `${id}\n${section}`;
    const running = deliveries.get(key);
    if (running) return running;
    const loop = (async () => {
      let outcome: HandInTry = first ? await first : 'pending';
      while (outcome === 'pending') {
        const pending = library.findRoom(id)?.handIns?.[section];
        if (!pending || pending.final) return;
        await wait(handInBackoff(pending.tries));
        outcome = await tryHandIn(id, section);
      }
      // The candidate who is still looking at this attempt's sitting screen follows it.
      const route = services.currentRoute();
      if (route.screen === 'sitting' && route.kind === 'room' && route.id === id) {
        services.navigate(finishedRoute(id));
      }
    })().finally(() => deliveries.delete(key));
    deliveries.set(key, loop);
    return loop;
  }

  /**
   * Hands the section in. It is written down as handed in here first, so that neither an outage
   * nor a restart loses it; the first try is made at once, and while the faults are passing ones
   * the tries go on in the background. The exam closes however that ends.
   */
  async function submitRoomSection(
    id: string,
    section: SectionKey,
    reason: SubmitReason,
  ): Promise<void> {
    const now = scheduler.now();
    // A hand-in already on its way goes on; one the centre refused before starts afresh.
    library.updateRoom(id, (r) =>
      r.handIns?.[section] && !r.handIns[section]!.final
        ? r
        : { ...r, handIns: { ...r.handIns, [section]: { at: now, reason, tries: 0 } } },
    );
    const first = tryHandIn(id, section);
    // A centre that answers at once gets the screen straight to where the attempt stands; one
    // that is slow or unreachable leaves the candidate on the sitting screen, which says that the
    // hand-in is still being tried, while the tries go on.
    let cancel: () => void = () => undefined;
    const patience = new Promise<'slow'>((resolve) => {
      cancel = scheduler.after(HAND_IN_PATIENCE_MS, () => resolve('slow'));
    });
    const outcome = await Promise.race([first, patience]);
    cancel();
    closeOpenSection();
    if (outcome === 'slow' || outcome === 'pending') {
      services.navigate({ screen: 'sitting', kind: 'room', id });
      void deliver(id, section, first);
      return;
    }
    services.navigate(finishedRoute(id));
  }

  /**
   * Goes on with every hand-in made here that the centre has not confirmed (after a restart, or
   * once connected), and hands in sections whose deadline passed while the app was closed.
   */
  function resumeHandIns(): void {
    const now = scheduler.now();
    for (const record of library.rooms()) {
      if (roomAttemptFinished(record.attempt)) continue;
      for (const key of sectionOrder(record.attempt)) {
        const entry = attemptSection(record.attempt, key);
        const isOpen = open?.id === record.attemptId && open.section === key;
        if (
          !isOpen &&
          entry?.state === 'in_progress' &&
          !record.handIns?.[key] &&
          deadlinePassed(record.attempt, key, offsetFor(record), now)
        ) {
          library.updateRoom(record.attemptId, (r) => ({
            ...r,
            handIns: { ...r.handIns, [key]: { at: now, reason: 'time_up', tries: 0 } },
          }));
        }
      }
      const pending = library.findRoom(record.attemptId)?.handIns ?? {};
      for (const [key, handIn] of Object.entries(pending)) {
        if (handIn && !handIn.final) void deliver(record.attemptId, key as SectionKey);
      }
    }
  }

  /**
   * Hands the whole test in. Work kept here for a running section that never reached the centre
   * (the app was closed before its upload) is sent first, so that handing in loses none of it.
   */
  async function submitRoomAttempt(id: string): Promise<CentreResult<RoomAttempt>> {
    if (!library.findRoom(id)) return failure(NO_ROOM_RECORD);
    const at = endpoint(id);
    if (!at) return failure(NOT_CONNECTED);
    const record = library.findRoom(id)!;
    for (const key of sectionOrder(record.attempt)) {
      if (attemptSection(record.attempt, key)?.state !== 'in_progress') continue;
      await sendUnsent(id, key, at);
    }
    const answer = await api.submitAttempt(at, id);
    if (!answer.ok) return answer;
    const attempt = attemptIn(answer.data);
    if (!attempt) return failure('unknown');
    keep(at.base, attempt);
    for (const key of sectionOrder(attempt)) {
      setHandIn(id, key, () => null);
      services.dropMedia(id, key);
    }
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
    resumeHandIns,
    /** Resolves when the running hand-in deliveries end (tests). */
    deliveriesSettled: () => Promise.all([...deliveries.values()]).then(() => undefined),
    /** The open section's answer queue (tests and the close guard). */
    openUploader: () => open?.uploader ?? null,
  };
}
