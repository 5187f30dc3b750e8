// The centre's reference examiner: a deterministic, offline marker of IELTS Writing answers. The
// same request always gives the same document (nothing in it depends on the clock except the
// creation time the caller stamps), so tests can compare documents byte for byte.
import { answerFindings, measure } from './examiner/features';
import {
  patternFindings,
  pluginFindings,
  sentenceFindings,
  spellingFindings,
  type Finding,
} from './examiner/checks';
import { estimate, overallBand, type Point } from './examiner/criteria';
import { rewritesOf } from './examiner/rewrites';
import { shapeOf } from './examiner/structure';
import { textsFor } from './examiner/texts';

export const EXAMINER_MODEL = 'reference-examiner-1';
export const MIN_WORDS_TO_ASSESS = 30;
// Beyond this many corrections a candidate stops reading; the bands still count every finding.
const MAX_ISSUES = 60;

export function countWords(text: string): number {
  const trimmed = text.trim();
  return trimmed === '' ? 0 : trimmed.split(/\s+/).length;
}

export interface AssessmentInput {
  exam: string;
  task: string;
  text: string;
  feedback_language?: string;
}

const TYPE_ORDER = [
  'grammar',
  'spelling',
  'vocabulary',
  'punctuation',
  'style',
  'coherence',
  'task',
];

/** Keeps findings that do not overlap one already kept, so each quote can be marked on its own. */
function place(findings: Finding[], taken: Finding[]): Finding[] {
  // At the same start the longer finding wins: it carries the context that decides the fix
  // ("it's numbers" is a possessive, not a contraction).
  const ordered = [...findings].sort(
    (a, b) =>
      a.start - b.start || b.end - a.end || TYPE_ORDER.indexOf(a.type) - TYPE_ORDER.indexOf(b.type),
  );
  const kept = [...taken];
  const added: Finding[] = [];
  for (const f of ordered) {
    if (f.end <= f.start) continue;
    if (kept.some((k) => f.start < k.end && k.start < f.end)) continue;
    kept.push(f);
    added.push(f);
  }
  return added;
}

/** A sentence-wide finding that overlaps word corrections is narrowed to the unmarked part before them. */
function narrow(f: Finding, text: string, taken: readonly Finding[]): Finding {
  const inside = taken
    .filter((k) => f.start < k.end && k.start < f.end)
    .sort((a, b) => a.start - b.start);
  const first = inside[0];
  if (!first) return f;
  const head = text
    .slice(f.start, first.start)
    .replace(/[\s,;:]+\S*$/, '')
    .trimEnd();
  if (head.length >= 3 && /\s/.test(head))
    return { ...f, end: f.start + head.length, suggestion: '' };
  const last = inside[inside.length - 1]!;
  const tailRaw = text.slice(last.end, f.end);
  const lead = tailRaw.length - tailRaw.replace(/^\S*\s+/, '').length;
  const tail = tailRaw.slice(lead).trimEnd();
  if (tail.length >= 3 && /\s/.test(tail))
    return { ...f, start: last.end + lead, end: last.end + lead + tail.length, suggestion: '' };
  return f;
}

/** Where the report would mark each quote: its first occurrence not overlapping one already marked. */
function located(quote: string, text: string, placed: readonly Span[]): number {
  let from = 0;
  for (;;) {
    const at = text.indexOf(quote, from);
    if (at < 0) return -1;
    if (!placed.some((p) => at < p.end && p.start < at + quote.length)) return at;
    from = at + 1;
  }
}

interface Span {
  start: number;
  end: number;
}

/**
 * The report finds a quote by its first occurrence in the text, so a short quote such as "i" would
 * mark the letter inside an earlier word. Such a quote takes in neighbouring words until the
 * report finds it where the examiner saw it; the suggestion takes in the same words.
 */
function unambiguous(findings: readonly Finding[], text: string): Finding[] {
  const placed: Span[] = [];
  return findings.map((f) => {
    const others = findings.filter((o) => o !== f);
    let g = f;
    for (
      let step = 0;
      step < 8 && located(text.slice(g.start, g.end), text, placed) !== g.start;
      step += 1
    ) {
      const before = /\S+\s+$/.exec(text.slice(Math.max(0, g.start - 40), g.start));
      const after = /^\s+\S+/.exec(text.slice(g.end, g.end + 40));
      const left = before
        ? {
            ...g,
            start: g.start - before[0].length,
            suggestion: g.suggestion === '' ? '' : before[0] + g.suggestion,
          }
        : null;
      const right = after
        ? {
            ...g,
            end: g.end + after[0].length,
            suggestion: g.suggestion === '' ? '' : g.suggestion + after[0],
          }
        : null;
      const free = (c: Finding | null) =>
        c !== null &&
        !others.some((o) => c.start < o.end && o.start < c.end) &&
        !/\n\s*\n/.test(text.slice(c.start, c.end));
      const next =
        step % 2 === 0
          ? free(right)
            ? right
            : free(left)
              ? left
              : null
          : free(left)
            ? left
            : free(right)
              ? right
              : null;
      if (!next) break;
      g = next;
    }
    const at = located(text.slice(g.start, g.end), text, placed);
    if (at >= 0) placed.push({ start: at, end: at + (g.end - g.start) });
    return g;
  });
}

export function assessText(input: AssessmentInput, createdAt: string): Record<string, unknown> {
  const task = input.task === 'task1' ? 'task1' : 'task2';
  const text = input.text;
  const t = textsFor(input.feedback_language);
  const shape = shapeOf(text);
  const words = countWords(text);
  const plugins = pluginFindings(shape);

  const local = place(
    [...plugins.findings, ...spellingFindings(shape), ...patternFindings(text)],
    [],
  );
  const sentenceWide = sentenceFindings(shape);
  const wordLevel = [
    ...local,
    ...place(
      sentenceWide.filter((f) => f.rule !== 'long_sentence'),
      local,
    ),
  ];
  const features = measure(
    shape,
    task,
    words,
    [...wordLevel, ...sentenceWide.filter((f) => f.rule === 'long_sentence')],
    plugins.passives,
  );
  const wide = [
    ...sentenceWide.filter((f) => f.rule === 'long_sentence'),
    ...answerFindings(shape, features),
  ];
  const kept: Finding[] = [...wordLevel];
  for (const f of wide) {
    const n = narrow(f, text, kept);
    if (kept.some((k) => n.start < k.end && k.start < n.end)) continue;
    kept.push(n);
  }
  // Whole-answer findings first: a short or off-task answer matters more than any single slip.
  const answerLevel = kept.filter((f) => f.type === 'task' || f.rule === 'single_paragraph');
  const rest = kept
    .filter((f) => !answerLevel.includes(f))
    .sort((a, b) => a.start - b.start || a.end - b.end);
  const chosen = [...answerLevel.sort((a, b) => a.start - b.start), ...rest].slice(0, MAX_ISSUES);

  const issues = unambiguous(chosen, text).map((f) => ({
    quote: text.slice(f.start, f.end),
    type: f.type,
    severity: f.severity,
    suggestion: f.suggestion,
    explanation: t.explain[f.rule](f.params),
  }));

  const criteria = estimate(features);
  const band = overallBand(criteria);
  const documentCriteria = criteria.map((c) => ({
    key: c.key,
    name: c.name,
    score: c.score,
    max: 9,
    summary: t.summary[c.score >= 7 ? 'high' : c.score >= 5.5 ? 'mid' : 'low'](
      t.criterion[c.key],
      c.score.toFixed(1),
    ),
    strengths: c.strengths.map((p) => t.points[p]),
    improvements: c.improvements.map((p) => t.points[p]),
  }));

  // Next steps follow the weakest criteria first, each with its most pressing point.
  const steps: string[] = [];
  const weakestFirst = [...criteria].sort(
    (a, b) => a.score - b.score || criteria.indexOf(a) - criteria.indexOf(b),
  );
  for (const c of weakestFirst) {
    for (const p of c.improvements as Point[]) {
      const step = t.steps[p];
      if (step && !steps.includes(step)) {
        steps.push(step);
        break;
      }
    }
  }
  if (steps.length < 2) steps.push(t.defaultStep);
  const weakest = weakestFirst[0]!;

  return {
    exam: input.exam === 'ielts_general' ? 'ielts_general' : 'ielts_academic',
    task,
    mode: 'full',
    model: EXAMINER_MODEL,
    overall: {
      score: band,
      scale: 'ielts_band',
      band,
      level: null,
      label: '',
      summary: t.overall(words, band.toFixed(1)),
    },
    criteria: documentCriteria,
    word_count: { count: words, minimum: features.minimum, ok: words >= features.minimum },
    issues,
    rewrites: rewritesOf(shape, chosen, t.rewriteWhy),
    next_steps: steps.slice(0, 4),
    band_up: band < 9 ? { target: band + 0.5, focus: t.focus[weakest.key] } : null,
    created_at: createdAt,
  };
}
