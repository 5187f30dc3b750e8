// The centre's rules: room states, joining, one attempt on one computer, the section clock,
// answers by sequence number, late answers, hand-in, marking and the release of results.
// Handlers call these; every refusal is a CentreFailure with the protocol's code.
import { randomUUID } from 'node:crypto';
import { answerKey } from '../../../domain/package/answerKey';
import { isAnswered } from '../../../domain/package/views';
import type { SectionKey } from '../../../domain/package/types';
import { markSection } from '../../../domain/scoring/marking';
import { overallBand, sectionBand, writingBand } from '../../../domain/scoring/bands';
import type {
  AttemptSection,
  AttemptResults,
  ResultWritingTask,
  RoomAttempt,
  RoomInfo,
} from '../../../domain/protocol/attempt';
import { ATTEMPT_STATUSES } from '../../../domain/protocol/answers';
import {
  checkAnswersRequest,
  checkDeviceBody,
  checkJoinRequest,
} from '../../../domain/protocol/requests';
import { CentreClock } from './clock';
import {
  type CentreTest,
  deliveredContent,
  findTest,
  isSectionKey,
  mediaOf,
  questionCount,
  sectionContent,
} from './content';
import { Assessments } from './assessments';
import { countWords, MIN_WORDS_TO_ASSESS } from './examiner';
import { judgeLate, LateGrace, releaseByGrace } from './late';
import { MediaSigner } from './media';
import { fail, valid } from './replies';
import type { AttemptRow, CandidateRow, LateEntry, RoomRow, SectionRow, Store } from './storage';

export const ROOM_CODE = /^KL-\d{4}$/;
/** The status of an attempt once its results are complete. */
export const COMPLETED: (typeof ATTEMPT_STATUSES)[number] = 'completed';

export interface RoomSection {
  section: SectionKey;
  minutes: number;
  review_minutes: number;
}

type Answers = Record<string, string>;

function iso(ms: number): string {
  return new Date(ms).toISOString();
}

function parseAnswers(text: string): Answers {
  const value: unknown = JSON.parse(text);
  return value && typeof value === 'object' ? (value as Answers) : {};
}

/** A section's record of late answers, by question number. */
export function parseLate(text: string): Record<string, LateEntry> {
  const value: unknown = JSON.parse(text);
  return value && typeof value === 'object' ? (value as Record<string, LateEntry>) : {};
}

/** The body's `device_id`: null when absent (older applications send none); a bad one is refused. */
function deviceIdOf(body: Record<string, unknown>): string | null {
  return valid(checkDeviceBody(body)).device_id;
}

/** What became of a late upload's differing answers: the questions taken and those refused. */
export interface LateOutcome {
  accepted: string[];
  refused: string[];
}

export class Centre {
  readonly clock: CentreClock;
  readonly media: MediaSigner;

  readonly assessments: Assessments;
  readonly lateGrace: LateGrace;

  constructor(readonly store: Store) {
    this.clock = new CentreClock(store);
    this.media = new MediaSigner(store);
    this.assessments = new Assessments(store, this.clock);
    this.lateGrace = new LateGrace(store);
  }

  // ---- rooms --------------------------------------------------------------------------------

  roomTest(room: RoomRow): CentreTest {
    const test = findTest(room.test_id);
    if (!test) throw new Error(`room ${room.code} names an unknown test ${room.test_id}`);
    return test;
  }

  roomSections(room: RoomRow): RoomSection[] {
    return JSON.parse(room.sections) as RoomSection[];
  }

  roomState(room: RoomRow, now = this.clock.now()): RoomInfo['state'] {
    if (room.cancelled) return 'cancelled';
    if (now < room.opens_at) return 'upcoming';
    if (now >= room.closes_at) return 'closed';
    return 'open';
  }

  roomInfo(room: RoomRow): RoomInfo {
    const test = this.roomTest(room);
    return {
      code: room.code,
      title: room.title,
      test: { title: test.package.title, variant: test.package.variant },
      state: this.roomState(room),
      opens_at: iso(room.opens_at),
      closes_at: iso(room.closes_at),
      sections: this.roomSections(room).map((s) => ({
        ...s,
        questions: questionCount(test, s.section),
      })),
      listening_policy: {
        pause_allowed: room.pause_allowed === 1,
        replay_allowed: room.replay_allowed === 1,
      },
      release: room.release as RoomInfo['release'],
    };
  }

  requireRoom(code: string): RoomRow {
    const room = ROOM_CODE.test(code) ? this.store.room(code) : null;
    return room ?? fail(404, 'room_not_found');
  }

  private invited(room: RoomRow, candidate: CandidateRow): boolean {
    if (room.invite === null) return true;
    return (JSON.parse(room.invite) as number[]).includes(candidate.id);
  }

  /** Why the candidate cannot join now, or null when they can. */
  private joinRefusal(room: RoomRow, candidate: CandidateRow): string | null {
    if (!this.invited(room, candidate)) return 'not_invited';
    if (this.roomState(room) !== 'open') return 'room_not_open';
    return null;
  }

  lookup(code: string, candidate: CandidateRow) {
    const room = this.requireRoom(code);
    const attemptRow = this.store.attemptFor(room.code, candidate.id);
    if (attemptRow) this.settle(attemptRow.id);
    const reason = this.joinRefusal(room, candidate);
    return {
      room: this.roomInfo(room),
      attempt: attemptRow ? this.attemptView(attemptRow.id) : null,
      can_join: reason === null,
      reason,
    };
  }

  join(code: string, candidate: CandidateRow, body: Record<string, unknown>): RoomAttempt {
    const room = this.requireRoom(code);
    const {
      feedback_language: language,
      name: typed,
      device_id: device,
    } = valid(checkJoinRequest(body));
    return this.store.transaction(() => {
      // Joining again gives back the attempt the candidate already has, whatever the room's state,
      // to the computer it is being sat on.
      const existing = this.store.attemptFor(room.code, candidate.id);
      if (existing) {
        this.claimDevice(existing, device);
        this.settle(existing.id);
        return this.attemptView(existing.id);
      }
      const refusal = this.joinRefusal(room, candidate);
      if (refusal) fail(403, refusal);
      // The centre's own record of the name wins; a typed one is needed only when it has none.
      const name = candidate.name !== '' ? candidate.name : typed;
      if (name.length < 2) fail(400, 'name_required');
      const id = randomUUID();
      this.store.addAttempt(
        {
          id,
          room_code: room.code,
          candidate_id: candidate.id,
          candidate_name: name,
          feedback_language: language as string,
          started_at: this.clock.now(),
          device_id: device,
        },
        this.roomSections(room).map((s) => s.section),
      );
      return this.attemptView(id);
    });
  }

  // ---- attempts -----------------------------------------------------------------------------

  /** The candidate's own attempt; another candidate's is as absent as a missing one. */
  requireAttempt(id: string, candidate: CandidateRow): AttemptRow {
    const row = this.store.attempt(id);
    if (!row || row.candidate_id !== candidate.id) fail(404, 'not_found');
    this.settle(row.id);
    return this.store.attempt(id)!;
  }

  /**
   * One attempt on one computer: a call carrying a device id binds an unbound attempt to it,
   * unless that device was moved away from; a call from any other device than the bound one is
   * refused. A call without a device id is never refused for this. A call that is going to be
   * refused for another reason checks the device without binding it (`bind` false).
   */
  private claimDevice(attempt: AttemptRow, device: string | null, bind = true): void {
    if (device === null || attempt.device_id === device) return;
    if (attempt.device_id !== null || this.store.isBarred(attempt.id, device))
      fail(409, 'other_device');
    if (bind) this.store.bindDevice(attempt.id, device);
  }

  /**
   * The teacher moves the attempt to another computer: the binding is released and the device
   * that held it is barred, so the next other device to call binds. Moving an unbound attempt
   * changes nothing and succeeds.
   */
  moveAttempt(id: string): void {
    this.store.transaction(() => {
      const attempt = this.store.attempt(id) ?? fail(404, 'attempt_not_found');
      if (attempt.device_id === null) return;
      this.store.barDevice(id, attempt.device_id, this.clock.now());
      this.store.bindDevice(id, null);
    });
  }

  /**
   * Writes down what time alone has decided: sections past their deadline are handed in at the
   * deadline, a closed or cancelled room hands in an attempt with nothing left running, an
   * attempt with every section handed in is handed in, and in a room releasing on hand-in the
   * results of an attempt handed in by time are released once the grace period after its hand-in
   * has passed. Reads call this first, so the stored state never lags the clock.
   */
  settle(attemptId: string): void {
    this.store.transaction(() => {
      const attempt = this.store.attempt(attemptId);
      if (!attempt) return;
      const room = this.store.room(attempt.room_code)!;
      const now = this.clock.now();
      if (attempt.submitted_at === null) this.handInWhatIsOver(attemptId, room, now);
      this.releaseByTime(attemptId, room, now);
    });
  }

  /** Sections past their deadline, then the attempt when nothing of it is left to sit. */
  private handInWhatIsOver(attemptId: string, room: RoomRow, now: number): void {
    let sections = this.store.sections(attemptId);
    for (const s of sections) {
      if (s.submitted_at === null && s.deadline !== null && now >= s.deadline) {
        this.store.submitSection(attemptId, s.section, s.deadline);
      }
    }
    sections = this.store.sections(attemptId);
    const running = sections.some((s) => s.started_at !== null && s.submitted_at === null);
    const roomOver =
      this.roomState(room, now) === 'closed' || this.roomState(room, now) === 'cancelled';
    if (sections.every((s) => s.submitted_at !== null)) {
      this.handIn(attemptId, Math.max(...sections.map((s) => s.submitted_at!)));
    } else if (roomOver && !running) {
      this.handIn(attemptId, Math.min(now, room.closes_at));
    }
  }

  /**
   * An attempt handed in by time, in a room releasing on hand-in, has its results released at the
   * end of the grace period after its hand-in, unless its application confirmed the hand-in first
   * (see confirmHandIn): until then late answers typed before the cut-off may still count.
   */
  private releaseByTime(attemptId: string, room: RoomRow, now: number): void {
    if (room.release !== 'on_submit') return;
    const attempt = this.store.attempt(attemptId)!;
    if (attempt.submitted_at === null || attempt.released_at !== null) return;
    const at = releaseByGrace(attempt.submitted_at, now, this.lateGrace.minutes * 60_000);
    if (at !== null) this.store.releaseAttempt(attemptId, at);
  }

  /**
   * A hand-in call from the candidate's application on a handed-in attempt, whether the call
   * handed it in or time had done so before: the application sends its last answers before it
   * hands in, so nothing more is coming, and a room releasing on hand-in releases the results now.
   */
  private confirmHandIn(attemptId: string): void {
    const attempt = this.store.attempt(attemptId)!;
    const room = this.store.room(attempt.room_code)!;
    if (room.release === 'on_submit') this.store.releaseAttempt(attemptId, this.clock.now());
  }

  private handIn(attemptId: string, at: number): void {
    for (const s of this.store.sections(attemptId))
      this.store.submitSection(attemptId, s.section, at);
    this.store.submitAttempt(attemptId, at);
    this.sendWritingForAssessment(attemptId, at);
  }

  private sectionRow(attemptId: string, section: string): SectionRow {
    const row = this.store.sections(attemptId).find((s) => s.section === section);
    return row ?? fail(404, 'section_not_in_room');
  }

  startSection(
    id: string,
    candidate: CandidateRow,
    section: string,
    base: string,
    body: Record<string, unknown> = {},
  ) {
    const device = deviceIdOf(body);
    return this.store.transaction(() => {
      const attempt = this.requireAttempt(id, candidate);
      this.claimDevice(attempt, device);
      if (!isSectionKey(section)) fail(404, 'section_not_in_room');
      const row = this.sectionRow(id, section);
      if (attempt.submitted_at !== null) fail(409, 'attempt_submitted');
      if (row.submitted_at !== null) fail(409, 'section_closed');
      if (row.started_at === null) {
        const room = this.store.room(attempt.room_code)!;
        if (this.roomState(room) !== 'open') fail(403, 'room_not_open');
        const earlier = this.store.sections(id).filter((s) => s.position < row.position);
        if (earlier.some((s) => s.submitted_at === null)) fail(409, 'section_order');
        const timing = this.roomSections(room).find((s) => s.section === section)!;
        const now = this.clock.now();
        // The time limit is the working minutes plus, for Listening, the review minutes.
        this.store.startSection(
          id,
          section,
          now,
          now + (timing.minutes + timing.review_minutes) * 60_000,
        );
      }
      return {
        attempt: this.attemptView(id),
        package: this.sectionPackage(attempt, section, base),
      };
    });
  }

  /**
   * The running sections' content and the stored answers. `query.device_id`, when given, is
   * checked and claimed as on the other attempt calls, so another computer sees nothing.
   */
  packageOf(
    id: string,
    candidate: CandidateRow,
    base: string,
    query: Record<string, unknown> = {},
  ) {
    const device = deviceIdOf(query);
    return this.store.transaction(() => {
      const attempt = this.requireAttempt(id, candidate);
      this.claimDevice(attempt, device);
      const rows = this.store.sections(id);
      const open = rows.filter((s) => s.started_at !== null && s.submitted_at === null);
      const answers: Record<string, Answers> = {};
      for (const s of rows) if (s.started_at !== null) answers[s.section] = parseAnswers(s.answers);
      return {
        attempt: this.attemptView(id),
        sections: open.map((s) => this.sectionPackage(attempt, s.section as SectionKey, base)),
        answers,
      };
    });
  }

  private sectionPackage(attempt: AttemptRow, section: SectionKey, base: string) {
    const room = this.store.room(attempt.room_code)!;
    const test = this.roomTest(room);
    const now = this.clock.now();
    const lifetime = this.media.lifetimeSeconds;
    const media: Record<string, { url: string; content_type: string }> = {};
    for (const [name, type] of mediaOf(test, section)) {
      media[name] = {
        url: base + this.media.link(attempt.id, section, name, now, lifetime),
        content_type: type,
      };
    }
    return {
      section,
      content: deliveredContent(test, section),
      media,
      media_expires_in: lifetime,
      ...(section === 'listening'
        ? {
            listening_policy: {
              pause_allowed: room.pause_allowed === 1,
              replay_allowed: room.replay_allowed === 1,
            },
          }
        : {}),
    };
  }

  saveAnswers(
    id: string,
    candidate: CandidateRow,
    body: Record<string, unknown>,
  ): { seq: number; stored: boolean; late?: LateOutcome } {
    const {
      section,
      answers,
      seq,
      changed_at: changedAt,
      device_id: device,
    } = valid(checkAnswersRequest(body));
    return this.store.transaction(() => {
      const attempt = this.requireAttempt(id, candidate);
      this.claimDevice(attempt, device);
      const row = this.sectionRow(id, section as string);
      if (row.started_at === null) fail(409, 'section_not_started');
      const now = this.clock.now();
      // The cut-off: the section's hand-in (its deadline when time ran out); handing in the
      // attempt hands in every section at that moment.
      const cutoff = row.submitted_at ?? attempt.submitted_at;
      if (cutoff !== null) {
        return this.saveLate(
          attempt,
          row,
          answers as Answers,
          changedAt as Record<string, string>,
          seq as number,
          cutoff,
          now,
        );
      }
      // Only a strictly higher seq replaces the stored answers: an equal seq is a repeat of what
      // is held and a lower one is older, so both succeed without changing anything.
      const stored = this.store.saveAnswers(
        id,
        row.section,
        JSON.stringify(answers),
        seq as number,
        now,
      );
      return { seq: Math.max(seq as number, row.seq), stored };
    });
  }

  /**
   * An upload after the section's cut-off, judged answer by answer (see judgeLate). Accepted
   * answers are merged into the stored ones and recorded as late; with none accepted the upload
   * is refused as `section_closed`, listing the differing questions it refused. The seq never goes
   * down: the answer's seq is the greater of the held and the uploaded.
   */
  private saveLate(
    attempt: AttemptRow,
    row: SectionRow,
    uploaded: Answers,
    changedAt: Record<string, string>,
    seq: number,
    cutoff: number,
    now: number,
  ): { seq: number; stored: true; late: LateOutcome } {
    const room = this.store.room(attempt.room_code)!;
    const held = parseAnswers(row.answers);
    const judgement = judgeLate({
      held,
      uploaded,
      changedAt,
      ackedAt: row.acked_at ?? row.started_at!,
      cutoff,
      now,
      graceMs: this.lateGrace.minutes * 60_000,
      released: this.resultsReleased(attempt, room, now),
    });
    const accepted = Object.keys(judgement.accepted).sort((a, b) => Number(a) - Number(b));
    if (accepted.length === 0) fail(409, 'section_closed', { refused: judgement.refused });
    const late = parseLate(row.late);
    const merged = { ...held };
    for (const q of accepted) {
      const { answer, changed_at } = judgement.accepted[q]!;
      merged[q] = answer;
      late[q] = { answer, changed_at, arrived_at: now };
    }
    this.store.saveLate(
      attempt.id,
      row.section,
      JSON.stringify(merged),
      JSON.stringify(late),
      seq,
      now,
    );
    // The Writing of a handed-in attempt went to the examiner at hand-in; changed tasks go again.
    if (row.section === 'writing' && attempt.submitted_at !== null)
      this.sendWritingForAssessment(attempt.id, now, accepted);
    return {
      seq: Math.max(seq, row.seq),
      stored: true,
      late: { accepted, refused: judgement.refused },
    };
  }

  submitSection(
    id: string,
    candidate: CandidateRow,
    section: string,
    body: Record<string, unknown> = {},
  ) {
    const device = deviceIdOf(body);
    return this.store.transaction(() => {
      this.claimDevice(this.requireAttempt(id, candidate), device);
      if (!isSectionKey(section)) fail(404, 'section_not_in_room');
      const row = this.sectionRow(id, section);
      if (row.started_at === null && row.submitted_at === null) fail(409, 'section_not_started');
      // Handing in again is a retry of a hand-in whose answer was lost: it succeeds.
      if (row.submitted_at === null) this.store.submitSection(id, section, this.clock.now());
      this.settle(id);
      // A hand-in that completes the attempt, or the application's confirmation of an attempt
      // time handed in; nothing while sections remain (releasing needs a handed-in attempt).
      this.confirmHandIn(id);
      return { attempt: this.attemptView(id) };
    });
  }

  submitAttempt(id: string, candidate: CandidateRow, body: Record<string, unknown> = {}) {
    const device = deviceIdOf(body);
    const answer = this.store.transaction(() => {
      const attempt = this.requireAttempt(id, candidate);
      const handedIn = attempt.submitted_at !== null;
      // Handing in again is refused and binds nothing, yet from the sitting computer it still
      // confirms the hand-in: the refusal is given once that is stored.
      this.claimDevice(attempt, device, !handedIn);
      if (!handedIn) this.handIn(id, this.clock.now());
      this.confirmHandIn(id);
      return handedIn ? null : { attempt: this.attemptView(id) };
    });
    return answer ?? fail(409, 'attempt_submitted');
  }

  attemptsOf(candidate: CandidateRow): RoomAttempt[] {
    return this.store.attemptsOf(candidate.id).map((a) => {
      this.settle(a.id);
      return this.attemptView(a.id);
    });
  }

  attemptView(id: string): RoomAttempt {
    const attempt = this.store.attempt(id)!;
    const room = this.store.room(attempt.room_code)!;
    const timings = this.roomSections(room);
    const now = this.clock.now();
    const sections: AttemptSection[] = this.store.sections(id).map((row) => {
      const timing = timings.find((t) => t.section === row.section)!;
      const state =
        row.submitted_at !== null
          ? 'submitted'
          : row.started_at !== null
            ? 'in_progress'
            : 'not_started';
      const answers = parseAnswers(row.answers);
      const view: AttemptSection = {
        section: row.section as SectionKey,
        state,
        minutes: timing.minutes,
        review_minutes: timing.review_minutes,
        answered: Object.values(answers).filter(isAnswered).length,
      };
      if (row.started_at !== null) view.started_at = iso(row.started_at);
      if (row.deadline !== null) view.deadline = iso(row.deadline);
      // Whole seconds rounded down: the true time left lies within the next second, which is
      // what the application's half-second allowance assumes.
      if (state === 'in_progress' && row.deadline !== null)
        view.seconds_left = Math.max(0, Math.floor((row.deadline - now) / 1000));
      if (row.seq >= 0) view.seq = row.seq;
      return view;
    });
    const view: RoomAttempt = {
      id: attempt.id,
      status: 'in_progress',
      started_at: iso(attempt.started_at),
      candidate_name: attempt.candidate_name,
      room: this.roomInfo(room),
      sections,
    };
    if (attempt.submitted_at !== null) {
      view.status = 'submitted';
      if (this.resultsReleased(attempt, room, now)) {
        view.results = this.results(attempt, room);
        if (!view.results.writing?.pending) view.status = COMPLETED;
      }
    }
    return view;
  }

  /**
   * Whether the attempt's results are out: it is handed in and released, for a room releasing on
   * hand-in by the attempt's own release (see settle and confirmHandIn), else by the room's: its
   * close for `after_close`, the teacher's release for `manual`.
   */
  resultsReleased(attempt: AttemptRow, room: RoomRow, now = this.clock.now()): boolean {
    if (attempt.submitted_at === null) return false;
    if (room.release === 'on_submit') return attempt.released_at !== null;
    if (room.release === 'after_close') return now >= room.closes_at || room.cancelled === 1;
    return room.released_at !== null;
  }

  private results(attempt: AttemptRow, room: RoomRow): AttemptResults {
    const test = this.roomTest(room);
    const variant = test.package.variant;
    const results: AttemptResults = {};
    const bands: (number | null)[] = [];
    for (const row of this.store.sections(attempt.id)) {
      const section = row.section as SectionKey;
      if (section === 'writing') {
        const writing = this.writingResults(attempt, parseAnswers(row.answers));
        results.writing = writing;
        bands.push(writing.band);
        continue;
      }
      const marking = markSection(
        answerKey(section, sectionContent(test, section)),
        parseAnswers(row.answers),
      );
      const band = sectionBand(section, variant, marking.raw, marking.total);
      results[section] = {
        band,
        raw: marking.raw,
        total: marking.total,
        questions: marking.questions,
      };
      bands.push(band);
    }
    results.overall = { band: overallBand(bands) };
    return results;
  }

  // ---- room Writing ------------------------------------------------------------------------------

  private roomRef(attemptId: string, task: string): string {
    return `room:${attemptId}:${task}`;
  }

  /**
   * The centre assesses a room's Writing itself once the attempt is handed in. `renew` names the
   * questions whose text changed since (late answers): their earlier assessments are dropped.
   */
  private sendWritingForAssessment(
    attemptId: string,
    at: number,
    renew: readonly string[] = [],
  ): void {
    const attempt = this.store.attempt(attemptId)!;
    const room = this.store.room(attempt.room_code)!;
    const test = this.roomTest(room);
    const row = this.store.sections(attemptId).find((s) => s.section === 'writing');
    const tasks = test.package.writing?.tasks ?? [];
    if (!row) return;
    const answers = parseAnswers(row.answers);
    for (const task of tasks) {
      const text = (answers[String(task.number)] ?? '').trim();
      const ref = this.roomRef(attemptId, task.kind);
      if (renew.includes(String(task.number))) this.store.dropAssessment(attempt.candidate_id, ref);
      if (countWords(text) < MIN_WORDS_TO_ASSESS) continue;
      if (this.store.assessmentByRef(attempt.candidate_id, ref)) continue;
      this.assessments.create(
        attempt.candidate_id,
        ref,
        {
          exam: test.package.variant === 'general' ? 'ielts_general' : 'ielts_academic',
          task: task.kind,
          text,
          feedback_language: attempt.feedback_language,
        },
        at,
      );
    }
  }

  private writingResults(attempt: AttemptRow, answers: Answers) {
    const test = this.roomTest(this.store.room(attempt.room_code)!);
    const tasks = test.package.writing?.tasks ?? [];
    const byKind: Record<string, ResultWritingTask> = {};
    for (const kind of ['task1', 'task2']) {
      const task = tasks.find((t) => t.kind === kind);
      if (!task) {
        byKind[kind] = { status: 'absent', band: null };
        continue;
      }
      const words = countWords(answers[String(task.number)] ?? '');
      if (words === 0) byKind[kind] = { status: 'empty', band: 0 };
      else if (words < MIN_WORDS_TO_ASSESS) byKind[kind] = { status: 'too_short', band: 1 };
      else {
        const row = this.store.assessmentByRef(
          attempt.candidate_id,
          this.roomRef(attempt.id, kind),
        );
        const view = row ? this.assessments.view(row) : null;
        if (view?.status === 'done') {
          const doc = view.result as { overall: { band: number } };
          byKind[kind] = { status: 'done', band: doc.overall.band, result: doc, error_code: null };
        } else {
          byKind[kind] = { status: row ? 'assessing' : 'not_sent', band: null, error_code: null };
        }
      }
    }
    const pending = Object.values(byKind).some((t) => t.status === 'assessing');
    const t1 = byKind.task1!;
    const t2 = byKind.task2!;
    const band = pending
      ? null
      : writingBand(
          t1.status === 'absent' ? null : t1.band,
          t2.status === 'absent' ? null : t2.band,
        );
    return { band, pending, task1: t1, task2: t2 };
  }
}
