// Marking of a Listening or Reading section on this computer: a pure function of the answer key
// and the stored answers, with no state, no clock and no failure path.
import { verdictNormalForm } from '../package/answerKey';
import { type AnswerKeyEntry } from '../package/types';

export interface MarkedQuestion {
  number: number;
  /** The stored answer exactly as entered; null when there is no string for the number. */
  answer: string | null;
  correct: boolean;
  /** A copy of the key's alternatives, for display. */
  accepted: string[];
}

export interface MarkingResult {
  raw: number;
  total: number;
  questions: MarkedQuestion[];
}

/** Stored answers keyed by the question number written in decimal. */
export type AnswerMap = Readonly<Record<string, unknown>>;

/**
 * The completion normal form: typographic quotes, dashes and no-break spaces made plain, white
 * space collapsed, lower case, ß as ss, and trailing sentence punctuation dropped. Hyphens,
 * inner punctuation and figures are kept as they are; the key lists equivalent forms itself.
 */
export function normaliseAnswer(text: string): string {
  return text
    .replace(/[\u2018\u2019`]/g, "'")
    .replace(/[\u2013\u2014]/g, '-')
    .replace(/\u00a0/g, ' ')
    .split(/\s+/u)
    .filter((piece) => piece !== '')
    .join(' ')
    .toLowerCase()
    .replace(/ß/g, 'ss')
    .replace(/[\s.,;:!?]+$/u, '')
    .trim();
}

// From an opening parenthesis to the next closing one; parentheses do not nest.
const OPTIONAL_PART = /\(([^)]*)\)/g;

/** The normal forms one key alternative accepts: optional words in parentheses both ways. */
export function acceptedForms(alternative: string): Set<string> {
  const texts = alternative.includes('(')
    ? [alternative.replace(OPTIONAL_PART, '$1'), alternative.replace(OPTIONAL_PART, '')]
    : [alternative];
  const forms = new Set<string>();
  for (const text of texts) {
    const form = normaliseAnswer(text);
    if (form !== '') forms.add(form);
  }
  return forms;
}

function completionCorrect(entry: AnswerKeyEntry, value: string): boolean {
  const form = normaliseAnswer(value);
  if (entry.wordLimit !== undefined && form.split(' ').length > entry.wordLimit) return false;
  return entry.accepted.some((alternative) => acceptedForms(alternative).has(form));
}

function singleVerdict(entry: AnswerKeyEntry, value: unknown): boolean {
  if (typeof value !== 'string' || value.trim() === '') return false;
  switch (entry.kind) {
    case 'letter': {
      const letter = value.trim().toUpperCase();
      return entry.accepted.some((key) => key.toUpperCase() === letter);
    }
    case 'verdict':
      return entry.accepted.includes(verdictNormalForm(value));
    default:
      return completionCorrect(entry, value);
  }
}

/** Marks every key entry against the answers; `total` counts the key, not the answers given. */
export function markSection(key: readonly AnswerKeyEntry[], answers: AnswerMap): MarkingResult {
  const entries = [...key].sort((a, b) => a.number - b.number);
  // Each letter of a multiple-choice question earns a mark once, whichever number holds it.
  const credited = new Map<string, Set<string>>();
  const questions: MarkedQuestion[] = [];
  let raw = 0;
  for (const entry of entries) {
    const value: unknown = Object.hasOwn(answers, String(entry.number))
      ? answers[String(entry.number)]
      : undefined;
    let correct: boolean;
    if (entry.kind === 'letters') {
      const question = entry.groupNumbers.join(',');
      let letters = credited.get(question);
      if (letters === undefined) {
        letters = new Set();
        credited.set(question, letters);
      }
      const letter = typeof value === 'string' ? value.trim().toUpperCase() : '';
      correct = letter !== '' && entry.accepted.includes(letter) && !letters.has(letter);
      if (correct) letters.add(letter);
    } else {
      correct = singleVerdict(entry, value);
    }
    if (correct) raw += 1;
    questions.push({
      number: entry.number,
      answer: typeof value === 'string' ? value : null,
      correct,
      accepted: [...entry.accepted],
    });
  }
  return { raw, total: entries.length, questions };
}
