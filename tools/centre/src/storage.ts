// The centre's state in one SQLite file. Every statement is prepared once with placeholders; no
// SQL text is ever built from a request. A restart on the same file continues where it stopped.
import Database from 'better-sqlite3';
import { mkdirSync } from 'node:fs';
import { dirname } from 'node:path';

export interface CandidateRow {
  id: number;
  name: string;
  created_at: number;
}

export interface RoomRow {
  code: string;
  title: string;
  test_id: string;
  /** JSON: the room's sections in sitting order, each {section, minutes, review_minutes}. */
  sections: string;
  opens_at: number;
  closes_at: number;
  cancelled: number;
  release: string;
  pause_allowed: number;
  replay_allowed: number;
  /** JSON list of candidate ids, or null when every candidate may join. */
  invite: string | null;
  released_at: number | null;
}

export interface AttemptRow {
  id: string;
  room_code: string;
  candidate_id: number;
  candidate_name: string;
  feedback_language: string;
  started_at: number;
  submitted_at: number | null;
  /** The device the attempt is being sat on, or null when none is bound. */
  device_id: string | null;
  /**
   * In a room releasing results on hand-in: when this attempt's results were released, or null
   * before. Unused in other rooms, whose release is the room's.
   */
  released_at: number | null;
}

export interface SectionRow {
  attempt_id: string;
  section: string;
  position: number;
  started_at: number | null;
  deadline: number | null;
  submitted_at: number | null;
  seq: number;
  /** JSON map from question number to answer text. */
  answers: string;
  /** When the centre last stored an upload of answers for the section, or null before any. */
  acked_at: number | null;
  /** JSON map from question number to the late answer accepted after the section closed. */
  late: string;
}

/** A late answer as recorded: the text, its claimed change time and when it arrived (ms). */
export interface LateEntry {
  answer: string;
  changed_at: number;
  arrived_at: number;
}

export interface AssessmentRow {
  id: string;
  candidate_id: number;
  client_ref: string;
  task: string;
  /** JSON: the request as accepted. */
  request: string;
  created_at: number;
  ready_at: number;
}

const SCHEMA = `
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS candidates (
  id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, created_at INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tokens (
  token_hash TEXT PRIMARY KEY, candidate_id INTEGER NOT NULL REFERENCES candidates(id));
CREATE TABLE IF NOT EXISTS rooms (
  code TEXT PRIMARY KEY, title TEXT NOT NULL, test_id TEXT NOT NULL, sections TEXT NOT NULL,
  opens_at INTEGER NOT NULL, closes_at INTEGER NOT NULL, cancelled INTEGER NOT NULL DEFAULT 0,
  release TEXT NOT NULL, pause_allowed INTEGER NOT NULL, replay_allowed INTEGER NOT NULL,
  invite TEXT, released_at INTEGER);
CREATE TABLE IF NOT EXISTS attempts (
  id TEXT PRIMARY KEY, room_code TEXT NOT NULL REFERENCES rooms(code),
  candidate_id INTEGER NOT NULL REFERENCES candidates(id), candidate_name TEXT NOT NULL,
  feedback_language TEXT NOT NULL, started_at INTEGER NOT NULL, submitted_at INTEGER,
  UNIQUE (room_code, candidate_id));
CREATE TABLE IF NOT EXISTS attempt_sections (
  attempt_id TEXT NOT NULL REFERENCES attempts(id), section TEXT NOT NULL,
  position INTEGER NOT NULL, started_at INTEGER, deadline INTEGER, submitted_at INTEGER,
  seq INTEGER NOT NULL DEFAULT -1, answers TEXT NOT NULL DEFAULT '{}',
  PRIMARY KEY (attempt_id, section));
CREATE TABLE IF NOT EXISTS assessments (
  id TEXT PRIMARY KEY, candidate_id INTEGER NOT NULL REFERENCES candidates(id),
  client_ref TEXT NOT NULL, task TEXT NOT NULL, request TEXT NOT NULL,
  created_at INTEGER NOT NULL, ready_at INTEGER NOT NULL, UNIQUE (candidate_id, client_ref));
`;

// Changes to the tables above, applied in order to a database made by an earlier centre; the
// database's user_version counts the steps it has. Steps are only ever added at the end.
const MIGRATIONS: readonly string[] = [
  // Device binding, the time of the last stored upload and the late answers.
  `ALTER TABLE attempts ADD COLUMN device_id TEXT;
   CREATE TABLE barred_devices (
     attempt_id TEXT NOT NULL REFERENCES attempts(id), device_id TEXT NOT NULL,
     barred_at INTEGER NOT NULL, PRIMARY KEY (attempt_id, device_id));
   ALTER TABLE attempt_sections ADD COLUMN acked_at INTEGER;
   ALTER TABLE attempt_sections ADD COLUMN late TEXT NOT NULL DEFAULT '{}';`,
  // The release of an attempt's results in a room releasing on hand-in. Attempts handed in
  // before this step had theirs released at the hand-in, and keep them.
  `ALTER TABLE attempts ADD COLUMN released_at INTEGER;
   UPDATE attempts SET released_at = submitted_at
   WHERE submitted_at IS NOT NULL AND room_code IN (SELECT code FROM rooms WHERE release = 'on_submit');`,
];

/** The number of migration steps a database of this centre has. */
export const SCHEMA_VERSION = MIGRATIONS.length;

/** Brings a database made by this or an earlier centre to this centre's tables. */
function migrate(db: Database.Database): void {
  // A newer centre's database is left untouched rather than half understood.
  const version = db.pragma('user_version', { simple: true }) as number;
  if (version > MIGRATIONS.length)
    throw new Error(`the database is from a newer centre (schema ${version})`);
  db.exec(SCHEMA);
  for (let step = version; step < MIGRATIONS.length; step++) {
    db.transaction(() => {
      db.exec(MIGRATIONS[step]!);
      // A whole number from this list, never from outside: the pragma takes no placeholders.
      db.pragma(`user_version = ${step + 1}`);
    })();
  }
}

export class Store {
  private readonly db: Database.Database;
  private readonly stmt;

  constructor(file: string) {
    if (file !== ':memory:') mkdirSync(dirname(file), { recursive: true });
    this.db = new Database(file);
    try {
      this.db.pragma('journal_mode = WAL');
      this.db.pragma('foreign_keys = ON');
      migrate(this.db);
    } catch (error) {
      this.db.close();
      throw error;
    }
    const db = this.db;
    this.stmt = {
      getMeta: db.prepare<[string], { value: string }>('SELECT value FROM meta WHERE key = ?'),
      setMeta: db.prepare(
        'INSERT INTO meta (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value',
      ),
      addCandidate: db.prepare('INSERT INTO candidates (name, created_at) VALUES (?, ?)'),
      getCandidate: db.prepare<[number], CandidateRow>('SELECT * FROM candidates WHERE id = ?'),
      addToken: db.prepare('INSERT INTO tokens (token_hash, candidate_id) VALUES (?, ?)'),
      candidateByToken: db.prepare<[string], CandidateRow>(
        'SELECT c.* FROM tokens t JOIN candidates c ON c.id = t.candidate_id WHERE t.token_hash = ?',
      ),
      putRoom: db.prepare(
        `INSERT INTO rooms (code, title, test_id, sections, opens_at, closes_at, cancelled, release,
           pause_allowed, replay_allowed, invite, released_at)
         VALUES (@code, @title, @test_id, @sections, @opens_at, @closes_at, @cancelled, @release,
           @pause_allowed, @replay_allowed, @invite, @released_at)
         ON CONFLICT(code) DO UPDATE SET title = excluded.title, test_id = excluded.test_id,
           sections = excluded.sections, opens_at = excluded.opens_at, closes_at = excluded.closes_at,
           cancelled = excluded.cancelled, release = excluded.release,
           pause_allowed = excluded.pause_allowed, replay_allowed = excluded.replay_allowed,
           invite = excluded.invite, released_at = excluded.released_at`,
      ),
      getRoom: db.prepare<[string], RoomRow>('SELECT * FROM rooms WHERE code = ?'),
      releaseRoom: db.prepare('UPDATE rooms SET released_at = ? WHERE code = ?'),
      cancelRoom: db.prepare('UPDATE rooms SET cancelled = 1 WHERE code = ?'),
      addAttempt: db.prepare(
        `INSERT INTO attempts (id, room_code, candidate_id, candidate_name, feedback_language, started_at, device_id)
         VALUES (?, ?, ?, ?, ?, ?, ?)`,
      ),
      getAttempt: db.prepare<[string], AttemptRow>('SELECT * FROM attempts WHERE id = ?'),
      attemptFor: db.prepare<[string, number], AttemptRow>(
        'SELECT * FROM attempts WHERE room_code = ? AND candidate_id = ?',
      ),
      attemptsOf: db.prepare<[number], AttemptRow>(
        'SELECT * FROM attempts WHERE candidate_id = ? ORDER BY started_at DESC, id',
      ),
      allAttempts: db.prepare<[], AttemptRow>('SELECT * FROM attempts ORDER BY started_at, id'),
      submitAttempt: db.prepare(
        'UPDATE attempts SET submitted_at = ? WHERE id = ? AND submitted_at IS NULL',
      ),
      releaseAttempt: db.prepare(
        'UPDATE attempts SET released_at = ? WHERE id = ? AND submitted_at IS NOT NULL AND released_at IS NULL',
      ),
      addSection: db.prepare(
        'INSERT INTO attempt_sections (attempt_id, section, position) VALUES (?, ?, ?)',
      ),
      sectionsOf: db.prepare<[string], SectionRow>(
        'SELECT * FROM attempt_sections WHERE attempt_id = ? ORDER BY position',
      ),
      startSection: db.prepare(
        'UPDATE attempt_sections SET started_at = ?, deadline = ? WHERE attempt_id = ? AND section = ? AND started_at IS NULL',
      ),
      setDeadline: db.prepare(
        `UPDATE attempt_sections SET deadline = ?
         WHERE attempt_id = ? AND section = ? AND started_at IS NOT NULL AND submitted_at IS NULL`,
      ),
      submitSection: db.prepare(
        'UPDATE attempt_sections SET submitted_at = ? WHERE attempt_id = ? AND section = ? AND submitted_at IS NULL',
      ),
      saveAnswers: db.prepare(
        'UPDATE attempt_sections SET answers = ?, seq = ?, acked_at = ? WHERE attempt_id = ? AND section = ? AND seq < ?',
      ),
      saveLate: db.prepare(
        'UPDATE attempt_sections SET answers = ?, late = ?, seq = MAX(seq, ?), acked_at = ? WHERE attempt_id = ? AND section = ?',
      ),
      bindDevice: db.prepare('UPDATE attempts SET device_id = ? WHERE id = ?'),
      barDevice: db.prepare(
        'INSERT INTO barred_devices (attempt_id, device_id, barred_at) VALUES (?, ?, ?) ON CONFLICT DO NOTHING',
      ),
      barredDevices: db.prepare<[string], { device_id: string }>(
        'SELECT device_id FROM barred_devices WHERE attempt_id = ? ORDER BY barred_at, device_id',
      ),
      isBarred: db.prepare<[string, string], { one: number }>(
        'SELECT 1 AS one FROM barred_devices WHERE attempt_id = ? AND device_id = ?',
      ),
      dropAssessment: db.prepare(
        'DELETE FROM assessments WHERE candidate_id = ? AND client_ref = ?',
      ),
      addAssessment: db.prepare(
        `INSERT INTO assessments (id, candidate_id, client_ref, task, request, created_at, ready_at)
         VALUES (?, ?, ?, ?, ?, ?, ?)`,
      ),
      getAssessment: db.prepare<[string], AssessmentRow>('SELECT * FROM assessments WHERE id = ?'),
      assessmentByRef: db.prepare<[number, string], AssessmentRow>(
        'SELECT * FROM assessments WHERE candidate_id = ? AND client_ref = ?',
      ),
      assessmentsOf: db.prepare<[number, number], AssessmentRow>(
        'SELECT * FROM assessments WHERE candidate_id = ? ORDER BY created_at DESC, id LIMIT ?',
      ),
    };
  }

  close(): void {
    this.db.close();
  }

  transaction<T>(work: () => T): T {
    return this.db.transaction(work)();
  }

  meta(key: string): string | null {
    return this.stmt.getMeta.get(key)?.value ?? null;
  }

  setMeta(key: string, value: string): void {
    this.stmt.setMeta.run(key, value);
  }

  addCandidate(name: string, now: number): number {
    return Number(this.stmt.addCandidate.run(name, now).lastInsertRowid);
  }

  candidate(id: number): CandidateRow | null {
    return this.stmt.getCandidate.get(id) ?? null;
  }

  addToken(tokenHash: string, candidateId: number): void {
    this.stmt.addToken.run(tokenHash, candidateId);
  }

  candidateByToken(tokenHash: string): CandidateRow | null {
    return this.stmt.candidateByToken.get(tokenHash) ?? null;
  }

  putRoom(room: RoomRow): void {
    this.stmt.putRoom.run(room);
  }

  room(code: string): RoomRow | null {
    return this.stmt.getRoom.get(code) ?? null;
  }

  releaseRoom(code: string, now: number): boolean {
    return this.stmt.releaseRoom.run(now, code).changes > 0;
  }

  cancelRoom(code: string): boolean {
    return this.stmt.cancelRoom.run(code).changes > 0;
  }

  addAttempt(
    row: Omit<AttemptRow, 'submitted_at' | 'released_at'>,
    sections: readonly string[],
  ): void {
    this.transaction(() => {
      this.stmt.addAttempt.run(
        row.id,
        row.room_code,
        row.candidate_id,
        row.candidate_name,
        row.feedback_language,
        row.started_at,
        row.device_id,
      );
      sections.forEach((section, position) => this.stmt.addSection.run(row.id, section, position));
    });
  }

  attempt(id: string): AttemptRow | null {
    return this.stmt.getAttempt.get(id) ?? null;
  }

  attemptFor(roomCode: string, candidateId: number): AttemptRow | null {
    return this.stmt.attemptFor.get(roomCode, candidateId) ?? null;
  }

  attemptsOf(candidateId: number): AttemptRow[] {
    return this.stmt.attemptsOf.all(candidateId);
  }

  /** Every attempt, oldest first. */
  allAttempts(): AttemptRow[] {
    return this.stmt.allAttempts.all();
  }

  submitAttempt(id: string, at: number): void {
    this.stmt.submitAttempt.run(at, id);
  }

  /** Notes the release of a handed-in attempt's results; a release already noted stays as it was. */
  releaseAttempt(id: string, at: number): void {
    this.stmt.releaseAttempt.run(at, id);
  }

  sections(attemptId: string): SectionRow[] {
    return this.stmt.sectionsOf.all(attemptId);
  }

  startSection(attemptId: string, section: string, at: number, deadline: number | null): void {
    this.stmt.startSection.run(at, deadline, attemptId, section);
  }

  /** Moves the deadline of a section in progress; false when the section is not in progress. */
  setDeadline(attemptId: string, section: string, deadline: number): boolean {
    return this.stmt.setDeadline.run(deadline, attemptId, section).changes > 0;
  }

  submitSection(attemptId: string, section: string, at: number): void {
    this.stmt.submitSection.run(at, attemptId, section);
  }

  /**
   * Stores the answers only when `seq` is above the stored one, noting `at` as the time of the
   * last stored upload; true when they were stored.
   */
  saveAnswers(
    attemptId: string,
    section: string,
    answers: string,
    seq: number,
    at: number,
  ): boolean {
    return this.stmt.saveAnswers.run(answers, seq, at, attemptId, section, seq).changes > 0;
  }

  /**
   * Stores answers merged with late ones and the section's record of late answers; the seq
   * becomes `seq` when that is higher (it never goes down) and `at` the time of the last upload.
   */
  saveLate(
    attemptId: string,
    section: string,
    answers: string,
    late: string,
    seq: number,
    at: number,
  ): void {
    this.stmt.saveLate.run(answers, late, seq, at, attemptId, section);
  }

  /** Binds the attempt to a device, or releases it with null. */
  bindDevice(attemptId: string, deviceId: string | null): void {
    this.stmt.bindDevice.run(deviceId, attemptId);
  }

  barDevice(attemptId: string, deviceId: string, at: number): void {
    this.stmt.barDevice.run(attemptId, deviceId, at);
  }

  /** The devices moved away from, first barred first. */
  barredDevices(attemptId: string): string[] {
    return this.stmt.barredDevices.all(attemptId).map((r) => r.device_id);
  }

  isBarred(attemptId: string, deviceId: string): boolean {
    return this.stmt.isBarred.get(attemptId, deviceId) !== undefined;
  }

  addAssessment(row: AssessmentRow): void {
    this.stmt.addAssessment.run(
      row.id,
      row.candidate_id,
      row.client_ref,
      row.task,
      row.request,
      row.created_at,
      row.ready_at,
    );
  }

  assessment(id: string): AssessmentRow | null {
    return this.stmt.getAssessment.get(id) ?? null;
  }

  assessmentByRef(candidateId: number, clientRef: string): AssessmentRow | null {
    return this.stmt.assessmentByRef.get(candidateId, clientRef) ?? null;
  }

  /** Forgets an assessment, so the same reference can be asked for again with a new text. */
  dropAssessment(candidateId: number, clientRef: string): void {
    this.stmt.dropAssessment.run(candidateId, clientRef);
  }

  assessmentsOf(candidateId: number, limit: number): AssessmentRow[] {
    return this.stmt.assessmentsOf.all(candidateId, limit);
  }
}
