// The report's layout rules as pure functions over a measuring function: fitting a line into a
// width, breaking paragraphs into lines, the two answer columns and the numbering of corrections.
// Measuring is left to the caller, so that what is fitted here is measured by the face that draws.
import type { AssessmentIssue } from '../../../domain/protocol/assessment';
import { locateIssues, type MarkedSpan } from '../writingReportView';
import type { TextFont } from './fonts';

/** The width of a text in a face at a size, in points. */
export type Measure = (text: string, font: TextFont, size: number) => number;

export interface Fitted {
  readonly text: string;
  readonly size: number;
}

const SIZE_STEP = 0.5;
const ELLIPSIS = '\u2026';

/**
 * Sets a line smaller, in half-point steps down to the minimum, until it fits; a line still too
 * wide loses two characters at a time behind an ellipsis.
 */
export function fitText(
  text: string,
  font: TextFont,
  start: number,
  width: number,
  min: number,
  measure: Measure,
): Fitted {
  let size = start;
  while (measure(text, font, size) > width && size > min) {
    size = Math.max(min, size - SIZE_STEP);
  }
  let chars = Array.from(text);
  let fitted = text;
  while (chars.length > 4 && measure(fitted, font, size) > width) {
    chars = Array.from(chars.slice(0, -2).join('').trimEnd() + ELLIPSIS);
    fitted = chars.join('');
  }
  return { text: fitted, size };
}

/** A line cut short to a width at its own size. */
export function truncateText(
  text: string,
  font: TextFont,
  size: number,
  width: number,
  measure: Measure,
): string {
  return fitText(text, font, size, width, size, measure).text;
}

/**
 * A short text for a narrow column: one line when it fits, else its words over two lines, the
 * second cut short when even two are not enough.
 */
export function twoLines(
  text: string,
  font: TextFont,
  size: number,
  width: number,
  measure: Measure,
): string[] {
  if (measure(text, font, size) <= width) return [text];
  const lines = breakLines([{ text, font, size, colour: '' }], width, measure).map((line) =>
    line.tokens.map((t) => t.text).join(''),
  );
  if (lines.length <= 2) return lines.map((line) => truncateText(line, font, size, width, measure));
  const rest = lines.slice(1).join(' ');
  const cut = truncateText(rest, font, size, width, measure);
  return [lines[0]!, cut.endsWith('\u2026') ? cut : `${cut}\u2026`];
}

export interface Segment {
  readonly text: string;
  readonly font: TextFont;
  readonly size: number;
  readonly colour: string;
  /** Tints and underlines the segment's words. */
  readonly mark?: string;
  readonly superscript?: boolean;
}

export const SUPERSCRIPT_SCALE = 0.62;

export interface PlacedToken {
  readonly text: string;
  readonly segment: number;
  readonly space: boolean;
  /** From the line's left edge. */
  readonly x: number;
  readonly width: number;
}

export interface Line {
  readonly tokens: PlacedToken[];
  readonly width: number;
}

/** The drawn size of a segment's text. */
export function drawnSize(segment: Segment): number {
  return segment.superscript ? segment.size * SUPERSCRIPT_SCALE : segment.size;
}

/**
 * Greedy line filling: every run of white space is one space token, a line never starts with a
 * space, and a word that would overflow a line that holds something starts the next one. A word
 * wider than the whole width stands alone on its line.
 */
export function breakLines(segments: readonly Segment[], width: number, measure: Measure): Line[] {
  const lines: Line[] = [];
  let tokens: PlacedToken[] = [];
  let x = 0;
  const close = () => {
    while (tokens.length > 0 && tokens[tokens.length - 1]!.space) tokens.pop();
    if (tokens.length === 0) return;
    const last = tokens[tokens.length - 1]!;
    lines.push({ tokens, width: last.x + last.width });
    tokens = [];
    x = 0;
  };
  segments.forEach((segment, index) => {
    const size = drawnSize(segment);
    for (const piece of segment.text.match(/\s+|\S+/g) ?? []) {
      const space = /^\s/.test(piece);
      if (space && tokens.length === 0) continue;
      const text = space ? ' ' : piece;
      const w = measure(text, segment.font, size);
      if (!space && tokens.length > 0 && x + w > width) close();
      tokens.push({ text, segment: index, space, x, width: w });
      x += w;
    }
  });
  close();
  return lines;
}

export const ANSWER_COLUMN_WIDTH = 228.64;
export const ANSWER_COLUMNS_X = [58, 308.64] as const;
export const ANSWER_ROW_PITCH = 27;

export interface AnswerCell<Q> {
  readonly question: Q;
  /** The column's left edge. */
  readonly x: number;
  /** The rule above the row. */
  readonly rule: number;
}

export interface AnswerTable<Q> {
  readonly headings: number;
  readonly cells: AnswerCell<Q>[];
  /** The cursor after the table. */
  readonly end: number;
}

/** The answers in two columns, the first holding the larger half, from a cursor `top` down. */
export function answerTable<Q>(questions: readonly Q[], top: number): AnswerTable<Q> {
  const rows = Math.ceil(questions.length / 2);
  const cells = questions.map((question, index) => {
    const column = index < rows ? 0 : 1;
    const row = column === 0 ? index : index - rows;
    return { question, x: ANSWER_COLUMNS_X[column], rule: top - 14 - ANSWER_ROW_PITCH * row };
  });
  return { headings: top - 8, cells, end: top - 14 - ANSWER_ROW_PITCH * rows - 10 };
}

export interface NumberedIssue {
  readonly number: number;
  /** The issue's index in the document's list. */
  readonly issue: number;
  readonly span: MarkedSpan;
}

/** The issues found in the text, numbered from 1 in the order they appear in it. */
export function numberedIssues(
  text: string,
  issues: readonly Pick<AssessmentIssue, 'quote'>[],
): NumberedIssue[] {
  return locateIssues(text, issues).map((span, index) => ({
    number: index + 1,
    issue: span.issue,
    span,
  }));
}
