// Spelling against the British English Hunspell dictionary. IELTS accepts American spelling when it
// is used consistently, so a word the dictionary knows only in its British form is not an error.
import dictionary from 'dictionary-en-gb';
import nspell from 'nspell';
import type { WordSpan } from './structure';

// Loaded once: building the speller takes a few hundred milliseconds, checking a word microseconds.
let speller: ReturnType<typeof nspell> | null = null;
function spell(): ReturnType<typeof nspell> {
  // The dictionary package reads its files as Buffers; its types only promise Uint8Array.
  speller ??= nspell({ aff: Buffer.from(dictionary.aff), dic: Buffer.from(dictionary.dic) });
  return speller;
}

// Suggestions are the slow part of a spelling check; a text full of unknown words gets its first
// few marked, which is all a candidate can act on anyway.
const MAX_MISSPELLINGS = 25;

const BRITISH_FORMS: readonly [RegExp, string][] = [
  [/or(s?)$/, 'our$1'],
  [/iz(e|es|ed|ing|ation|ations)$/, 'is$1'],
  [/yz(e|es|ed|ing)$/, 'ys$1'],
  [/er(s?)$/, 're$1'],
  [/og(s?)$/, 'ogue$1'],
  [/eled$/, 'elled'],
  [/eling$/, 'elling'],
  [/ense$/, 'ence'],
];

function known(word: string): boolean {
  const s = spell();
  if (s.correct(word)) return true;
  const lower = word.toLowerCase();
  if (lower !== word && s.correct(lower)) return true;
  return BRITISH_FORMS.some(([from, to]) => from.test(lower) && s.correct(lower.replace(from, to)));
}

function checkable(word: WordSpan): boolean {
  const w = word.text;
  if (!/^[A-Za-z][A-Za-z'’-]*$/.test(w)) return false; // numbers, other scripts, symbols
  if (w.length < 2) return false;
  if (/^[A-Z]{2,}s?$/.test(w)) return false; // acronyms
  // A capital inside a sentence is most likely a name the dictionary cannot know.
  if (!word.initial && /^[A-Z]/.test(w)) return false;
  return true;
}

export interface Misspelling {
  word: WordSpan;
  suggestion: string;
}

function closer(word: string, candidates: string[]): string {
  // Prefer a suggestion with the same first letter: candidates rarely misspell the first letter.
  const lower = word.toLowerCase();
  const same = candidates.find((c) => c.toLowerCase()[0] === lower[0]);
  return same ?? candidates[0] ?? '';
}

function matchCase(model: string, word: string): string {
  if (word === '') return word;
  if (/^[A-Z]/.test(model)) return word.charAt(0).toUpperCase() + word.slice(1);
  return word;
}

export function misspellings(words: readonly WordSpan[]): Misspelling[] {
  const found: Misspelling[] = [];
  const suggestions = new Map<string, string>();
  for (const word of words) {
    if (found.length >= MAX_MISSPELLINGS) break;
    if (!checkable(word)) continue;
    const bare = word.text.replace(/’/g, "'");
    if (known(bare)) continue;
    const key = bare.toLowerCase();
    let suggestion = suggestions.get(key);
    if (suggestion === undefined) {
      suggestion = closer(key, spell().suggest(key));
      suggestions.set(key, suggestion);
    }
    found.push({ word, suggestion: matchCase(word.text, suggestion) });
  }
  return found;
}
