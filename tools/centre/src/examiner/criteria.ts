// Band estimates for the four criteria from the measured features. The weights follow the public
// band descriptors: length, position and paragraphing for the task; linking and paragraphs for
// coherence; range and spelling for vocabulary; sentence variety and error density for grammar.
import { overallBand as meanBand, roundBand } from '../../../../domain/scoring/bands';
import type { Features } from './features';

export type CriterionKey =
  | 'task_achievement'
  | 'task_response'
  | 'coherence_cohesion'
  | 'lexical_resource'
  | 'grammatical_range_accuracy';

/** What the examiner says about a criterion: points it found, named by key for the texts module. */
export type Point =
  | 'length_ok'
  | 'length_short'
  | 'position'
  | 'no_position'
  | 'conclusion'
  | 'no_conclusion'
  | 'overview'
  | 'no_overview'
  | 'figures'
  | 'no_figures'
  | 'paragraphs_ok'
  | 'one_paragraph'
  | 'linkers_many'
  | 'linkers_few'
  | 'linker_overused'
  | 'range_wide'
  | 'range_narrow'
  | 'long_words'
  | 'spelling_clean'
  | 'spelling_errors'
  | 'informal'
  | 'complex_many'
  | 'complex_few'
  | 'passive'
  | 'grammar_clean'
  | 'grammar_errors'
  | 'sentences_long'
  | 'sentences_short'
  | 'not_english';

export interface CriterionEstimate {
  key: CriterionKey;
  name: string;
  score: number;
  strengths: Point[];
  improvements: Point[];
}

const NAMES: Record<CriterionKey, string> = {
  task_achievement: 'Task achievement',
  task_response: 'Task response',
  coherence_cohesion: 'Coherence & cohesion',
  lexical_resource: 'Lexical resource',
  grammatical_range_accuracy: 'Grammatical range & accuracy',
};

// The examiner never gives a band below 1 or above 9.
function withinScale(value: number): number {
  return Math.min(9, Math.max(1, value));
}

/** A criterion's estimate as a band, rounded to the half band like every other band. */
export function band(value: number): number {
  return withinScale(roundBand(value));
}

function per100(n: number, words: number): number {
  return words === 0 ? 0 : (n * 100) / words;
}

function task(f: Features): CriterionEstimate {
  const key = f.task === 'task1' ? 'task_achievement' : 'task_response';
  const s: Point[] = [];
  const i: Point[] = [];
  let score = 7;
  const ratio = f.minimum === 0 ? 1 : f.words / f.minimum;
  if (ratio >= 1) s.push('length_ok');
  else {
    i.push('length_short');
    score -= ratio < 0.6 ? 2.5 : ratio < 0.85 ? 1.5 : 1;
  }
  if (f.task === 'task2') {
    if (f.hasPosition) s.push('position');
    else {
      i.push('no_position');
      score -= 1;
    }
    if (f.hasConclusion) s.push('conclusion');
    else {
      i.push('no_conclusion');
      score -= 0.5;
    }
    if (f.paragraphs >= 4 && ratio >= 1.05) score += 0.5;
  } else {
    if (f.hasOverview) s.push('overview');
    else {
      i.push('no_overview');
      score -= 1;
    }
    if (f.hasFigures) s.push('figures');
    else {
      i.push('no_figures');
      score -= 0.5;
    }
    if (f.paragraphs >= 3 && ratio >= 1.05) score += 0.5;
  }
  if (f.paragraphs <= 1) score -= 1;
  return { key, name: NAMES[key], score: band(score), strengths: s, improvements: i };
}

function coherence(f: Features): CriterionEstimate {
  const s: Point[] = [];
  const i: Point[] = [];
  let score = 5.5;
  const n = f.linkers.length;
  if (n >= 8) score += 1.5;
  else if (n >= 5) score += 1;
  else if (n >= 3) score += 0.5;
  else score -= n === 0 ? 1.5 : 0.5;
  if (n >= 5) s.push('linkers_many');
  else i.push('linkers_few');
  if (f.overusedLinker) {
    i.push('linker_overused');
    score -= 0.5;
  }
  const wanted = f.task === 'task1' ? 3 : 4;
  if (f.paragraphs >= wanted) {
    s.push('paragraphs_ok');
    score += 0.5;
  } else if (f.paragraphs <= 1) {
    i.push('one_paragraph');
    score -= 1.5;
  }
  score -= Math.min(1.5, f.counts.coherence * 0.5);
  return {
    key: 'coherence_cohesion',
    name: NAMES.coherence_cohesion,
    score: band(score),
    strengths: s,
    improvements: i,
  };
}

function lexis(f: Features): CriterionEstimate {
  const s: Point[] = [];
  const i: Point[] = [];
  let score = 5;
  if (f.typeTokenRatio >= 0.6) {
    s.push('range_wide');
    score += 1;
  } else if (f.typeTokenRatio >= 0.5) score += 0.5;
  else if (f.typeTokenRatio < 0.4) {
    i.push('range_narrow');
    score -= 0.5;
  }
  if (f.longWordShare >= 0.25) {
    s.push('long_words');
    score += 1;
  } else if (f.longWordShare >= 0.18) score += 0.5;
  else if (f.longWordShare < 0.1) score -= 0.5;
  const d = per100(f.counts.spelling, f.words);
  if (f.counts.spelling === 0) {
    s.push('spelling_clean');
    score += 0.5;
  } else {
    i.push('spelling_errors');
    score -= d > 6 ? 2.5 : d > 3 ? 1.5 : d > 1 ? 0.5 : 0;
  }
  if (f.counts.vocabulary > 0) {
    i.push('informal');
    score -= Math.min(1, f.counts.vocabulary * 0.25);
  }
  return {
    key: 'lexical_resource',
    name: NAMES.lexical_resource,
    score: band(score),
    strengths: s,
    improvements: i,
  };
}

function grammar(f: Features): CriterionEstimate {
  const s: Point[] = [];
  const i: Point[] = [];
  let score = 5;
  if (f.complexShare >= 0.5) {
    s.push('complex_many');
    score += 1;
  } else if (f.complexShare >= 0.3) score += 0.5;
  else if (f.complexShare < 0.15) {
    i.push('complex_few');
    score -= 0.5;
  }
  if (f.passives > 0) {
    s.push('passive');
    score += 0.5;
  }
  if (f.averageSentence > 35) {
    i.push('sentences_long');
    score -= 0.5;
  } else if (f.averageSentence > 0 && f.averageSentence < 8) {
    i.push('sentences_short');
    score -= 1;
  } else if (f.averageSentence >= 12) score += 0.5;
  const errors = f.counts.grammar + f.counts.punctuation;
  const d = per100(errors, f.words);
  if (errors === 0) {
    s.push('grammar_clean');
    score += 1;
  } else {
    i.push('grammar_errors');
    score -= d > 7 ? 2.5 : d > 4 ? 1.5 : d > 2.5 ? 1 : d > 1 ? 0.5 : 0;
  }
  return {
    key: 'grammatical_range_accuracy',
    name: NAMES.grammatical_range_accuracy,
    score: band(score),
    strengths: s,
    improvements: i,
  };
}

export function estimate(f: Features): CriterionEstimate[] {
  const all = [task(f), coherence(f), lexis(f), grammar(f)];
  if (!f.english) {
    // A text that is not in English cannot be rated on any criterion.
    return all.map((c) => ({ ...c, score: 1, strengths: [], improvements: ['not_english'] }));
  }
  // Very short answers cannot show range: no criterion rises above what their length allows.
  const cap = f.words < 50 ? 3 : f.words < 100 ? 4.5 : 9;
  return all.map((c) => ({ ...c, score: Math.min(c.score, cap) }));
}

/** The rounded mean of the criteria's bands. */
export function overallBand(criteria: readonly CriterionEstimate[]): number {
  return withinScale(meanBand(criteria.map((c) => c.score)) ?? 1);
}
