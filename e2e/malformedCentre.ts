// A centre that answers well-formed HTTP with JSON the program cannot use: the fault proxy in
// front of the reference centre, with the answer of one chosen step of a room or an assessment
// rewritten into one chosen malformed family. Everything else passes through, so a flow reaches
// the step the way a candidate would; the rewrite starts from the centre's real answer, so that
// only the one thing the family names is wrong.
import { startFaultProxy, type FaultProxy, type FaultRule } from './faultProxy';

/** The centre answers a room or an assessment goes through, in the order a candidate meets them. */
export const STEPS = [
  'lookup',
  'join',
  'start',
  'package',
  'answers',
  'submit',
  'attempt',
  'assessments',
] as const;
export type Step = (typeof STEPS)[number];

export const FAMILIES = [
  /** A field of the wrong type (a number for a text, a text for a list or an object). */
  'wrong_types',
  /** null where a record must be. */
  'nulls',
  /** A field the answer cannot do without left out (a room without `room`, a start without content). */
  'missing',
  /** A section key the program does not know. */
  'unknown_section',
  /** A value nested 10,000 deep. */
  'deep',
  /** 100,000 sections. */
  'huge',
  /** An in-progress section's deadline in the year 9999. */
  'deadline_9999',
  /** An in-progress section's deadline in 1970. */
  'deadline_1970',
  /** An attempt id holding a lone surrogate (the JSON escape \ud800). */
  'surrogate',
  /** An attempt status the program does not know. */
  'unknown_status',
  /** An assessment marked done with a band no scale has (42). */
  'band_42',
  /** An assessment marked done with a band that is text. */
  'band_text',
] as const;
export type Family = (typeof FAMILIES)[number];

/** How deep the deep family nests, and how many sections the huge one lists. */
export const DEPTH = 10_000;
export const SECTIONS = 100_000;

// Paths as the program calls them, with the proxy's "public/apps/" prefix.
const PATHS: Record<Step, { methods: string[]; path: RegExp }> = {
  lookup: { methods: ['GET'], path: /\/ielts\/rooms\/[^/]+\/$/ },
  join: { methods: ['POST'], path: /\/ielts\/rooms\/[^/]+\/join\/$/ },
  start: { methods: ['POST'], path: /\/ielts\/attempts\/[^/]+\/sections\/[a-z]+\/start\/$/ },
  package: { methods: ['GET'], path: /\/ielts\/attempts\/[^/]+\/package\/(\?.*)?$/ },
  answers: { methods: ['PUT'], path: /\/ielts\/attempts\/[^/]+\/answers\/$/ },
  submit: { methods: ['POST'], path: /\/ielts\/attempts\/[^/]+\/(sections\/[a-z]+\/)?submit\/$/ },
  attempt: { methods: ['GET'], path: /\/ielts\/attempts\/[^/]+\/$/ },
  // The submission (POST) answers an id; the poll (GET of one assessment) its status and result.
  assessments: { methods: ['POST'], path: /\/quill\/assessments\/$/ },
};
const ASSESSMENT_POLL = { methods: ['GET'], path: /\/quill\/assessments\/[^/?]+\/$/ };
/** Families of the assessment step that break the poll's answer rather than the submission's. */
const POLL_FAMILIES: ReadonlySet<Family> = new Set(['band_42', 'band_text', 'deep']);

type Json = Record<string, unknown>;

const obj = (value: unknown): Json =>
  typeof value === 'object' && value !== null && !Array.isArray(value) ? (value as Json) : {};

/** A marker replaced, after the answer is written out, by a value JSON.stringify cannot be trusted with. */
const DEEP_MARK = '\u0000deep\u0000';

/** `[[[ … 0 … ]]]`, `DEPTH` arrays deep. */
export function deepText(depth = DEPTH): string {
  return `${'['.repeat(depth)}0${']'.repeat(depth)}`;
}

/** The attempt an answer carries: the answer itself for the attempt read, else its `attempt`. */
function attemptOf(step: Step, data: Json): Json {
  return step === 'attempt' ? data : obj(data.attempt);
}

function inProgress(attempt: Json): Json {
  const sections = Array.isArray(attempt.sections) ? (attempt.sections as Json[]) : [];
  return sections.find((s) => s.state === 'in_progress') ?? sections[0] ?? {};
}

/** `SECTIONS` copies of the first entry, with only the members `keep` names when given. */
function manySections(sections: unknown, keep?: readonly string[]): Json[] {
  const first = Array.isArray(sections) && sections.length > 0 ? obj(sections[0]) : {};
  const entry = keep ? Object.fromEntries(keep.map((k) => [k, first[k]])) : first;
  return Array.from({ length: SECTIONS }, () => ({ ...entry }));
}

const NOW_9999 = '9999-12-31T23:59:59Z';
const NOW_1970 = '1970-01-01T00:00:00Z';

/** A done assessment whose band is `band`; otherwise a document the app can read. */
function doneWithBand(band: unknown, task: unknown): Json {
  return {
    status: 'done',
    error_code: null,
    result: {
      exam: 'ielts_academic',
      task: typeof task === 'string' ? task : 'task2',
      mode: 'full',
      model: 'stand-in',
      overall: { score: band, scale: 'ielts_band', band, level: null, label: '', summary: '' },
      criteria: [],
      word_count: { count: 200, minimum: 250, ok: false },
      issues: [],
      rewrites: [],
      next_steps: [],
      band_up: null,
      created_at: new Date().toISOString(),
    },
  };
}

/**
 * Breaks the data of one step's answer (the `data` of a wrapped answer, else the whole answer)
 * by the family, in place. Throws for a pair the table does not define, so a case that names one
 * fails loudly rather than passing a well-formed answer through.
 */
function breakData(step: Step, family: Family, data: Json, method: string): void {
  const attempt = attemptOf(step, data);
  const undefinedPair = () => {
    throw new Error(`no ${family} answer is defined for ${step}`);
  };
  switch (family) {
    case 'wrong_types':
      if (step === 'lookup') {
        obj(data.room).code = 4827;
        obj(data.room).sections = 'three';
      } else if (step === 'answers') data.seq = 'latest';
      else if (step === 'assessments') data.id = 12345;
      else if (step === 'start') obj(data.package).content = 'reading';
      else if (step === 'package') data.sections = { reading: true };
      else attempt.candidate_name = 42;
      return;
    case 'nulls':
      if (step === 'lookup') data.room = null;
      else if (step === 'start') data.package = null;
      else if (step === 'package') data.sections = null;
      else if (step === 'submit') data.attempt = null;
      else if (step === 'join' || step === 'attempt') attempt.room = null;
      else if (step === 'assessments') data.id = null;
      else undefinedPair();
      return;
    case 'missing':
      if (step === 'lookup') delete data.room;
      else if (step === 'start') delete obj(data.package).content;
      else if (step === 'package') {
        for (const entry of Array.isArray(data.sections) ? (data.sections as Json[]) : [])
          delete entry.content;
      } else if (step === 'answers' || step === 'assessments') undefinedPair();
      else delete attempt.room;
      return;
    case 'unknown_section':
      if (step === 'lookup') {
        const listed = obj(data.room).sections;
        if (!Array.isArray(listed) || listed.length === 0) undefinedPair();
        obj((listed as unknown[])[0]).section = 'speaking';
      } else if (step === 'package' || step === 'start' || step === 'join' || step === 'attempt')
        inProgress(attempt).section = 'speaking';
      else undefinedPair();
      return;
    case 'deep':
      if (step === 'lookup') obj(data.room).title = DEEP_MARK;
      else if (step === 'answers') data.late = DEEP_MARK;
      else if (step === 'start') obj(data.package).content = DEEP_MARK;
      else if (step === 'package') data.answers = { reading: DEEP_MARK };
      else if (step === 'assessments')
        Object.assign(data, { status: 'done', result: DEEP_MARK, error_code: null });
      else attempt.results = { overall: DEEP_MARK };
      return;
    case 'huge':
      if (step === 'lookup') obj(data.room).sections = manySections(obj(data.room).sections);
      // A package entry carries a section's whole content; its copies keep the small members.
      else if (step === 'package')
        data.sections = manySections(data.sections, ['section', 'media', 'media_expires_in']);
      else if (step === 'answers' || step === 'assessments') undefinedPair();
      else attempt.sections = manySections(attempt.sections);
      return;
    case 'deadline_9999':
    case 'deadline_1970': {
      if (step === 'lookup' || step === 'answers' || step === 'assessments') undefinedPair();
      const section = inProgress(attempt);
      const far = family === 'deadline_9999';
      section.deadline = far ? NOW_9999 : NOW_1970;
      section.seconds_left = far
        ? Math.round((Date.parse(NOW_9999) - Date.now()) / 1000)
        : Math.round((Date.parse(NOW_1970) - Date.now()) / 1000);
      return;
    }
    case 'surrogate':
      if (step === 'lookup' || step === 'answers' || step === 'assessments') undefinedPair();
      attempt.id = `\ud800${String(attempt.id ?? '')}`;
      return;
    case 'unknown_status':
      if (step === 'lookup' || step === 'answers' || step === 'assessments') undefinedPair();
      attempt.status = 'paused_by_centre';
      return;
    case 'band_42':
    case 'band_text':
      if (step !== 'assessments' || method !== 'GET') undefinedPair();
      Object.assign(data, doneWithBand(family === 'band_42' ? 42 : 'x', data.task));
      return;
  }
}

/** The text sent in place of a step's answer (a refusal of the centre's goes through as it is). */
export function malformedAnswer(
  step: Step,
  family: Family,
  answer: unknown,
  status: number,
  method: string,
): string {
  const body = structuredClone(obj(answer));
  if (status < 200 || status > 299 || body.success === false) return JSON.stringify(answer);
  const wrapped = body.success === true && 'data' in body;
  const data = wrapped ? obj(body.data) : body;
  breakData(step, family, data, method);
  if (wrapped) body.data = data;
  // JSON.stringify writes a lone surrogate as its escape, as a centre's JSON would carry it.
  return JSON.stringify(body).split(JSON.stringify(DEEP_MARK)).join(deepText());
}

export interface MalformedCentre {
  /** The stand-in's base address, for the connection link. */
  readonly base: string;
  readonly proxy: FaultProxy;
  /** From now on the step's answers come malformed by the family (once, or every time). */
  answer(step: Step, family: Family, options?: { once?: boolean }): void;
  /** Every answer well-formed again. */
  pass(): void;
  /** How many answers of the step were rewritten since the last `answer`. */
  rewritten(): number;
  /** Rewrites the table does not define (a case naming one fails on this). */
  readonly undefinedPairs: string[];
  close(): Promise<void>;
}

export async function startMalformedCentre(centrePort: number | string): Promise<MalformedCentre> {
  const proxy = await startFaultProxy(centrePort);
  let count = 0;
  const undefinedPairs: string[] = [];
  return {
    base: proxy.base,
    proxy,
    answer(step, family, options = {}) {
      count = 0;
      undefinedPairs.length = 0;
      const { methods, path } =
        step === 'assessments' && POLL_FAMILIES.has(family) ? ASSESSMENT_POLL : PATHS[step];
      const rule: FaultRule = {
        kind: 'rewrite',
        methods,
        path,
        rewrite: (answer, status, method) => {
          if (options.once && count > 0) return JSON.stringify(answer);
          count += 1;
          try {
            return malformedAnswer(step, family, answer, status, method);
          } catch (error) {
            undefinedPairs.push(String(error));
            return JSON.stringify(answer);
          }
        },
      };
      proxy.set(rule);
    },
    pass() {
      proxy.pass();
    },
    rewritten: () => count,
    undefinedPairs,
    close: () => proxy.close(),
  };
}
