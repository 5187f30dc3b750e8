// The results screen over practice attempts seeded in the preview's library, as a student reads
// them: the header, the hero, the tabs, the overview, the answer review, the transcript, the
// Writing tasks and the score report button.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { interactive, switchLanguage } from './helpers';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

interface Marked {
  number: number;
  answer: string | null;
  correct: boolean;
  accepted: string[];
}

const SAT = Date.parse('2026-03-02T09:30:00Z');

/** Forty Listening questions with right, wrong, blank and space-only answers mixed. */
function listeningQuestions(): Marked[] {
  return Array.from({ length: 40 }, (_, i): Marked => {
    const number = i + 1;
    if (number === 1)
      return { number, answer: 'thornbury', correct: true, accepted: ['Thornbury'] };
    if (number === 17) return { number, answer: 'E', correct: false, accepted: ['B'] };
    if (number % 9 === 0) return { number, answer: '   ', correct: false, accepted: ['key'] };
    if (number % 7 === 0) return { number, answer: null, correct: false, accepted: ['key'] };
    if (number % 4 === 0) return { number, answer: 'guess', correct: false, accepted: ['key'] };
    return { number, answer: 'key', correct: true, accepted: ['key'] };
  });
}

function readingQuestions(right: number): Marked[] {
  return Array.from({ length: 40 }, (_, i): Marked => ({
    number: i + 1,
    answer: i < right ? 'TRUE' : 'FALSE',
    correct: i < right,
    accepted: ['TRUE'],
  }));
}

function attempt(id: string, fields: Record<string, unknown>): Record<string, unknown> {
  return {
    id,
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: ['listening', 'reading', 'writing'],
    conditions: 'exam',
    candidate: '',
    createdAt: SAT,
    updatedAt: SAT + 3 * 3600_000,
    status: 'submitted',
    clocks: {},
    work: {},
    scores: {},
    writing: {},
    feedbackLanguage: 'en',
    ...fields,
  };
}

const listening = listeningQuestions();
const listeningRaw = listening.filter((q) => q.correct).length;

const FULL = '6f1c2a4e-8d3b-4c5a-9e7f-0a1b2c3d4e5f';
const READING_ONLY = '0b9e8d7c-6a5f-4e3d-8c2b-1a0f9e8d7c6b';
const TWO = '5a4b3c2d-1e0f-4a9b-8c7d-6e5f4a3b2c1d';
const ASSESSING = '7c6d5e4f-3a2b-4c1d-9e8f-7a6b5c4d3e2f';
const UNFINISHED = '2e3f4a5b-6c7d-4e8f-9a0b-1c2d3e4f5a6b';

const library = {
  format: 'ielts.library',
  version: 1,
  rooms: [],
  practice: [
    attempt(FULL, {
      candidate: 'Dilnoza Karimova',
      scores: {
        listening: { raw: listeningRaw, total: 40, band: 6.5, questions: listening },
        reading: { raw: 30, total: 40, band: 7, questions: readingQuestions(30) },
      },
      writing: {
        task1: {
          words: 12,
          prompt: 'Summarise the chart.',
          text: 'The chart shows leisure time for young people in two years.',
          status: 'not_assessed',
          band: null,
        },
        task2: { words: 0, prompt: 'Discuss.', text: '', status: 'empty', band: 0 },
      },
    }),
    attempt(READING_ONLY, {
      sections: ['reading'],
      conditions: 'relaxed',
      createdAt: SAT - 86_400_000,
      scores: { reading: { raw: 30, total: 40, band: 7, questions: readingQuestions(30) } },
    }),
    attempt(TWO, {
      sections: ['listening', 'reading'],
      createdAt: SAT - 2 * 86_400_000,
      scores: {
        listening: { raw: 17, total: 40, band: 5.5, questions: readingQuestions(17) },
        reading: { raw: 30, total: 40, band: 7, questions: readingQuestions(30) },
      },
    }),
    attempt(ASSESSING, {
      sections: ['writing'],
      createdAt: SAT - 3 * 86_400_000,
      writing: {
        task1: {
          words: 160,
          prompt: 'Summarise the chart.',
          text: 'The chart compares how young people spent their free time.',
          status: 'failed',
          band: null,
          error: 'timeout',
        },
        task2: {
          words: 270,
          prompt: 'Discuss.',
          text: 'Working from home has changed the way we think about offices.',
          status: 'assessing',
          band: null,
          id: 'a-1',
        },
      },
    }),
    attempt(UNFINISHED, { status: 'in_progress', createdAt: SAT - 4 * 86_400_000 }),
  ],
};

async function seededPage(): Promise<Page> {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await page.evaluate(
    (doc) => localStorage.setItem('ielts.library.v1', doc),
    JSON.stringify(library),
  );
  await page.reload();
  await interactive(page);
  return page;
}

async function openResults(page: Page, id: string, tab?: string): Promise<void> {
  await page.evaluate(
    ({ attemptId, first }) => {
      const hook = (window as unknown as { __kestrelonTest: { navigate(route: object): void } })
        .__kestrelonTest;
      hook.navigate({ screen: 'results', kind: 'practice', id: attemptId, tab: first });
    },
    { attemptId: id, first: tab },
  );
  await page.waitForSelector('.results');
}

const texts = (page: Page, selector: string) => page.locator(selector).allInnerTexts();

describe('a full practice test whose Writing was not assessed', () => {
  let page: Page;
  beforeAll(async () => {
    page = await seededPage();
    await openResults(page, FULL);
    await page.waitForSelector('.results-hero');
  });
  afterAll(async () => {
    await page.close();
  });

  test('header: title, conditions, date, candidate and the report button', async () => {
    expect(await page.locator('.results h1').innerText()).toBe('Academic Practice Test 1');
    const subtitle = await page.locator('.page-subtitle').innerText();
    expect(subtitle).toMatch(/^Practice · Exam conditions · Sat on .+ · Dilnoza Karimova$/);
    expect(subtitle).toContain('2026');
    expect(await page.getByRole('button', { name: 'Score report (PDF)' }).isEnabled()).toBe(true);
  });

  test('hero: no overall band while Writing has none, said plainly, the chips', async () => {
    expect(await page.locator('.results-descriptor').innerText()).toBe(
      'No overall band: Writing was not assessed',
    );
    expect(await page.locator('.results-hero .dial-value').innerText()).toBe('—');
    expect(await page.locator('.results-hero .dial-caption').innerText()).toBe(
      'Writing not assessed',
    );
    expect(await page.locator('.results-hero .dial-fill').getAttribute('data-fraction')).toBe(
      '0.0000',
    );
    expect(await page.locator('.results-hero [data-pending="true"]').count()).toBe(0);
    expect(await texts(page, '.results-chip')).toEqual([
      'Speaking is not included.',
      'Writing not assessed — connect to your centre to have it assessed',
    ]);
  });

  test('tabs with band badges, tiles, no next card while a band is missing, the band table', async () => {
    expect(await texts(page, '.results-tab-button')).toEqual([
      'Overview',
      'Listening\n6.5',
      'Reading\n7.0',
      'Writing',
    ]);
    // Writing nobody is marking: the dash, with the reason on the line under it.
    expect(await texts(page, '.results-tile-band')).toEqual(['6.5', '7.0', '—']);
    expect(await texts(page, '.results-tile-line')).toEqual([
      `${listeningRaw} of 40 correct`,
      '30 of 40 correct',
      'Writing not assessed — connect to your centre to have it assessed',
    ]);
    expect(await page.locator('.results-next').count()).toBe(0);
    expect(await texts(page, '.results-band-heading')).toEqual(['Listening', 'Reading']);
    const listeningRows = page.locator('.results-band-column[data-section="listening"] li');
    expect(await listeningRows.count()).toBe(11);
    expect(await listeningRows.first().innerText()).toBe('39+\n9.0');
    expect(await listeningRows.last().innerText()).toBe('10+\n4.0');
    expect(await texts(page, '.results-band-column li.current')).toEqual([
      '26+\n6.5',
      expect.stringMatching(/\+\n7\.0$/),
    ]);
  });

  test('the Listening review: filter counts, rows, option texts, the transcript', async () => {
    await page.locator('.results-tile[data-section="listening"]').click();
    await page.waitForSelector('.results-table tbody tr');
    const wrong = listening.filter((q) => !q.correct);
    const blank = listening.filter((q) => q.answer === null || q.answer.trim() === '');
    expect(await texts(page, '.results-filter-button')).toEqual([
      'All\n40',
      `Wrong\n${wrong.length}`,
      `Not answered\n${blank.length}`,
    ]);
    expect(await page.locator('.results-table tbody tr').count()).toBe(40);

    // Prompts come from the built-in package; a matching answer gains its option's text.
    const row17 = page.locator('.results-table tbody tr').nth(16);
    expect(await row17.locator('.results-prompt').innerText()).toContain('the old boathouse');
    expect(await row17.locator('.results-yours').innerText()).toBe('E — canoe hire');
    expect(await row17.locator('.results-accepted').innerText()).toBe('B — café');
    expect(await row17.getAttribute('class')).toBe('wrong');
    expect(await row17.getByRole('img', { name: 'Wrong' }).count()).toBe(1);
    const row1 = page.locator('.results-table tbody tr').first();
    // Practice attempts show each question's explanation under its prompt.
    // ... and, where the explanation quotes the recording, a way to its transcript line.
    expect(await row1.locator('.results-prompt').innerText()).toBe(
      'Name: Maya ___\nMaya spells her surname: “T-H-O-R-N-B-U-R-Y.”\nHear it in the transcript',
    );
    expect(await row1.locator('.results-yours').innerText()).toBe('thornbury');
    expect(await row1.getByRole('img', { name: 'Correct' }).count()).toBe(1);

    const yoursWidth = () =>
      page
        .locator('.results-table thead th')
        .nth(2)
        .evaluate((th) => th.getBoundingClientRect().width);
    const allWidth = await yoursWidth();
    await page.getByRole('button', { name: /^Wrong/ }).click();
    expect((await texts(page, '.results-table tbody .results-number')).map(Number)).toEqual(
      wrong.map((q) => q.number),
    );
    expect(await yoursWidth()).toBeCloseTo(allWidth, 0);
    await page.getByRole('button', { name: /^Not answered/ }).click();
    // The "Your answer" column keeps its width under every filter.
    expect(await yoursWidth()).toBeCloseTo(allWidth, 0);
    expect((await texts(page, '.results-table tbody .results-number')).map(Number)).toEqual(
      blank.map((q) => q.number),
    );
    expect(await texts(page, '.results-table tbody .results-yours em')).toEqual(
      blank.map(() => '—'),
    );

    expect(await texts(page, '.results-transcript-toggle')).toHaveLength(4);
    const part2 = page.locator('.results-transcript-toggle').nth(1);
    expect(await part2.innerText()).toContain('Part 2');
    await part2.click();
    expect(await page.locator('.results-transcript-lines').count()).toBe(1);
    expect(await page.locator('.results-transcript-lines dt').count()).toBeGreaterThan(3);
    await page.locator('.results-transcript-toggle').nth(3).click();
    expect(await part2.getAttribute('aria-expanded')).toBe('false');
    expect(await page.locator('.results-transcript-lines').count()).toBe(1);
    await page.locator('.results-transcript-toggle').nth(3).click();
    expect(await page.locator('.results-transcript-lines').count()).toBe(0);
  });

  test('the Reading tab has its review and no transcript', async () => {
    await page.getByRole('tab', { name: /^Reading/ }).click();
    expect(await texts(page, '.results-filter-button')).toEqual([
      'All\n40',
      'Wrong\n10',
      'Not answered\n0',
    ]);
    expect(await page.locator('.results-transcript').count()).toBe(0);
  });

  test('the Writing tab shows each task with its status, band and text', async () => {
    await page.getByRole('tab', { name: /^Writing/ }).click();
    expect(await page.locator('.results-note').innerText()).toBe(
      'Task 2 counts twice as much as Task 1.',
    );
    expect(await texts(page, '.results-task-title')).toEqual(['Task 1', 'Task 2']);
    expect(await texts(page, '.results-task-status')).toEqual([
      'Not assessed — no centre was connected when it was handed in',
      'No answer — band 0',
    ]);
    expect(await texts(page, '.results-task-band')).toEqual(['0.0']);
    expect(await page.locator('.results-answer').count()).toBe(1);
    await page.locator('.results-answer summary').click();
    expect(await page.locator('.results-answer p').innerText()).toContain('leisure time');
  });

  test('the score report downloads under the cleaned name without changing the screen', async () => {
    const download = page.waitForEvent('download');
    await page.getByRole('button', { name: 'Score report (PDF)' }).click();
    const file = await download;
    expect(file.suggestedFilename()).toBe(
      'Academic Practice Test 1 — IELTS Academic — Score report.pdf',
    );
    const path = join(mkdtempSync(join(tmpdir(), 'kestrelon-download-')), 'report.pdf');
    await file.saveAs(path);
    const text = execFileSync('pdftotext', ['-layout', path, '-'], { encoding: 'utf8' });
    expect(text).toContain('IELTS Academic — Score report');
    expect(text).toContain('Listening: your answers');
    expect(await page.locator('.toast-error').count()).toBe(0);
    expect(await page.getByRole('button', { name: 'Score report (PDF)' }).isEnabled()).toBe(true);
    expect(await page.locator('.results-tab').getAttribute('data-tab')).toBe('writing');
  });
});

test('Reading alone: its band is shown as the Reading band, never an overall band; one tab, one column, no next card', async () => {
  const page = await seededPage();
  await openResults(page, READING_ONLY);
  await page.waitForSelector('.results-hero');
  expect(await page.locator('.page-subtitle').innerText()).toMatch(
    /^Practice · Relaxed practice · /,
  );
  expect(await page.locator('.results-hero').getAttribute('data-scope')).toBe('reading');
  expect(await page.locator('.results-band-label').innerText()).toBe('READING BAND');
  expect(await page.locator('.results-descriptor').innerText()).toBe('Good user');
  expect(await page.locator('.results-hero-text .card-body').innerText()).toBe(
    'A practice estimate of Reading alone — not an overall band',
  );
  // The count-up ends on the band itself.
  await page.waitForFunction(
    () => document.querySelector('.results-hero .dial-value')?.textContent === '7.0',
  );
  expect(await page.locator('.results-hero .dial-caption').innerText()).toBe('out of 9');
  await page.waitForFunction(
    () =>
      document.querySelector('.results-hero .dial-fill')?.getAttribute('data-fraction') !==
      '0.0000',
  );
  expect(await page.locator('.results-hero .dial-fill').getAttribute('data-fraction')).toBe(
    (7 / 9).toFixed(4),
  );
  // Speaking is not the only section left out: no chip says so.
  expect(await texts(page, '.results-chip')).toEqual(['≈ CEFR C1']);
  expect(await texts(page, '.results-tab-button')).toEqual(['Overview', 'Reading\n7.0']);
  expect(await page.locator('.results-band-column').count()).toBe(1);
  expect(await page.locator('.results-next').count()).toBe(0);
  await page.close();
});

test.each([
  ['UZ', 'OʻQISH: BALL', 'Faqat «Oʻqish» boʻlimi boʻyicha taxminiy baho — umumiy ball emas'],
  ['RU', 'БАЛЛ: ЧТЕНИЕ', 'Оценка только за раздел «Чтение» — это не общий балл'],
  ['EN', 'READING BAND', 'A practice estimate of Reading alone — not an overall band'],
] as const)('Reading alone in %s: the hero names the Reading band', async (lang, label, note) => {
  const page = await seededPage();
  await openResults(page, READING_ONLY);
  await page.waitForSelector('.results-hero');
  await switchLanguage(page, lang);
  expect(await page.locator('.results-band-label').innerText()).toBe(label);
  expect(await page.locator('.results-hero-text .card-body').innerText()).toBe(note);
  const shots = process.env.KESTRELON_SHOTS_DIR;
  if (shots) {
    mkdirSync(shots, { recursive: true });
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.evaluate(() => document.fonts.ready);
    await page.waitForFunction(
      () => document.querySelector('.results-hero .dial-value')?.textContent === '7.0',
    );
    await page.screenshot({ path: join(shots, `results-reading-only-${lang.toLowerCase()}.png`) });
  }
  await page.close();
});

test('the lowest of two sections gets the advice and the way back to the practice screen', async () => {
  const page = await seededPage();
  await openResults(page, TWO);
  await page.waitForSelector('.results-next');
  expect(await page.locator('.results-descriptor').innerText()).toBe('Competent user');
  expect(await page.locator('.results-next .card-body').innerText()).toBe(
    'Listening is your lowest section: sit Listening again under exam conditions and read the transcript afterwards.',
  );
  await page.getByRole('button', { name: 'Sit this test again' }).click();
  await page.waitForSelector('.results', { state: 'detached' });
  await page.close();
});

test('an attempt that is not in the library shows the empty state and goes back to history', async () => {
  const page = await seededPage();
  await openResults(page, '00000000-0000-4000-8000-000000000000');
  expect(await page.locator('.results .card-body').innerText()).toBe(
    'No results yet. Sit a practice test or join your teacher’s room — your bands will appear here.',
  );
  expect(await page.getByRole('button', { name: 'Score report (PDF)' }).count()).toBe(0);
  await page.getByRole('button', { name: 'Back' }).click();
  await page.waitForSelector('.results', { state: 'detached' });
  await page.close();
});

// Without a centre nobody is marking: the task that was with the examiner says it is not sent and
// offers the way to Settings, without the examiner's dots (the busy card with its dots, with a
// centre that answers, is in writing-standing.test.ts).
test('Writing handed in for assessment on a computer not connected: not sent, the way to Settings, and the failed card with its message', async () => {
  const page = await seededPage();
  await openResults(page, ASSESSING, 'writing');
  await page.waitForSelector('.results-task');
  expect(await page.locator('.results-tab').getAttribute('data-tab')).toBe('writing');
  // Writing alone: its band is missing as the Writing band, not as an overall band.
  expect(await page.locator('.results-descriptor').innerText()).toBe('No Writing band');
  expect(await texts(page, '.results-chip')).toEqual([
    'Writing not sent: this computer is not connected to a centre. The assessment goes on once you connect in Settings.',
  ]);
  expect(await page.locator('.spinner').count()).toBe(0);
  expect(await page.getByRole('button', { name: 'Score report (PDF)' }).count()).toBe(1);
  expect(await texts(page, '.results-task-status')).toEqual([
    'The assessment didn’t finish',
    'Not sent: this computer is not connected to a centre',
  ]);
  const [failed, waiting] = [
    page.locator('.results-task').nth(0),
    page.locator('.results-task').nth(1),
  ];
  expect(await failed.locator('.results-task-error').innerText()).toBe(
    'Your centre took too long to answer. Try again in a moment.',
  );
  expect(await failed.locator('.results-working').count()).toBe(0);
  expect(await waiting.locator('.results-task-hint').innerText()).toBe(
    'Connect this computer in Settings → Your centre, and it goes on by itself.',
  );
  expect(await waiting.locator('.results-working').count()).toBe(0);
  await waiting.getByRole('button', { name: 'Open Settings' }).click();
  await page.waitForSelector('.centre-form');
  await page.close();
});

test('an unfinished attempt offers to continue on the sitting screen and no report', async () => {
  const page = await seededPage();
  await openResults(page, UNFINISHED);
  await page.waitForSelector('.results-state');
  expect(await page.locator('.results-state .card-title').innerText()).toBe('In progress');
  expect(await page.locator('.results-hero').count()).toBe(0);
  expect(await page.getByRole('button', { name: 'Score report (PDF)' }).count()).toBe(0);
  await page.getByRole('button', { name: 'Continue the test' }).click();
  await page.waitForSelector('.results', { state: 'detached' });
  await page.close();
});
