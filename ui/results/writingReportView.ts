// The Writing report's rules as pure functions: where each correction sits in the candidate's
// text, the word differences of a rewrite, the prompt shown above the essay, the examiner's model
// label and the criterion bars. The score report draws from the same rules.
import type { AssessmentIssue } from '../../domain/protocol/assessment';

export interface MarkedSpan {
  readonly start: number;
  readonly end: number;
  /** The issue's index in the document's list. */
  readonly issue: number;
}

export interface Run {
  readonly text: string;
  /** The issue's index, for a marked run. */
  readonly issue: number | null;
}

/** Where each issue's quote sits: the first occurrence that no earlier issue took. */
export function locateIssues(
  text: string,
  issues: readonly Pick<AssessmentIssue, 'quote'>[],
): MarkedSpan[] {
  const spans: MarkedSpan[] = [];
  issues.forEach((issue, index) => {
    const quote = issue.quote;
    if (quote === '') return;
    for (let from = 0; ;) {
      const start = text.indexOf(quote, from);
      if (start < 0) return;
      const end = start + quote.length;
      if (!spans.some((s) => start < s.end && s.start < end)) {
        spans.push({ start, end, issue: index });
        return;
      }
      from = start + 1;
    }
  });
  return spans.sort((a, b) => a.start - b.start);
}

const PARAGRAPH_BREAK = /\n\s*\n/;

/** The text cut into paragraphs of plain and marked runs. */
export function markedParagraphs(text: string, spans: readonly MarkedSpan[]): Run[][] {
  const runs: Run[] = [];
  let at = 0;
  for (const span of spans) {
    if (span.start > at) runs.push({ text: text.slice(at, span.start), issue: null });
    runs.push({ text: text.slice(span.start, span.end), issue: span.issue });
    at = span.end;
  }
  if (at < text.length) runs.push({ text: text.slice(at), issue: null });

  const paragraphs: Run[][] = [[]];
  for (const run of runs) {
    run.text.split(PARAGRAPH_BREAK).forEach((piece, i) => {
      if (i > 0) paragraphs.push([]);
      if (piece !== '') {
        paragraphs[paragraphs.length - 1]!.push({
          text: piece.replace(/\n/g, ' '),
          issue: run.issue,
        });
      }
    });
  }
  return paragraphs.filter((paragraph) => paragraph.some((run) => run.text.trim() !== ''));
}

export type DiffOp = 'same' | 'del' | 'ins';
export interface DiffRun {
  readonly op: DiffOp;
  readonly text: string;
}

const tokens = (text: string) => text.match(/\s+|\S+/g) ?? [];
const isSpace = (token: string) => /^\s+$/.test(token);

/** The before and after texts of a rewrite as runs of kept, deleted and inserted words. */
export function wordDifferences(
  before: string,
  after: string,
): { before: DiffRun[]; after: DiffRun[] } {
  const a = tokens(before);
  const b = tokens(after);
  // lcs[i][j]: the longest common subsequence of a[i..] and b[j..].
  const lcs = Array.from({ length: a.length + 1 }, () => new Array<number>(b.length + 1).fill(0));
  for (let i = a.length - 1; i >= 0; i--) {
    for (let j = b.length - 1; j >= 0; j--) {
      lcs[i]![j] =
        a[i] === b[j] ? lcs[i + 1]![j + 1]! + 1 : Math.max(lcs[i + 1]![j]!, lcs[i]![j + 1]!);
    }
  }
  const left: { op: DiffOp; text: string }[] = [];
  const right: { op: DiffOp; text: string }[] = [];
  let i = 0;
  let j = 0;
  while (i < a.length && j < b.length) {
    if (a[i] === b[j]) {
      left.push({ op: 'same', text: a[i]! });
      right.push({ op: 'same', text: b[j]! });
      i++;
      j++;
    } else if (lcs[i + 1]![j]! >= lcs[i]![j + 1]!) {
      left.push({ op: 'del', text: a[i++]! });
    } else {
      right.push({ op: 'ins', text: b[j++]! });
    }
  }
  while (i < a.length) left.push({ op: 'del', text: a[i++]! });
  while (j < b.length) right.push({ op: 'ins', text: b[j++]! });
  return { before: joinRuns(spacesFollow(left)), after: joinRuns(spacesFollow(right)) };
}

function spacesFollow(list: { op: DiffOp; text: string }[]): { op: DiffOp; text: string }[] {
  return list.map((token, index) => {
    if (!isSpace(token.text)) return token;
    const before = list
      .slice(0, index)
      .reverse()
      .find((t) => !isSpace(t.text));
    const after = list.slice(index + 1).find((t) => !isSpace(t.text));
    const shared = before && after && before.op === after.op && before.op !== 'same';
    return { text: token.text, op: shared ? before.op : 'same' };
  });
}

function joinRuns(list: readonly { op: DiffOp; text: string }[]): DiffRun[] {
  const runs: DiffRun[] = [];
  for (const token of list) {
    const last = runs[runs.length - 1];
    if (last && last.op === token.op)
      runs[runs.length - 1] = { op: last.op, text: last.text + token.text };
    else runs.push({ op: token.op, text: token.text });
  }
  return runs;
}

const INSTRUCTION = /^(you should spend|write at least|write about the following|\[the chart)/i;

/** The task's prompt without its instructions and the chart description, or empty. */
export function promptShown(prompt: string): string {
  return prompt
    .split(/\n\s*\n/)
    .map((paragraph) => paragraph.trim())
    .filter((paragraph) => paragraph !== '' && !INSTRUCTION.test(paragraph))
    .join(' ');
}

/** "examiner-2-1" reads "Examiner 2.1". */
export function modelLabel(model: string): string {
  const parts = model.split(/[-_ ]+/).filter((part) => part !== '');
  const version = parts.filter((part) => /^\d+$/.test(part)).join('.');
  const words = parts
    .filter((part) => !/^\d+$/.test(part))
    .map((part) => part.charAt(0).toUpperCase() + part.slice(1));
  return [...words, ...(version ? [version] : [])].join(' ');
}

/** How full each cell of a criterion's bar is, from 0 to 1. */
export function criterionCells(score: number, max: number): number[] {
  const count = Math.max(0, Math.min(max, 10));
  if (count <= 0) return [];
  const worth = max / count;
  return Array.from({ length: Math.floor(count) }, (_, k) =>
    Math.min(1, Math.max(0, (score - k * worth) / worth)),
  );
}
