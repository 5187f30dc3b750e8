// Measurable features of an essay from which the bands are estimated, and the findings about the
// answer as a whole (length, paragraphs, position, overview) that need the whole text to judge.
import type { Finding, IssueType } from './checks';
import { LINKERS } from './linkers';
import type { EssayShape, SentenceSpan } from './structure';

const SUBORDINATORS =
  /\b(although|though|because|since|unless|whereas|while|if|when|which|who|whom|whose|that|where|until|once|so that|even if)\b/i;
const POSITION =
  /\b(I (strongly |completely |partly |partially )?(believe|agree|disagree|think|feel|would argue)|in my (opinion|view)|from my (point of view|perspective)|this essay (will|argues)|I am convinced)\b/i;
const CONCLUSION =
  /\b(in conclusion|to conclude|to sum up|in summary|overall|all in all|to summarise|to summarize)\b/i;
const OVERVIEW =
  /\b(overall|in general|generally|it is clear that|it can be seen that|the most (noticeable|striking|significant)|at a glance)\b/i;

export interface Features {
  task: 'task1' | 'task2';
  words: number;
  minimum: number;
  paragraphs: number;
  sentences: number;
  averageSentence: number;
  linkers: string[];
  overusedLinker: string | null;
  typeTokenRatio: number;
  longWordShare: number;
  complexShare: number;
  passives: number;
  english: boolean;
  hasPosition: boolean;
  hasConclusion: boolean;
  hasOverview: boolean;
  hasFigures: boolean;
  counts: Record<IssueType, number>;
}

function linkersIn(text: string): Map<string, number> {
  const found = new Map<string, number>();
  const lower = text.toLowerCase();
  for (const linker of LINKERS) {
    const re = new RegExp(`\\b${linker}\\b`, 'g');
    const n = lower.match(re)?.length ?? 0;
    if (n > 0) found.set(linker, n);
  }
  return found;
}

export function measure(
  shape: EssayShape,
  task: 'task1' | 'task2',
  words: number,
  findings: readonly Finding[],
  passives: number,
): Features {
  const latin = shape.words.filter((w) => /^[A-Za-z]/.test(w.text)).length;
  const lower = shape.words.map((w) => w.text.toLowerCase()).filter((w) => /^[a-z]/.test(w));
  // Type-token ratio over a fixed window, so long and short essays compare fairly.
  const window = lower.slice(0, 250);
  const ttr = window.length === 0 ? 0 : new Set(window).size / window.length;
  const longWords = lower.filter((w) => w.replace(/[^a-z]/g, '').length >= 7).length;
  const complex = shape.sentences.filter((s) => SUBORDINATORS.test(s.text)).length;
  const linkers = linkersIn(shape.text);
  let overused: string | null = null;
  for (const [linker, n] of [...linkers.entries()].sort(
    (a, b) => b[1] - a[1] || a[0].localeCompare(b[0]),
  )) {
    if (n > 3 && !['because', 'while', 'since', 'such as'].includes(linker)) {
      overused = linker;
      break;
    }
  }
  const counts: Record<IssueType, number> = {
    grammar: 0,
    vocabulary: 0,
    spelling: 0,
    punctuation: 0,
    style: 0,
    coherence: 0,
    task: 0,
  };
  for (const f of findings) counts[f.type] += 1;
  const sentences = shape.sentences.filter((s) => s.words.length > 0);
  return {
    task,
    words,
    minimum: task === 'task1' ? 150 : 250,
    paragraphs: shape.paragraphs.filter((p) => p.sentences.some((s) => s.words.length > 0)).length,
    sentences: sentences.length,
    averageSentence: sentences.length === 0 ? 0 : shape.words.length / sentences.length,
    linkers: [...linkers.keys()].sort(),
    overusedLinker: overused,
    typeTokenRatio: ttr,
    longWordShare: lower.length === 0 ? 0 : longWords / lower.length,
    complexShare: sentences.length === 0 ? 0 : complex / sentences.length,
    passives,
    english: shape.words.length > 0 && latin / shape.words.length >= 0.6,
    hasPosition: POSITION.test(shape.text),
    hasConclusion: CONCLUSION.test(shape.text),
    hasOverview: OVERVIEW.test(shape.text),
    hasFigures: /\d/.test(shape.text),
    counts,
  };
}

function whole(
  sentence: SentenceSpan | undefined,
  type: Finding['type'],
  severity: Finding['severity'],
  rule: Finding['rule'],
  params: Finding['params'],
): Finding[] {
  if (!sentence || sentence.text.trim() === '') return [];
  const lead = sentence.text.length - sentence.text.trimStart().length;
  const start = sentence.start + lead;
  const end = sentence.start + sentence.text.trimEnd().length;
  return [{ start, end, type, severity, suggestion: '', rule, params }];
}

/** Findings about the answer as a whole, each quoting the sentence where the reader meets it. */
export function answerFindings(shape: EssayShape, f: Features): Finding[] {
  const first = shape.sentences[0];
  const last = shape.sentences[shape.sentences.length - 1];
  const lastParagraph = shape.paragraphs[shape.paragraphs.length - 1];
  if (!f.english) return whole(first, 'task', 'major', 'not_english', {});
  const out: Finding[] = [];
  if (f.words < f.minimum)
    out.push(
      ...whole(last, 'task', 'major', 'under_length', { count: f.words, minimum: f.minimum }),
    );
  if (f.paragraphs === 1 && f.words >= 80)
    out.push(...whole(first, 'coherence', 'major', 'single_paragraph', {}));
  if (f.task === 'task2' && !f.hasPosition)
    out.push(...whole(first, 'task', 'major', 'no_position', {}));
  if (f.task === 'task2' && !f.hasConclusion && f.words >= 80)
    out.push(...whole(lastParagraph?.sentences[0], 'task', 'minor', 'no_conclusion', {}));
  if (f.task === 'task1' && !f.hasOverview && f.words >= 40)
    out.push(...whole(first, 'task', 'major', 'no_overview', {}));
  return out;
}
