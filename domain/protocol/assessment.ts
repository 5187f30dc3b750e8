// The Writing assessment document as the interface keeps it: the centre's document with every
// default filled in, so that screens and the score report never meet a missing field. The
// centre's document is untrusted JSON; anything that is not an object yields nothing.

/** Milliseconds since the epoch. */
type Millis = number;

export const ISSUE_TYPES = [
  'grammar',
  'vocabulary',
  'spelling',
  'punctuation',
  'style',
  'coherence',
  'task',
] as const;
export type IssueType = (typeof ISSUE_TYPES)[number];

export interface AssessmentOverall {
  score: number;
  scale: string;
  band: number | null;
  level: string | null;
  label: string;
  summary: string;
}

export interface AssessmentCriterion {
  key: string;
  name: string;
  score: number;
  max: number;
  summary: string;
  strengths: string[];
  improvements: string[];
}

export interface AssessmentIssue {
  quote: string;
  type: IssueType;
  severity: 'minor' | 'major';
  suggestion: string;
  explanation: string;
}

export interface AssessmentRewrite {
  original: string;
  improved: string;
  why: string;
}

export interface AssessmentDocument {
  exam: string;
  task: string;
  mode: 'full' | 'quick';
  model?: string;
  overall: AssessmentOverall;
  criteria: AssessmentCriterion[];
  word_count: { count: number; minimum: number; ok: boolean };
  issues: AssessmentIssue[];
  rewrites: AssessmentRewrite[];
  next_steps: string[];
  band_up: Record<string, unknown> | null;
  created_at: string;
}

type Json = Record<string, unknown>;

export function isObject(value: unknown): value is Json {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function text(value: unknown, fallback: string): string {
  if (typeof value === 'string') return value;
  if (typeof value === 'number' || typeof value === 'boolean') return String(value);
  return fallback;
}

function num<F extends number | null>(value: unknown, fallback: F): number | F {
  if (typeof value === 'number') return Number.isFinite(value) ? value : fallback;
  if (typeof value === 'string' && value.trim() !== '') {
    const n = Number(value);
    return Number.isFinite(n) ? n : fallback;
  }
  return fallback;
}

function present(value: unknown): boolean {
  return value !== undefined && value !== null;
}

function list(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function texts(value: unknown): string[] {
  return list(value).filter((v): v is string => typeof v === 'string' && v.trim() !== '');
}

function overallOf(value: unknown): AssessmentOverall {
  const o = isObject(value) ? value : {};
  const score = num(present(o.score) ? o.score : present(o.band) ? o.band : 0, 0);
  let band: number | null;
  if (o.band !== undefined) band = num(o.band, null);
  else if (o.scale === 'ielts_band' || o.scale === undefined) band = num(o.score, 0);
  else band = null;
  return {
    score,
    scale: typeof o.scale === 'string' ? o.scale : present(o.level) ? 'cefr' : 'ielts_band',
    band,
    level: present(o.level) ? text(o.level, '') : null,
    label: text(o.label, ''),
    summary: text(o.summary, ''),
  };
}

function criterionOf(value: unknown): AssessmentCriterion {
  const c = isObject(value) ? value : {};
  return {
    key: text(c.key, ''),
    name: text(present(c.name) ? c.name : c.key, ''),
    score: num(c.score, 0),
    max: num(c.max, 9),
    summary: text(c.summary, ''),
    strengths: texts(c.strengths),
    improvements: texts(c.improvements),
  };
}

function issuesOf(value: unknown): AssessmentIssue[] {
  return list(value)
    .filter((i): i is Json => isObject(i) && typeof i.quote === 'string' && i.quote !== '')
    .map((i) => ({
      quote: i.quote as string,
      type: ISSUE_TYPES.includes(i.type as IssueType) ? (i.type as IssueType) : 'style',
      severity: i.severity === 'major' ? 'major' : 'minor',
      suggestion: text(i.suggestion, ''),
      explanation: text(i.explanation, ''),
    }));
}

function rewritesOf(value: unknown): AssessmentRewrite[] {
  return list(value)
    .filter(
      (r): r is Json =>
        isObject(r) && typeof r.original === 'string' && typeof r.improved === 'string',
    )
    .map((r) => ({
      original: r.original as string,
      improved: r.improved as string,
      why: text(r.why, ''),
    }));
}

function isoTime(ms: Millis): string {
  const date = new Date(ms);
  // A stored time can be anything; an invalid one must not throw while a screen derives.
  return Number.isNaN(date.getTime()) ? '' : date.toISOString();
}

/**
 * `now` stands in for a missing `created_at`; callers pass the time the document arrived so that
 * normalising the same document twice gives the same result.
 */
export function normaliseAssessment(value: unknown, now: Millis): AssessmentDocument | null {
  if (!isObject(value)) return null;
  const wc = isObject(value.word_count) ? value.word_count : {};
  return {
    exam: text(value.exam, 'ielts_academic'),
    task: text(value.task, 'task2'),
    mode: value.mode === 'quick' ? 'quick' : 'full',
    ...(typeof value.model === 'string' ? { model: value.model } : {}),
    overall: overallOf(value.overall),
    criteria: list(value.criteria).map(criterionOf),
    word_count: { count: num(wc.count, 0), minimum: num(wc.minimum, 0), ok: wc.ok !== false },
    issues: issuesOf(value.issues),
    rewrites: rewritesOf(value.rewrites),
    next_steps: texts(value.next_steps),
    band_up: isObject(value.band_up) ? value.band_up : null,
    created_at: typeof value.created_at === 'string' ? value.created_at : isoTime(now),
  };
}
