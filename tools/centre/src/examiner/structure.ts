// The essay's shape as the other checks need it: paragraphs, sentences and words, each with its
// offsets into the candidate's own text, so that every quote the examiner makes is a slice of it.
import { toString } from 'nlcst-to-string';
import retextEnglish from 'retext-english';
import { unified } from 'unified';
import type { Root, Sentence } from 'nlcst';

export interface Span {
  start: number;
  end: number;
}

export interface WordSpan extends Span {
  text: string;
  /** First word of its sentence: a capital there says nothing about a proper noun. */
  initial: boolean;
}

export interface SentenceSpan extends Span {
  text: string;
  words: WordSpan[];
  paragraph: number;
}

export interface ParagraphSpan extends Span {
  sentences: SentenceSpan[];
}

export interface EssayShape {
  text: string;
  tree: Root;
  paragraphs: ParagraphSpan[];
  sentences: SentenceSpan[];
  words: WordSpan[];
}

export const parser = unified().use(retextEnglish);

function offsets(node: {
  position?: { start: { offset?: number }; end: { offset?: number } };
}): Span | null {
  const start = node.position?.start.offset;
  const end = node.position?.end.offset;
  return start === undefined || end === undefined ? null : { start, end };
}

function wordsOf(sentence: Sentence): WordSpan[] {
  const words: WordSpan[] = [];
  for (const child of sentence.children) {
    if (child.type !== 'WordNode') continue;
    const at = offsets(child);
    if (!at) continue;
    words.push({ ...at, text: toString(child), initial: words.length === 0 });
  }
  return words;
}

export function shapeOf(text: string): EssayShape {
  const tree = parser.parse(text) as Root;
  const paragraphs: ParagraphSpan[] = [];
  // The parser starts a paragraph only at a blank line; candidates often mark a new paragraph with a
  // single line break, so each non-empty line counts as a paragraph of its own.
  for (const node of tree.children) {
    if (node.type !== 'ParagraphNode') continue;
    for (const sentence of node.children) {
      if (sentence.type !== 'SentenceNode') continue;
      const at = offsets(sentence);
      if (!at) continue;
      const words = wordsOf(sentence);
      const last = paragraphs[paragraphs.length - 1];
      const between = last ? text.slice(last.end, at.start) : '';
      const item: SentenceSpan = { ...at, text: text.slice(at.start, at.end), words, paragraph: 0 };
      if (
        last &&
        !between.includes('\n') &&
        last.sentences.length > 0 &&
        sameParagraph(tree, last, at)
      ) {
        item.paragraph = paragraphs.length - 1;
        last.sentences.push(item);
        last.end = at.end;
      } else {
        item.paragraph = paragraphs.length;
        paragraphs.push({ start: at.start, end: at.end, sentences: [item] });
      }
    }
  }
  // Sentences split by a single line break inside one parser paragraph become separate paragraphs
  // above; a sentence that itself spans a line break stays whole (it is one sentence).
  const sentences = paragraphs.flatMap((p) => p.sentences);
  const words = sentences.flatMap((s) => s.words);
  return { text, tree, paragraphs, sentences, words };
}

function sameParagraph(tree: Root, last: ParagraphSpan, next: Span): boolean {
  for (const node of tree.children) {
    const at = offsets(node);
    if (at && at.start <= last.start && next.end <= at.end) return true;
  }
  return false;
}
