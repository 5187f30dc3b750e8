// Everything the examiner marks in a text, as findings with offsets into the text. The retext
// plugins find repeated words, wrong indefinite articles, wordy phrases and the passive voice; the
// dictionary finds misspellings; the rest are the slips IELTS examiners see most in learners' essays.
import retextIndefiniteArticle from 'retext-indefinite-article';
import retextPassive from 'retext-passive';
import retextRepeatedWords from 'retext-repeated-words';
import retextSimplify from 'retext-simplify';
import { VFile } from 'vfile';
import { unified } from 'unified';
import retextEnglish from 'retext-english';
import type { Root } from 'nlcst';
import { LINKERS } from './linkers';
import { misspellings } from './spelling';
import type { EssayShape, SentenceSpan } from './structure';

export type IssueType =
  'grammar' | 'vocabulary' | 'spelling' | 'punctuation' | 'style' | 'coherence' | 'task';

export type Rule =
  | 'spelling'
  | 'article'
  | 'repeated'
  | 'wordy'
  | 'lower_i'
  | 'sentence_capital'
  | 'space_before'
  | 'space_after'
  | 'contraction'
  | 'possessive_its'
  | 'informal'
  | 'very'
  | 'agreement'
  | 'double_comparative'
  | 'long_sentence'
  | 'starts_with_conjunction'
  | 'single_paragraph'
  | 'under_length'
  | 'no_position'
  | 'no_conclusion'
  | 'no_overview'
  | 'not_english';

export interface Finding {
  start: number;
  end: number;
  type: IssueType;
  severity: 'minor' | 'major';
  /** English replacement for the quoted text; empty when there is none to offer. */
  suggestion: string;
  rule: Rule;
  /** English words for the explanation (the quote, the expected form, counts). */
  params: Record<string, string | number>;
}

const plugins = unified()
  .use(retextEnglish)
  .use(retextRepeatedWords)
  .use(retextIndefiniteArticle)
  .use(retextSimplify)
  .use(retextPassive);

export interface PluginResult {
  findings: Finding[];
  passives: number;
}

function wordAfter(text: string, end: number): number {
  const m = /^\s+[A-Za-z0-9'’-]+/.exec(text.slice(end, end + 60));
  return m ? end + m[0].length : end;
}

export function pluginFindings(shape: EssayShape): PluginResult {
  const file = new VFile(shape.text);
  plugins.runSync(structuredClone(shape.tree) as Root, file);
  const findings: Finding[] = [];
  let passives = 0;
  for (const message of file.messages) {
    const place = message.place;
    const start = place && 'start' in place ? place.start.offset : undefined;
    const end = place && 'end' in place ? place.end.offset : undefined;
    if (start === undefined || end === undefined || end <= start) continue;
    const actual = shape.text.slice(start, end);
    const expected = (message.expected ?? [])[0] ?? '';
    switch (message.source) {
      case 'retext-passive':
        // The passive is a strength in academic writing; it only counts towards range.
        passives += 1;
        break;
      case 'retext-repeated-words':
        findings.push({
          start,
          end,
          type: 'grammar',
          severity: 'minor',
          suggestion: expected,
          rule: 'repeated',
          params: { word: expected },
        });
        break;
      case 'retext-indefinite-article': {
        // Quote the article with its noun, so the candidate sees which word decides a or an.
        const to = wordAfter(shape.text, end);
        const quote = shape.text.slice(start, to);
        findings.push({
          start,
          end: to,
          type: 'grammar',
          severity: 'minor',
          suggestion: expected + quote.slice(actual.length),
          rule: 'article',
          params: { actual, expected, next: quote.slice(actual.length).trim() },
        });
        break;
      }
      case 'retext-simplify':
        // Single formal words (however, additional) are lexical resource in IELTS, not faults;
        // only padded phrases like "in order to" or "due to the fact that" are marked.
        if (!/\s/.test(actual) || expected === '' || LINKERS.includes(actual.toLowerCase())) break;
        findings.push({
          start,
          end,
          type: 'style',
          severity: 'minor',
          suggestion: matchInitial(actual, expected),
          rule: 'wordy',
          params: { actual, expected },
        });
        break;
    }
  }
  return { findings, passives };
}

function matchInitial(model: string, word: string): string {
  return /^[A-Z]/.test(model) ? word.charAt(0).toUpperCase() + word.slice(1) : word;
}

export function spellingFindings(shape: EssayShape): Finding[] {
  return misspellings(shape.words).map(({ word, suggestion }) => ({
    start: word.start,
    end: word.end,
    type: 'spelling' as const,
    severity: 'minor' as const,
    suggestion,
    rule: 'spelling' as const,
    params: { actual: word.text, expected: suggestion },
  }));
}

interface Pattern {
  re: RegExp;
  type: IssueType;
  severity: 'minor' | 'major';
  rule: Rule;
  fix: (m: RegExpExecArray) => string;
}

const CONTRACTIONS: Record<string, string> = {
  "don't": 'do not',
  "doesn't": 'does not',
  "didn't": 'did not',
  "can't": 'cannot',
  "won't": 'will not',
  "isn't": 'is not',
  "aren't": 'are not',
  "wasn't": 'was not',
  "weren't": 'were not',
  "it's": 'it is',
  "shouldn't": 'should not',
  "couldn't": 'could not',
  "wouldn't": 'would not',
  "haven't": 'have not',
  "hasn't": 'has not',
  "they're": 'they are',
  "we're": 'we are',
  "i'm": 'I am',
  "let's": 'let us',
};

// Informal words and their usual academic counterparts.
const INFORMAL: Record<string, string> = {
  kids: 'children',
  stuff: 'things',
  gonna: 'going to',
  wanna: 'want to',
  guys: 'people',
  'a lot of': 'a great deal of',
  'lots of': 'many',
  okay: 'acceptable',
  cool: 'impressive',
  awesome: 'remarkable',
  totally: 'entirely',
  'pretty much': 'largely',
};

const VERY: Record<string, string> = {
  good: 'excellent',
  bad: 'harmful',
  big: 'substantial',
  small: 'minor',
  important: 'crucial',
  happy: 'delighted',
  difficult: 'challenging',
  hard: 'demanding',
  many: 'numerous',
  old: 'ancient',
  fast: 'rapid',
  clear: 'evident',
  interesting: 'fascinating',
  different: 'distinct',
  high: 'considerable',
  low: 'minimal',
  expensive: 'costly',
};

const AGREEMENT: Record<string, string> = {
  'he have': 'he has',
  'she have': 'she has',
  'it have': 'it has',
  'he do': 'he does',
  'she do': 'she does',
  'it do': 'it does',
  "he don't": "he doesn't",
  "she don't": "she doesn't",
  "it don't": "it doesn't",
  'he go': 'he goes',
  'she go': 'she goes',
  'it go': 'it goes',
  'he are': 'he is',
  'she are': 'she is',
  'it are': 'it is',
  'he were': 'he was',
  'she were': 'she was',
  'it were': 'it was',
  'they is': 'they are',
  'they was': 'they were',
  'they has': 'they have',
  'they does': 'they do',
  'we is': 'we are',
  'we was': 'we were',
  'we has': 'we have',
  'you was': 'you were',
  'you is': 'you are',
  'people is': 'people are',
  'people was': 'people were',
  'people has': 'people have',
  'people does': 'people do',
  'children is': 'children are',
  'children has': 'children have',
  'there is many': 'there are many',
  'there was many': 'there were many',
};

function keyed(table: Record<string, string>): string {
  return Object.keys(table)
    .sort((a, b) => b.length - a.length)
    .map((k) => k.replace(/[.*+?^${}()|[\]\\']/g, (c) => (c === "'" ? "['’]" : `\\${c}`)))
    .join('|');
}

function sameCase(model: string, replacement: string): string {
  return /^[A-Z]/.test(model)
    ? replacement.charAt(0).toUpperCase() + replacement.slice(1)
    : replacement;
}

function lookup(table: Record<string, string>, found: string): string {
  return sameCase(found, table[found.toLowerCase().replace(/’/g, "'")] ?? found);
}

const PATTERNS: readonly Pattern[] = [
  {
    re: /(?<![\w'’.])i(?![\w'’]|\.e)/g,
    type: 'grammar',
    severity: 'minor',
    rule: 'lower_i',
    fix: () => 'I',
  },
  {
    re: /[A-Za-z]+ +[,.;:!?](?![.\d])/g,
    type: 'punctuation',
    severity: 'minor',
    rule: 'space_before',
    fix: (m) => m[0].replace(/ +/, ''),
  },
  {
    re: /[A-Za-z]+[,;](?=[A-Za-z])[A-Za-z]+/g,
    type: 'punctuation',
    severity: 'minor',
    rule: 'space_after',
    fix: (m) => m[0].replace(/([,;])/, '$1 '),
  },
  // "It's" before a plural noun is the possessive "its" written wrongly, not a contraction.
  {
    re: /\b(it['’]s) ((?!(?:is|was|has|this|thus|always|perhaps|less|unless)\b)[a-z]+[^su\W]s)\b/gi,
    type: 'grammar',
    severity: 'minor',
    rule: 'possessive_its',
    fix: (m) => `${sameCase(m[1]!, 'its')} ${m[2]}`,
  },
  // The parser does not start a sentence at a lower-case word, so this slip is found in the text.
  {
    re: /(?<=\b(?!(?:etc|vs|approx)[.])[A-Za-z0-9]{2,}[.!?] +)[a-z][a-z'’]*/g,
    type: 'punctuation',
    severity: 'minor',
    rule: 'sentence_capital',
    fix: (m) => m[0].charAt(0).toUpperCase() + m[0].slice(1),
  },
  {
    re: new RegExp(`\\b(?:${keyed(CONTRACTIONS)})(?![\\w'’])`, 'gi'),
    type: 'style',
    severity: 'minor',
    rule: 'contraction',
    fix: (m) => lookup(CONTRACTIONS, m[0]),
  },
  {
    re: new RegExp(`\\b(?:${keyed(INFORMAL)})\\b`, 'gi'),
    type: 'vocabulary',
    severity: 'minor',
    rule: 'informal',
    fix: (m) => lookup(INFORMAL, m[0]),
  },
  {
    re: new RegExp(`\\bvery (?:${keyed(VERY)})\\b`, 'gi'),
    type: 'vocabulary',
    severity: 'minor',
    rule: 'very',
    fix: (m) => sameCase(m[0], VERY[m[0].toLowerCase().slice(5)] ?? m[0]),
  },
  {
    re: new RegExp(`\\b(?:${keyed(AGREEMENT)})\\b`, 'gi'),
    type: 'grammar',
    severity: 'major',
    rule: 'agreement',
    fix: (m) => lookup(AGREEMENT, m[0]),
  },
  {
    re: /\bmore (better|worse|bigger|smaller|easier|harder|faster|higher|lower|cheaper|larger)\b/gi,
    type: 'grammar',
    severity: 'minor',
    rule: 'double_comparative',
    fix: (m) => sameCase(m[0], m[1]!),
  },
];

export function patternFindings(text: string): Finding[] {
  const findings: Finding[] = [];
  for (const p of PATTERNS) {
    p.re.lastIndex = 0;
    for (let m = p.re.exec(text); m; m = p.re.exec(text)) {
      if (m[0] === '') {
        p.re.lastIndex += 1;
        continue;
      }
      findings.push({
        start: m.index,
        end: m.index + m[0].length,
        type: p.type,
        severity: p.severity,
        suggestion: p.fix(m),
        rule: p.rule,
        params: { actual: m[0] },
      });
    }
  }
  return findings;
}

const LONG_SENTENCE_WORDS = 40;

function splitLong(sentence: SentenceSpan): string {
  const text = sentence.text;
  const joins = [...text.matchAll(/,? (and|but|which|because|so) /g)];
  const middle = text.length / 2;
  let best: RegExpMatchArray | undefined;
  for (const j of joins)
    if (!best || Math.abs(j.index! - middle) < Math.abs(best.index! - middle)) best = j;
  if (!best || best.index === undefined) return '';
  const head = text.slice(0, best.index).replace(/[,;]$/, '');
  const word = best[1]!;
  const tail = text.slice(best.index + best[0].length);
  const linker =
    word === 'and'
      ? 'In addition, '
      : word === 'but'
        ? 'However, '
        : word === 'because'
          ? 'This is because '
          : word === 'so'
            ? 'As a result, '
            : 'This ';
  return `${head}. ${linker}${tail}`;
}

export function sentenceFindings(shape: EssayShape): Finding[] {
  const findings: Finding[] = [];
  for (const sentence of shape.sentences) {
    const first = sentence.words[0];
    if (!first) continue;
    if (/^[a-z]/.test(first.text) && first.start === sentence.start) {
      findings.push({
        start: first.start,
        end: first.end,
        type: 'punctuation',
        severity: 'minor',
        suggestion: first.text.charAt(0).toUpperCase() + first.text.slice(1),
        rule: 'sentence_capital',
        params: { actual: first.text },
      });
    }
    if (/^(And|But|So|Because)$/.test(first.text) && first.start === sentence.start) {
      const better =
        first.text === 'And'
          ? 'Moreover,'
          : first.text === 'But'
            ? 'However,'
            : first.text === 'So'
              ? 'Therefore,'
              : 'This is because';
      findings.push({
        start: first.start,
        end: first.end,
        type: 'style',
        severity: 'minor',
        suggestion: better,
        rule: 'starts_with_conjunction',
        params: { actual: first.text },
      });
    }
    if (sentence.words.length > LONG_SENTENCE_WORDS) {
      findings.push({
        start: sentence.start,
        end: sentence.end,
        type: 'coherence',
        severity: 'minor',
        suggestion: splitLong(sentence),
        rule: 'long_sentence',
        params: { count: sentence.words.length },
      });
    }
  }
  return findings;
}
