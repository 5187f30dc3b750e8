// The rules of Reading highlights that need no page: paragraph keys, turning a selection into
// per-paragraph spans (widened to whole words, trimmed of white space), and cutting a paragraph
// into plain and highlighted pieces for drawing. Offsets count UTF-16 code units of the
// paragraph's text, as the stored highlights do.
import type { Highlight } from '../../library/types';

/** "r", the passage's block index, a colon and the paragraph's index: r0:3. */
export function paragraphKey(passage: number, paragraph: number): string {
  return `r${passage}:${paragraph}`;
}

export interface Span {
  readonly key: string;
  readonly start: number;
  readonly end: number;
}

/** Where the selection starts or ends: which paragraph (by its index in the pane) and where. */
export interface SelectionPoint {
  readonly paragraph: number;
  /** Length of the paragraph text before the point. */
  readonly offset: number;
}

// Only ASCII word characters widen a selection: a curly apostrophe or an accented letter stops it.
const WORD = /[A-Za-z0-9_]/;

function isWord(char: string | undefined): boolean {
  return char !== undefined && WORD.test(char);
}

function isSpace(char: string | undefined): boolean {
  return char !== undefined && /\s/u.test(char);
}

/** Widens a stretch to whole words, then trims white space; null when nothing is left. */
export function widenAndTrim(
  text: string,
  from: number,
  to: number,
): { start: number; end: number } | null {
  let start = Math.max(0, Math.min(from, text.length));
  let end = Math.min(to, text.length);
  // An empty stretch is no selection at all: a caret inside a word must not grow into the word.
  if (!(end > start)) return null;
  while (start > 0 && isWord(text[start - 1]) && isWord(text[start])) start -= 1;
  while (end < text.length && isWord(text[end]) && isWord(text[end - 1])) end += 1;
  while (start < end && isSpace(text[start])) start += 1;
  while (end > start && isSpace(text[end - 1])) end -= 1;
  return end > start ? { start, end } : null;
}

/**
 * Spans of a selection over the pane's paragraphs (`texts`, with their keys). A selection that
 * starts or ends outside every paragraph (in a title, say) is given as the nearest paragraph
 * boundary by the caller; an empty or reversed selection gives nothing.
 */
export function selectionSpans(
  paragraphs: readonly { key: string; text: string }[],
  from: SelectionPoint,
  to: SelectionPoint,
): Span[] {
  if (to.paragraph < from.paragraph) return [];
  if (to.paragraph === from.paragraph && to.offset <= from.offset) return [];
  const spans: Span[] = [];
  const last = Math.min(to.paragraph, paragraphs.length - 1);
  for (let index = Math.max(0, from.paragraph); index <= last; index += 1) {
    const paragraph = paragraphs[index];
    if (paragraph === undefined) continue;
    const start = index === from.paragraph ? from.offset : 0;
    const end = index === to.paragraph ? to.offset : paragraph.text.length;
    const span = widenAndTrim(paragraph.text, start, end);
    if (span !== null) spans.push({ key: paragraph.key, ...span });
  }
  return spans;
}

export type Piece =
  | { readonly kind: 'text'; readonly start: number; readonly text: string }
  | {
      readonly kind: 'mark';
      readonly start: number;
      readonly text: string;
      readonly highlight: Highlight;
    };

/**
 * The paragraph cut at its highlights, in order. A stored highlight that reaches past the text
 * (the passage changed since) or overlaps an earlier one is clipped, never drawn twice.
 */
export function paragraphPieces(text: string, highlights: readonly Highlight[] = []): Piece[] {
  const pieces: Piece[] = [];
  let at = 0;
  const ordered = [...highlights].sort((a, b) => a.start - b.start);
  for (const highlight of ordered) {
    const start = Math.max(at, Math.min(highlight.start, text.length));
    const end = Math.min(highlight.end, text.length);
    if (!(end > start)) continue;
    if (start > at) pieces.push({ kind: 'text', start: at, text: text.slice(at, start) });
    pieces.push({ kind: 'mark', start, text: text.slice(start, end), highlight });
    at = end;
  }
  if (at < text.length) pieces.push({ kind: 'text', start: at, text: text.slice(at) });
  return pieces;
}
