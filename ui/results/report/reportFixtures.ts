// A full practice test for the report's tests and benchmark: Listening and Reading with every
// answer marked, both Writing tasks assessed with criteria, corrections, a band-up note and next
// steps. The faces are read from the installed font packages.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { en } from '../../i18n/catalogues/en';
import { ru } from '../../i18n/catalogues/ru';
import { uz } from '../../i18n/catalogues/uz';
import type { Catalogue } from '../../i18n/catalogues/en';
import type { Language } from '../../i18n/preferences';
import { normaliseAssessment, type AssessmentDocument } from '../../../domain/protocol/assessment';
import { practice } from '../../library/fixtures';
import { practiceSummary } from '../../library/summary';
import type { AttemptSummary, PracticeAttempt, SectionScore } from '../../library/types';
import type {
  ListeningSection,
  ReadingSection,
  SectionContent,
  SectionKey,
} from '../../../domain/package/types';
import type { MarkedQuestion } from '../../../domain/scoring/marking';
import type { ReportEnvironment } from './build';
import { FONT_FILES, FONT_KEYS, type FontKey } from './fonts';
import { PageComposer, registerFaces } from './composer';
import PDFDocument from 'pdfkit';

const FAMILY: Readonly<Record<FontKey, string>> = {
  serif: 'fraunces',
  serifItalic: 'fraunces',
  serifBold: 'fraunces',
  sans: 'figtree',
  sansBold: 'figtree',
  cyrSans: 'onest',
  cyrSansBold: 'onest',
  cyrSerif: 'literata',
  cyrSerifBold: 'literata',
};

export function fontFile(key: FontKey): Uint8Array {
  const url = new URL(
    `../../node_modules/@fontsource/${FAMILY[key]}/files/${FONT_FILES[key]}.woff`,
    import.meta.url,
  );
  return new Uint8Array(readFileSync(fileURLToPath(url)));
}

let fonts: Record<FontKey, Uint8Array> | null = null;

export function reportFonts(): Record<FontKey, Uint8Array> {
  fonts ??= Object.fromEntries(FONT_KEYS.map((key) => [key, fontFile(key)])) as Record<
    FontKey,
    Uint8Array
  >;
  return fonts;
}

export const CATALOGUES: Readonly<Record<Language, Catalogue>> = { en, ru, uz };

export const NOW = Date.UTC(2026, 2, 14, 10, 30);

export function environment(
  lang: Language,
  overrides: Partial<ReportEnvironment> = {},
): ReportEnvironment {
  return {
    lang,
    m: CATALOGUES[lang],
    centreName: 'Registan Learning Centre',
    link: { state: 'not_connected' },
    fonts: reportFonts(),
    now: NOW,
    ...overrides,
  };
}

const OPTIONS = [
  { key: 'A', text: 'a guided tour' },
  { key: 'B', text: 'a museum visit' },
  { key: 'C', text: 'a boat trip' },
];

/** Questions 1..n: every fourth a choice among A–C, the rest gap fills; `wrong` of them missed. */
export function markedQuestions(count: number, wrong: readonly number[]): MarkedQuestion[] {
  return Array.from({ length: count }, (_, i) => {
    const number = i + 1;
    const choice = number % 4 === 1;
    const accepted = choice ? ['B'] : [`answer${number}`];
    const missed = wrong.includes(number);
    let answer = accepted[0]!;
    if (missed) answer = number % 5 === 0 ? '' : choice ? 'C' : `guess${number}`;
    return { number, answer, correct: !missed, accepted };
  });
}

function scoreOf(questions: MarkedQuestion[], band: number): SectionScore {
  const raw = questions.filter((q) => q.correct).length;
  return { raw, total: questions.length, band, questions };
}

const numbers = (count: number) => Array.from({ length: count }, (_, i) => i + 1);

function groups(count: number) {
  return [
    {
      type: 'single_choice' as const,
      options: OPTIONS,
      questions: numbers(count)
        .filter((n) => n % 4 === 1)
        .map((number) => ({ number, prompt: `Question ${number}` })),
    },
    {
      type: 'completion' as const,
      questions: numbers(count)
        .filter((n) => n % 4 !== 1)
        .map((number) => ({ number, prompt: `Question ${number}` })),
    },
  ];
}

export const LISTENING: ListeningSection = {
  parts: [
    { number: 1, title: 'Part 1', audio: 'part1.opus', instructions: '', groups: groups(40) },
  ],
};

export const READING: ReadingSection = {
  passages: [{ number: 1, title: 'Passage 1', text: 'Text.', groups: groups(40) }],
};

export const TASK1_TEXT =
  'The chart show how many people visited three museums between 2010 and 2020.\n\n' +
  'Overall, the number of visitors to the science museum rised steadily, while the art gallery ' +
  'was less popular in the end of the period.\n\nIn 2010 around 2 million peoples visited.';

export const TASK2_TEXT =
  'Some people believe that universities should focus on the skills that employers need. ' +
  'In my opinion this view is mostly correct, but it ignore the wider purpose of education.\n\n' +
  'Firstly, graduates must find work. A degree that is related with the job market gives ' +
  'students a clear advantage, and many of them choose their course for this reason.\n\n' +
  'On the other hand, universities is also places where people learn to think. Subjects like ' +
  'history or philosophy develop critical thinking, which employers value too.\n\n' +
  'In conclusion, I believe that both aims are important and universities should balance them.';

function document(task: 'task1' | 'task2', extra: Record<string, unknown>): AssessmentDocument {
  return normaliseAssessment(
    {
      exam: 'ielts_academic',
      task,
      model: 'examiner-2-1',
      overall: { score: 6, scale: 'ielts_band', band: 6, label: '', summary: 'A clear answer.' },
      word_count: { count: task === 'task1' ? 168 : 272, minimum: task === 'task1' ? 150 : 250 },
      band_up: { target: 6.5, focus: 'Check subject–verb agreement in every sentence.' },
      next_steps: [
        'Reread each sentence for subject–verb agreement.',
        'Learn the collocations of three topic words a day.',
      ],
      ...extra,
    },
    NOW,
  )!;
}

const CRITERIA = (first: string) =>
  [first, 'coherence_cohesion', 'lexical_resource', 'grammatical_range_accuracy'].map((key, i) => ({
    key,
    score: [6, 6.5, 6, 5.5][i],
    max: 9,
    summary: 'Mostly accurate, with some slips.',
    strengths: ['A clear overview.'],
    improvements: ['Vary the sentence openings.'],
  }));

export const TASK1_DOCUMENT = document('task1', {
  criteria: CRITERIA('task_achievement'),
  // Listed out of text order: the report numbers them by where they stand in the text.
  issues: [
    { quote: 'peoples', type: 'grammar', suggestion: 'people', explanation: 'Uncountable here.' },
    { quote: 'rised', type: 'spelling', suggestion: 'rose', explanation: 'Irregular past.' },
    { quote: 'The chart show', type: 'grammar', suggestion: 'The chart shows', explanation: '' },
    { quote: 'in the end of', type: 'vocabulary', suggestion: 'at the end of', explanation: '' },
  ],
});

export const TASK2_DOCUMENT = document('task2', {
  criteria: CRITERIA('task_response'),
  issues: [
    { quote: 'it ignore', type: 'grammar', suggestion: 'it ignores', explanation: 'Third person.' },
    { quote: 'related with', type: 'vocabulary', suggestion: 'related to', explanation: '' },
    { quote: 'universities is', type: 'grammar', suggestion: 'universities are' },
    { quote: 'not in the text', type: 'style', suggestion: 'anything' },
  ],
});

export const LISTENING_QUESTIONS = markedQuestions(40, [3, 5, 9, 14, 20, 22, 27, 31, 35, 38]);
export const READING_QUESTIONS = markedQuestions(40, [2, 5, 6, 10, 13, 17, 21, 25, 29, 33, 37, 40]);

export function fullAttempt(overrides: Partial<PracticeAttempt> = {}): PracticeAttempt {
  return practice({
    status: 'submitted',
    scores: {
      listening: scoreOf(LISTENING_QUESTIONS, 7),
      reading: scoreOf(READING_QUESTIONS, 6.5),
    },
    writing: {
      task1: {
        words: 168,
        prompt: 'You should spend about 20 minutes on this task.\n\nThe chart shows museum visits.',
        text: TASK1_TEXT,
        status: 'done',
        band: 6,
        result: TASK1_DOCUMENT,
      },
      task2: {
        words: 272,
        prompt: 'Universities should teach the skills employers need. Do you agree?',
        text: TASK2_TEXT,
        status: 'done',
        band: 6,
        result: TASK2_DOCUMENT,
      },
    },
    ...overrides,
  });
}

export function fullSummary(overrides: Partial<PracticeAttempt> = {}): AttemptSummary {
  return practiceSummary(fullAttempt(overrides));
}

export function contentOf(section: SectionKey): SectionContent | null {
  if (section === 'listening') return LISTENING;
  if (section === 'reading') return READING;
  return null;
}

/** The real faces' glyph test and measure, as the report uses them. */
export function faceTools(): Pick<PageComposer, 'has' | 'measure'> {
  const doc = new PDFDocument({
    font: null,
    size: 'A4',
    margin: 0,
    lang: 'en',
    info: {},
    autoFirstPage: false,
    bufferPages: false,
  });
  return new PageComposer(doc, registerFaces(doc, reportFonts()));
}
