import { readFileSync } from 'node:fs';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { normaliseAssessment } from '../../domain/protocol/assessment';
import { assessText, EXAMINER_MODEL } from './src/examiner';
import { band, overallBand, type CriterionEstimate } from './src/examiner/criteria';
import { dataOf, startTestCentre, type TestCentre } from './test-support';

const AT = '2026-03-01T09:00:00.000Z';
const fixture = (name: string) =>
  readFileSync(new URL(`./fixtures/${name}`, import.meta.url), 'utf8').trim();

interface Issue {
  quote: string;
  type: string;
  severity: string;
  suggestion: string;
  explanation: string;
}
interface Doc {
  model: string;
  overall: { band: number; summary: string };
  criteria: {
    key: string;
    score: number;
    summary: string;
    strengths: string[];
    improvements: string[];
  }[];
  issues: Issue[];
  rewrites: { original: string; improved: string; why: string }[];
  next_steps: string[];
  band_up: { target: number; focus: string } | null;
  word_count: { count: number; minimum: number; ok: boolean };
}

function assess(text: string, task = 'task2', feedback_language = 'en'): Doc {
  return assessText(
    { exam: 'ielts_academic', task, text, feedback_language },
    AT,
  ) as unknown as Doc;
}

// The examiner's bands, written out: a quarter rounds up to the half band, three quarters up to the
// whole band, and a criterion or overall band never leaves 1 to 9.
describe("the examiner's rounding", () => {
  test.each([
    [6, 6],
    [6.1, 6],
    [6.24, 6],
    [6.25, 6.5],
    [6.49, 6.5],
    [6.74, 6.5],
    [6.75, 7],
    [6.9, 7],
    [1.24, 1],
    [1.25, 1.5],
    [8.75, 9],
    [9.6, 9],
    [0.5, 1],
    [0, 1],
    [-2, 1],
  ])('a criterion estimate of %d is band %d', (value, expected) => {
    expect(band(value)).toBe(expected);
  });

  const criteria = (...scores: number[]) => scores.map((score) => ({ score }) as CriterionEstimate);
  test.each([
    [[6, 6, 6, 6.5], 6], // 6.125
    [[6, 6, 6.5, 6.5], 6.5], // 6.25
    [[6, 6.5, 6.5, 6.5], 6.5], // 6.375
    [[6.5, 6.5, 6.5, 7], 6.5], // 6.625
    [[6.5, 6.5, 7, 7], 7], // 6.75
    [[6.5, 7, 7, 7], 7], // 6.875
    [[1, 1, 1, 1.5], 1], // 1.125
    [[8.5, 9, 9, 9], 9], // 8.875
    [[], 1],
  ])('criteria %j give overall band %d', (scores, expected) => {
    expect(overallBand(criteria(...scores))).toBe(expected);
  });
});

const FIXTURES = [
  ['errors-task2.txt', 'task2'],
  ['good-task2.txt', 'task2'],
  ['short-task1.txt', 'task1'],
] as const;

const words = (n: number) =>
  Array.from(
    { length: n },
    (_, i) => ['students', 'recieve', 'a', 'apple', 'the', 'the', 'goverment'][i % 7],
  ).join(' ');
const HOSTILE: [string, string][] = [
  ['empty', ''],
  ['one word', 'Education'],
  ['only punctuation', '.,;!? ... --- !!!'],
  ['5000 words', `${words(5000)}.`],
  [
    'Cyrillic',
    'Образование должно быть бесплатным для всех студентов, потому что это помогает обществу.',
  ],
  [
    'repeated words',
    'the the the the the the the the the the very very very good good good, , , i i i.',
  ],
  [
    'mixed scripts',
    'I think образование is very good ,and an university recieve kids stuff.\n\n\nThey was happy.',
  ],
];

describe('reference examiner', () => {
  test.each(FIXTURES)('%s: the same request twice gives byte-identical documents', (name, task) => {
    const text = fixture(name);
    const first = JSON.stringify(
      assessText({ exam: 'ielts_academic', task, text, feedback_language: 'uz' }, AT),
    );
    const second = JSON.stringify(
      assessText({ exam: 'ielts_academic', task, text, feedback_language: 'uz' }, AT),
    );
    expect(second).toBe(first);
  });

  test.each([
    ...FIXTURES.map(([name, task]) => [name, fixture(name), task] as const),
    ...HOSTILE.map(([name, text]) => [name, text, 'task2'] as const),
  ])(
    '%s: every quote is a non-empty passage of the text and every rewrite starts from a real sentence',
    (_name, text, task) => {
      const doc = assess(text, task);
      for (const issue of doc.issues) {
        expect(issue.quote.trim()).not.toBe('');
        expect(text.includes(issue.quote), issue.quote).toBe(true);
        expect([
          'grammar',
          'vocabulary',
          'spelling',
          'punctuation',
          'style',
          'coherence',
          'task',
        ]).toContain(issue.type);
        expect(['minor', 'major']).toContain(issue.severity);
        expect(issue.explanation).not.toBe('');
      }
      for (const rewrite of doc.rewrites) {
        expect(text.includes(rewrite.original)).toBe(true);
        expect(rewrite.improved).not.toBe(rewrite.original);
      }
      expect(doc.criteria.map((c) => c.key)).toEqual([
        task === 'task1' ? 'task_achievement' : 'task_response',
        'coherence_cohesion',
        'lexical_resource',
        'grammatical_range_accuracy',
      ]);
      for (const c of doc.criteria) expect(c.score).toBeGreaterThanOrEqual(1);
    },
  );

  test('known misspellings and article errors are marked with their corrections', () => {
    const doc = assess(fixture('errors-task2.txt'));
    const found = (quote: string) => doc.issues.find((i) => i.quote === quote);
    expect(found('a apple')).toMatchObject({ type: 'grammar', suggestion: 'an apple' });
    expect(found('an university')).toMatchObject({ type: 'grammar', suggestion: 'a university' });
    expect(found('recieve')).toMatchObject({ type: 'spelling', suggestion: 'receive' });
    expect(found('goverment')).toMatchObject({ type: 'spelling', suggestion: 'government' });
    expect(found('He have')).toMatchObject({
      type: 'grammar',
      severity: 'major',
      suggestion: 'He has',
    });
    // 180 words for Task 2 is short: the task criterion says so and the word count is not ok.
    expect(doc.word_count).toEqual({ count: 180, minimum: 250, ok: false });
    expect(doc.issues.some((i) => i.type === 'task')).toBe(true);
    const rewrite = doc.rewrites.find((r) => r.original.includes('goverment'));
    expect(rewrite?.improved).toContain('the government must pay');
  });

  test('a clean essay scores above one full of slips, and both are estimates from the model', () => {
    const good = assess(fixture('good-task2.txt'));
    const weak = assess(fixture('short-task1.txt'), 'task1');
    expect(good.overall.band).toBeGreaterThan(weak.overall.band);
    expect(good.model).toBe(EXAMINER_MODEL);
    expect(EXAMINER_MODEL).toBe('reference-examiner-1');
    expect(good.overall.summary).toMatch(/estimate/);
    expect(good.issues.filter((i) => i.type === 'spelling')).toEqual([]);
  });

  test('American spelling used consistently is not marked; proper nouns inside sentences are not either', () => {
    const doc = assess(
      'Many people realize that the color of a city matters. The center of Tashkent is beautiful.',
    );
    expect(doc.issues.filter((i) => i.type === 'spelling')).toEqual([]);
  });

  test('a text that is not in English gets a task issue and band 1', () => {
    const doc = assess(HOSTILE[4]![1]);
    expect(doc.overall.band).toBe(1);
    expect(doc.issues[0]?.type).toBe('task');
  });

  test.each(FIXTURES)("%s passes through the application's normalisation whole", (name, task) => {
    const raw = assess(fixture(name), task);
    const doc = normaliseAssessment(raw, Date.parse(AT) + 1000);
    expect(doc).not.toBeNull();
    expect(doc!.issues).toEqual(raw.issues);
    expect(doc!.rewrites).toEqual(raw.rewrites);
    expect(doc!.criteria.map((c) => [c.key, c.score, c.strengths, c.improvements])).toEqual(
      raw.criteria.map((c) => [c.key, c.score, c.strengths, c.improvements]),
    );
    expect(doc!.overall.band).toBe(raw.overall.band);
    expect(doc!.model).toBe('reference-examiner-1');
    expect(doc!.next_steps).toEqual(raw.next_steps);
    expect(doc!.band_up).toEqual(raw.band_up);
    expect(doc!.created_at).toBe(AT);
  });

  test.each(['ru', 'uz'])(
    'feedback in %s differs from English while quotes and suggestions stay English',
    (lang) => {
      const text = fixture('errors-task2.txt');
      const en = assess(text, 'task2', 'en');
      const other = assess(text, 'task2', lang);
      expect(other.overall.summary).not.toBe(en.overall.summary);
      expect(other.criteria.map((c) => c.summary)).not.toEqual(en.criteria.map((c) => c.summary));
      expect(other.next_steps).not.toEqual(en.next_steps);
      expect(other.issues.map((i) => [i.quote, i.suggestion])).toEqual(
        en.issues.map((i) => [i.quote, i.suggestion]),
      );
      other.issues.forEach((issue, k) =>
        expect(issue.explanation).not.toBe(en.issues[k]!.explanation),
      );
      const script = lang === 'ru' ? /[а-яё]/i : /[ʻʼ]|oʻ|gʻ|soʻz/;
      expect(other.overall.summary).toMatch(script);
    },
  );
});

describe('quotes the report can find', () => {
  // The report marks a quote at its first occurrence that no earlier mark overlaps.
  function marks(text: string, issues: Issue[]): number[] {
    const placed: [number, number][] = [];
    return issues.map((issue) => {
      for (let from = 0; ;) {
        const at = text.indexOf(issue.quote, from);
        if (at < 0) return -1;
        if (!placed.some(([s, e]) => at < e && s < at + issue.quote.length)) {
          placed.push([at, at + issue.quote.length]);
          return at;
        }
        from = at + 1;
      }
    });
  }

  test.each([
    [
      'a lower-case pronoun after words containing the letter',
      'Many people move here. This is the city in which i live and work every day. It is large.',
      ' i ',
      'I',
    ],
    [
      'a misspelling repeated in the text',
      'Many people study here. Within weeks students recieve grants, and the state says recieve them all. It is fair.',
      'recieve',
      'receive',
    ],
    [
      'an article error repeated later in the text',
      'Many people study here. It was an university in a city with an university museum. It is old.',
      'an university',
      'a university',
    ],
  ])('%s is marked where it occurs', (_name, text, marker, fix) => {
    const doc = assess(text);
    const hits = doc.issues.filter((i) => i.suggestion.includes(fix));
    expect(hits.length).toBeGreaterThan(0);
    const at = marks(text, doc.issues);
    const positions = doc.issues
      .map((issue, k) => [issue, at[k]!] as const)
      .filter(([issue]) => hits.includes(issue))
      .map(([, p]) => p);
    const expected: number[] = [];
    for (let i = text.indexOf(marker); i >= 0; i = text.indexOf(marker, i + 1))
      expected.push(i + (marker.startsWith(' ') ? 1 : 0));
    for (const e of expected)
      expect(
        positions.some((p) => p >= 0 && p <= e && e < p + doc.issues[at.indexOf(p)]!.quote.length),
      ).toBe(true);
  });
});

describe('slips the parser alone would miss', () => {
  test.each([
    [
      'a possessive written as a contraction',
      "Many people live here. The town grew and it's numbers kept rising. It is small.",
      "it's numbers",
      'its numbers',
      'grammar',
    ],
    [
      'a contraction that is one',
      "Many people live here. In my view it's obvious that towns grow. It is small.",
      "it's",
      'it is',
      'style',
    ],
    [
      'a sentence after a full stop that starts in lower case',
      'Many people live here. Prices rose in 2020. the town grew quickly. It is small.',
      'the',
      'The',
      'punctuation',
    ],
  ])('%s', (_name, text, quote, suggestion, type) => {
    expect(assess(text).issues).toContainEqual(
      expect.objectContaining({ quote, suggestion, type }),
    );
  });

  test('an abbreviation with a full stop does not start a sentence', () => {
    const doc = assess('Many people live here. Costs rose, etc. and prices fell. It is small.');
    expect(doc.issues.filter((i) => i.suggestion === 'And')).toEqual([]);
  });
});

describe("the examiner behind the centre's assessment endpoints", () => {
  let centre: TestCentre;
  let token: string;
  beforeAll(async () => {
    centre = await startTestCentre();
    token = (await centre.candidate('Examiner Tester')).token;
    await centre.admin('POST', 'assessment-delay', { ms: 0 });
  });
  afterAll(async () => {
    await centre.stop();
  });

  test('a submitted essay comes back marked by the reference examiner in the requested language', async () => {
    const text = fixture('errors-task2.txt');
    const body = {
      client_ref: 'examiner-ru',
      mode: 'full',
      exam: 'ielts_academic',
      task: 'task2',
      prompt: 'Discuss.',
      text,
      word_count: 180,
      time_limit_minutes: 60,
      feedback_language: 'ru',
    };
    const { id } = dataOf(await centre.api('POST', 'quill/assessments/', { token, body }));
    const polls = [];
    for (let i = 0; i < 2; i += 1)
      polls.push((await centre.api('GET', `quill/assessments/${id}/`, { token })).body);
    expect(polls.map((p) => p.status)).toEqual(['done', 'done']);
    expect(JSON.stringify(polls[1].result)).toBe(JSON.stringify(polls[0].result));
    const doc = polls[0].result as Doc;
    expect(doc.model).toBe('reference-examiner-1');
    expect(doc.overall.summary).toMatch(/[а-яё]/i);
    expect(doc.issues.map((i) => i.quote)).toEqual(
      expect.arrayContaining(['recieve', 'goverment', 'a apple', 'an university']),
    );
    for (const issue of doc.issues) expect(text).toContain(issue.quote);
  });
});
