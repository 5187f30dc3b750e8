// Writing assessments by the reference examiner: requests, their progress and their documents.
// A request is identified by the candidate and its client_ref, so a repeat after a lost answer
// finds the assessment it already started.
import { randomUUID } from 'node:crypto';
import type { CentreClock } from './clock';
import { assessText, countWords, MIN_WORDS_TO_ASSESS } from './examiner';
import { checkAssessmentRequest } from '../../../domain/protocol/requests';
import { fail, valid } from './replies';
import type { AssessmentRow, CandidateRow, Store } from './storage';

const DEFAULT_DELAY_MS = 2000;
// Finished documents by assessment id: the examiner is deterministic, so a document once made is
// the document for good, and polls and history need not mark the essay again.
const MAX_REMEMBERED = 500;

function iso(ms: number): string {
  return new Date(ms).toISOString();
}

export class Assessments {
  private readonly finished = new Map<string, Record<string, unknown>>();

  constructor(
    private readonly store: Store,
    private readonly clock: CentreClock,
  ) {}

  get delayMs(): number {
    const stored = this.store.meta('assessment_delay_ms');
    return stored === null ? DEFAULT_DELAY_MS : Number(stored);
  }

  set delayMs(ms: number) {
    this.store.setMeta('assessment_delay_ms', String(ms));
  }

  /** New assessments a candidate may ask for per day (UTC, by the centre's clock); null: no limit. */
  get dailyLimit(): number | null {
    const stored = this.store.meta('assessment_daily_limit');
    return stored === null || stored === '' ? null : Number(stored);
  }

  set dailyLimit(limit: number | null) {
    this.store.setMeta('assessment_daily_limit', limit === null ? '' : String(limit));
  }

  private usedToday(candidateId: number): number {
    const dayStart = Math.floor(this.clock.now() / 86_400_000) * 86_400_000;
    return this.store.assessmentsOf(candidateId, 10_000).filter((row) => row.created_at >= dayStart)
      .length;
  }

  create(
    candidateId: number,
    clientRef: string,
    request: Record<string, unknown>,
    at = this.clock.now(),
  ): AssessmentRow {
    const row: AssessmentRow = {
      id: randomUUID(),
      candidate_id: candidateId,
      client_ref: clientRef,
      task: String(request.task),
      request: JSON.stringify(request),
      created_at: at,
      ready_at: at + this.delayMs,
    };
    this.store.addAssessment(row);
    return row;
  }

  submit(
    candidate: CandidateRow,
    body: Record<string, unknown>,
    idempotencyKey: string | null,
  ): { id: string; status: string } {
    const request = valid(checkAssessmentRequest(body));
    // Without its own client_ref a request is known by its idempotency key; `room:` names are the
    // centre's own, for the Writing of room attempts.
    const clientRef = request.client_ref ?? idempotencyKey;
    if (!clientRef || clientRef.length > 100 || clientRef.startsWith('room:'))
      fail(400, 'validation_error', { client_ref: ['A text of at most 100 characters.'] });
    return this.store.transaction(() => {
      // A repeat of the same client_ref is the same request sent again: same assessment.
      const existing = this.store.assessmentByRef(candidate.id, clientRef!);
      if (existing) return { id: existing.id, status: this.view(existing).status };
      if (countWords(request.text) < MIN_WORDS_TO_ASSESS) fail(422, 'text_too_short');
      const limit = this.dailyLimit;
      if (limit !== null && this.usedToday(candidate.id) >= limit)
        fail(403, 'assessment_limit_reached');
      const row = this.create(candidate.id, clientRef, {
        exam: request.exam,
        task: request.task,
        text: request.text,
        feedback_language: request.feedback_language,
      });
      return { id: row.id, status: this.view(row).status };
    });
  }

  view(row: AssessmentRow) {
    const request = JSON.parse(row.request) as {
      exam: string;
      task: string;
      text: string;
      feedback_language?: string;
    };
    const now = this.clock.now();
    if (now < row.ready_at) {
      const status =
        now < row.created_at + (row.ready_at - row.created_at) / 2 ? 'queued' : 'running';
      return { id: row.id, status, task: row.task, result: null, error_code: null };
    }
    let result = this.finished.get(row.id);
    if (!result) {
      result = assessText(request, iso(row.ready_at));
      if (this.finished.size >= MAX_REMEMBERED)
        this.finished.delete(this.finished.keys().next().value!);
      this.finished.set(row.id, result);
    }
    return { id: row.id, status: 'done', task: row.task, result, error_code: null };
  }

  get(id: string, candidate: CandidateRow) {
    const row = this.store.assessment(id);
    if (!row || row.candidate_id !== candidate.id) fail(404, 'not_found');
    return this.view(row);
  }

  history(candidate: CandidateRow, limit: number) {
    return this.store.assessmentsOf(candidate.id, limit).map((row) => {
      const { result: _result, ...summary } = this.view(row);
      return { ...summary, created_at: iso(row.created_at) };
    });
  }
}
