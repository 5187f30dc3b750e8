// Where a reviewed question's answer is found: the words an explanation quotes (between curly
// quotation marks, with "…" for what it leaves out), located in the passage's paragraphs the way
// Writing corrections are located in an essay (the first place the quoted words occur), or in the
// recording's transcript. The review then shows the passage or transcript with that place marked,
// beside the candidate's own highlights.
import type { Highlight } from '../library/types';
import type { Transcript } from '../../domain/package/types';

/** The quoted pieces of an explanation, each quotation cut at its ellipses. */
export function evidenceQuotes(explanation: string | undefined): string[][] {
  if (!explanation) return [];
  return [...explanation.matchAll(/“([^”]+)”/g)]
    .map((match) =>
      (match[1] ?? '')
        .split('…')
        // Closing punctuation inside the quotation marks may differ from the source's.
        .map((piece) => piece.trim().replace(/[.,;:!?]+$/u, ''))
        .filter((piece) => piece !== ''),
    )
    .filter((pieces) => pieces.length > 0);
}

export interface EvidenceSpan {
  readonly key: string;
  readonly start: number;
  readonly end: number;
}

/**
 * The first paragraph holding a quotation's first piece, marked from there to the end of its last
 * piece when that follows in the same paragraph. Null when no quotation is found.
 */
export function locateEvidence(
  paragraphs: readonly { key: string; text: string }[],
  explanation: string | undefined,
): EvidenceSpan | null {
  for (const pieces of evidenceQuotes(explanation)) {
    const first = pieces[0]!;
    for (const paragraph of paragraphs) {
      const start = paragraph.text.indexOf(first);
      if (start < 0) continue;
      let end = start + first.length;
      const last = pieces[pieces.length - 1]!;
      if (pieces.length > 1) {
        const at = paragraph.text.indexOf(last, end);
        if (at >= 0) end = at + last.length;
      }
      return { key: paragraph.key, start, end };
    }
  }
  return null;
}

export interface TranscriptPlace {
  readonly part: number;
  readonly line: number;
}

/** The transcript line that holds the explanation's quoted words, by part number and line index. */
export function transcriptPlace(
  transcript: Transcript | null,
  explanation: string | undefined,
): TranscriptPlace | null {
  if (!transcript) return null;
  for (const pieces of evidenceQuotes(explanation)) {
    for (const part of transcript.parts) {
      const line = part.lines.findIndex((l) => pieces.every((piece) => l.text.includes(piece)));
      if (line >= 0) return { part: part.number, line };
    }
    // A quotation that runs over two lines is found by its first piece.
    for (const part of transcript.parts) {
      const line = part.lines.findIndex((l) => l.text.includes(pieces[0]!));
      if (line >= 0) return { part: part.number, line };
    }
  }
  return null;
}

export interface ReviewPiece {
  readonly text: string;
  readonly start: number;
  /** The candidate's highlight over this piece, if any. */
  readonly highlight: Highlight | null;
  readonly evidence: boolean;
}

/**
 * A paragraph cut into pieces at every edge of the candidate's highlights and of the evidence, so
 * that both show at once; overlapping highlights (which the exam never stores) keep the first.
 */
export function reviewPieces(
  text: string,
  highlights: readonly Highlight[],
  evidence: { start: number; end: number } | null,
): ReviewPiece[] {
  const clamp = (at: number) => Math.max(0, Math.min(text.length, at));
  const usable = highlights.filter((h) => clamp(h.start) < clamp(h.end));
  const edges = new Set<number>([0, text.length]);
  for (const h of usable) {
    edges.add(clamp(h.start));
    edges.add(clamp(h.end));
  }
  if (evidence) {
    edges.add(clamp(evidence.start));
    edges.add(clamp(evidence.end));
  }
  const cuts = [...edges].sort((a, b) => a - b);
  const pieces: ReviewPiece[] = [];
  for (let i = 0; i + 1 < cuts.length; i += 1) {
    const start = cuts[i]!;
    const end = cuts[i + 1]!;
    if (end <= start) continue;
    pieces.push({
      text: text.slice(start, end),
      start,
      highlight: usable.find((h) => h.start <= start && end <= h.end) ?? null,
      evidence: evidence !== null && evidence.start <= start && end <= evidence.end,
    });
  }
  return pieces;
}
