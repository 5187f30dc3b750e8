// Rewrites: real sentences of the essay with the examiner's corrections applied, the sentences with
// the most corrections first, so the candidate sees a whole sentence put right.
import type { Finding } from './checks';
import type { EssayShape } from './structure';

const MAX_REWRITES = 3;

export interface Rewrite {
  original: string;
  improved: string;
  why: string;
}

export function rewritesOf(
  shape: EssayShape,
  findings: readonly Finding[],
  why: string,
): Rewrite[] {
  const candidates = shape.sentences.map((sentence, order) => {
    const original = sentence.text.trim();
    const offset = sentence.start + (sentence.text.length - sentence.text.trimStart().length);
    const end = offset + original.length;
    const fixes = findings
      .filter(
        (f) =>
          f.suggestion !== '' &&
          f.start >= offset &&
          f.end <= end &&
          shape.text.slice(f.start, f.end) !== f.suggestion,
      )
      .sort((a, b) => a.start - b.start);
    let improved = '';
    let at = offset;
    for (const f of fixes) {
      improved += shape.text.slice(at, f.start) + f.suggestion;
      at = f.end;
    }
    improved += shape.text.slice(at, end);
    return { original, improved: improved.replace(/\s+/g, ' ').trim(), count: fixes.length, order };
  });
  return candidates
    .filter((c) => c.count > 0 && c.original !== '' && c.improved !== c.original)
    .sort((a, b) => b.count - a.count || a.order - b.order)
    .slice(0, MAX_REWRITES)
    .sort((a, b) => a.order - b.order)
    .map(({ original, improved }) => ({ original, improved, why }));
}
