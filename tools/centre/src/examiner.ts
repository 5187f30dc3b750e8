// A stand-in for the centre's AI examiner. It is deterministic: the same task and text always
// give the same marking, so tests can compare documents. It looks for a few common slips so the
// document has real quotes from the text to mark, and derives the bands from the text's hash.
import { createHash } from 'node:crypto';

export const EXAMINER_MODEL = 'stand-in-examiner-1';
export const MIN_WORDS_TO_ASSESS = 30;

export function countWords(text: string): number {
  const trimmed = text.trim();
  return trimmed === '' ? 0 : trimmed.split(/\s+/).length;
}

interface Slip {
  pattern: RegExp;
  type: string;
  severity: 'minor' | 'major';
  suggestion: (found: string) => string;
  explanation: string;
}

const SLIPS: readonly Slip[] = [
  { pattern: /\b(\w+) \1\b/i, type: 'grammar', severity: 'major', suggestion: (f) => f.split(' ')[0] ?? f, explanation: 'The word is repeated.' },
  { pattern: /\balot\b/i, type: 'spelling', severity: 'minor', suggestion: () => 'a lot', explanation: '"A lot" is two words.' },
  { pattern: /\bi\b/, type: 'grammar', severity: 'minor', suggestion: () => 'I', explanation: 'The pronoun "I" is always a capital letter.' },
  { pattern: /\bvery (good|bad|big|small|important)\b/i, type: 'vocabulary', severity: 'minor', suggestion: (f) => STRONGER[f.split(' ')[1]!.toLowerCase()] ?? f, explanation: 'A single precise word is stronger than "very" with a plain one.' },
  { pattern: /\b(a lot of|lots of)\b/i, type: 'style', severity: 'minor', suggestion: () => 'many', explanation: 'Academic writing prefers a more formal quantifier.' },
  { pattern: /\b(don't|can't|won't|isn't|doesn't)\b/i, type: 'style', severity: 'minor', suggestion: (f) => CONTRACTIONS[f.toLowerCase()] ?? f, explanation: 'Contractions are informal.' },
  { pattern: / ,/, type: 'punctuation', severity: 'minor', suggestion: () => ',', explanation: 'No space before a comma.' },
];

const STRONGER: Record<string, string> = { good: 'excellent', bad: 'harmful', big: 'substantial', small: 'minor', important: 'essential' };
const CONTRACTIONS: Record<string, string> = { "don't": 'do not', "can't": 'cannot', "won't": 'will not', "isn't": 'is not', "doesn't": 'does not' };

function half(value: number): number {
  return Math.round(value * 2) / 2;
}

export interface AssessmentInput {
  exam: string;
  task: string;
  text: string;
}

export function assessText(input: AssessmentInput, createdAt: string): Record<string, unknown> {
  const hash = createHash('sha256').update(`${input.task}\n${input.text}`).digest();
  const words = countWords(input.text);
  const minimum = input.task === 'task1' ? 150 : 250;
  const lengthPenalty = words < minimum ? 1 : 0;
  const base = 5 + ((hash[0] ?? 0) % 6) * 0.5 - lengthPenalty;
  const keys = [
    [input.task === 'task1' ? 'task_achievement' : 'task_response', input.task === 'task1' ? 'Task achievement' : 'Task response'],
    ['coherence_cohesion', 'Coherence & cohesion'],
    ['lexical_resource', 'Lexical resource'],
    ['grammatical_range_accuracy', 'Grammatical range & accuracy'],
  ] as const;
  const criteria = keys.map(([key, name], i) => {
    const score = Math.min(9, Math.max(1, base + (((hash[i + 1] ?? 0) % 3) - 1) * 0.5));
    return {
      key,
      name,
      score,
      max: 9,
      summary: `${name} is at band ${score.toFixed(1)}.`,
      strengths: ['The main ideas are clear.'],
      improvements: ['Develop each point with a specific example.'],
    };
  });
  const band = half(criteria.reduce((sum, c) => sum + c.score, 0) / criteria.length);
  const issues = SLIPS.flatMap((slip) => {
    const found = slip.pattern.exec(input.text);
    if (!found) return [];
    return [{ quote: found[0], type: slip.type, severity: slip.severity, suggestion: slip.suggestion(found[0]), explanation: slip.explanation }];
  });
  const firstSentence = /[^.!?]*[.!?]/.exec(input.text.trim())?.[0]?.trim();
  const rewrites = firstSentence
    ? [{ original: firstSentence, improved: `Notably, ${firstSentence.charAt(0).toLowerCase()}${firstSentence.slice(1)}`, why: 'A linking word guides the reader.' }]
    : [];
  const weakest = criteria.reduce((low, c) => (c.score < low.score ? c : low));
  return {
    exam: input.exam,
    task: input.task,
    mode: 'full',
    model: EXAMINER_MODEL,
    overall: { score: band, scale: 'ielts_band', band, level: null, label: '', summary: `An answer of ${words} words at band ${band.toFixed(1)}.` },
    criteria,
    word_count: { count: words, minimum, ok: words >= minimum },
    issues,
    rewrites,
    next_steps: ['Plan the answer before writing.', 'Check every sentence for agreement of subject and verb.'],
    band_up: band < 9 ? { target: band + 0.5, focus: weakest.name } : null,
    created_at: createdAt,
  };
}
