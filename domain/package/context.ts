// Completion contexts (lines, lists and {{n}} gaps) and lettered passage paragraphs.
import type { Question, QuestionGroup } from './types';
import { questionsOf } from './views';

export type ContextSegment = { kind: 'text'; text: string } | { kind: 'gap'; number: number };

export type ContextLine =
  | { kind: 'title'; segments: ContextSegment[] }
  | { kind: 'subheading'; segments: ContextSegment[] }
  | { kind: 'list'; items: ContextSegment[][] }
  | { kind: 'plain'; segments: ContextSegment[] };

const GAP_MARKER = /\{\{(\d+)\}\}/g;

/** Splits one line into text and `{{n}}` gaps. */
export function contextSegments(line: string): ContextSegment[] {
  const segments: ContextSegment[] = [];
  let from = 0;
  for (const match of line.matchAll(GAP_MARKER)) {
    const at = match.index;
    if (at > from) segments.push({ kind: 'text', text: line.slice(from, at) });
    segments.push({ kind: 'gap', number: Number(match[1]) });
    from = at + match[0].length;
  }
  if (from < line.length) segments.push({ kind: 'text', text: line.slice(from) });
  return segments;
}

/** The context's lines by kind; consecutive list items form one list and a blank line ends it. */
export function parseContext(context: string): ContextLine[] {
  const lines: ContextLine[] = [];
  let list: ContextSegment[][] | null = null;
  for (const raw of context.split(/\r\n|\r|\n/)) {
    const line = raw.replace(/\s+$/u, '');
    if (line === '') {
      list = null;
      continue;
    }
    if (line.startsWith('- ')) {
      const item = contextSegments(line.slice(2));
      if (list === null) {
        list = [item];
        lines.push({ kind: 'list', items: list });
      } else {
        list.push(item);
      }
      continue;
    }
    list = null;
    if (line.startsWith('## ')) {
      lines.push({ kind: 'subheading', segments: contextSegments(line.slice(3)) });
    } else if (line.startsWith('# ')) {
      lines.push({ kind: 'title', segments: contextSegments(line.slice(2)) });
    } else {
      lines.push({ kind: 'plain', segments: contextSegments(line) });
    }
  }
  return lines;
}

/** Every question number that has a gap marker in the context. */
export function contextGapNumbers(context: string | undefined): Set<number> {
  const numbers = new Set<number>();
  for (const match of (context ?? '').matchAll(GAP_MARKER)) numbers.add(Number(match[1]));
  return numbers;
}

/** Numbered questions of a completion group whose gap is not in its context (shown as lines). */
export function questionsOutsideContext(group: QuestionGroup): Question[] {
  const gaps = contextGapNumbers(group.context);
  return questionsOf(group).filter(
    (question) =>
      question.number !== undefined && question.number !== null && !gaps.has(question.number),
  );
}

// ---- Passage text ----

export interface PassageParagraph {
  /** A to H for a lettered paragraph, else null. */
  letter: string | null;
  text: string;
}

const LETTERED = /^([A-H])\s\s/;

/** Paragraphs split at blank lines; "A  text" paragraphs keep their letter apart. */
export function passageParagraphs(text: string): PassageParagraph[] {
  return text
    .split(/(?:\r\n|\r|\n)(?:[^\S\r\n]*(?:\r\n|\r|\n))+/)
    .map((paragraph) => paragraph.replace(/^(?:\r\n|\r|\n)+|\s+$/gu, ''))
    .filter((paragraph) => paragraph.trim() !== '')
    .map((paragraph) => {
      const lettered = LETTERED.exec(paragraph);
      if (lettered === null) return { letter: null, text: paragraph };
      return { letter: lettered[1] ?? null, text: paragraph.slice(lettered[0].length) };
    });
}
