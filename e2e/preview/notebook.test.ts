// The mistakes notebook over two handed-in practice attempts: the missed questions with their
// answers and explanations, the two groupings and their counts, a mark made from the list, a
// re-practice of the rest (finished, then another stopped half way, each ending on its summary),
// and the marks as they land in the stored library.
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { PracticeAttempt } from '../../ui/library/types';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import { libraryText, practiceAttempt } from '../attempts';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { goTo, interactive, switchLanguage, withLibrary } from './helpers';

const url = inject('previewUrl');
let preview: Preview;
let page: Page;

const SAT = Date.parse('2026-03-02T09:30:00Z');
const READING = 'a1f0c2d4-5b6e-4f70-8a9b-0c1d2e3f4a5b';
const LISTENING = 'b2e1d3c5-6a7f-4e81-9b0a-1d2e3f4a5b6c';

const q = (
  number: number,
  answer: string | null,
  correct: boolean,
  accepted: string[],
): MarkedQuestion => ({ number, answer, correct, accepted });

function handedIn(id: string, fields: Partial<PracticeAttempt>): PracticeAttempt {
  return practiceAttempt(id, { status: 'submitted', ...fields }, SAT);
}

const seeded = libraryText(
  handedIn(READING, {
    sections: ['reading'],
    createdAt: SAT,
    scores: {
      reading: {
        raw: 1,
        total: 3,
        band: 2.5,
        questions: [
          q(1, 'rain', false, ['storm']),
          q(2, 'shepherds', true, ['shepherds']),
          q(8, 'TRUE', false, ['FALSE']),
        ],
      },
    },
  }),
  handedIn(LISTENING, {
    sections: ['listening'],
    createdAt: SAT - 86_400_000,
    scores: {
      listening: {
        raw: 1,
        total: 3,
        band: 2.5,
        questions: [
          q(1, 'Thornberry', false, ['Thornbury']),
          q(2, '07700 915482', true, ['07700 915482', '07700915482']),
          q(4, null, false, ['chain']),
        ],
      },
    },
  }),
);

/** The `understood` lists of the stored practice attempts, by id. */
async function storedMarks(): Promise<Record<string, unknown>> {
  return page.evaluate(() => {
    const doc = JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{}') as {
      practice?: { id: string; understood?: unknown }[];
    };
    return Object.fromEntries((doc.practice ?? []).map((p) => [p.id, p.understood ?? null]));
  });
}

async function waitForMarks(expected: Record<string, unknown>): Promise<void> {
  await page.waitForFunction((want) => {
    const doc = JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{}') as {
      practice?: { id: string; understood?: unknown }[];
    };
    const got = Object.fromEntries((doc.practice ?? []).map((p) => [p.id, p.understood ?? null]));
    return JSON.stringify(got) === JSON.stringify(want);
  }, expected);
}

const counts = () => page.locator('.notebook-bar .notebook-count strong').allInnerTexts();

/** With KESTRELON_SHOTS_DIR set: the page as it is, in Uzbek, Russian and English. */
async function shoot(name: string): Promise<void> {
  const shots = process.env.KESTRELON_SHOTS_DIR;
  if (!shots) return;
  for (const lang of ['UZ', 'RU', 'EN'] as const) {
    await switchLanguage(page, lang);
    await page.screenshot({ path: join(shots, `${name}-${lang.toLowerCase()}.png`) });
  }
}
const item = (id: string) => page.locator(`.notebook-item[data-item="${id}"]`);

beforeAll(async () => {
  preview = await openPreview();
  page = await preview.newPage();
  await loadEnglish(page, url);
  await withLibrary(page, seeded);
});
afterAll(async () => {
  await preview.close();
});

describe('the mistakes notebook', () => {
  test('the sidebar opens it after Results', async () => {
    const labels = await page.locator('.sidebar-nav .nav-label').allInnerTexts();
    expect(labels.indexOf('Mistakes notebook')).toBe(labels.indexOf('Results') + 1);
    await page.locator('.nav-item', { hasText: 'Mistakes notebook' }).click();
    await page.waitForSelector('.notebook-group');
    expect(await page.locator('.notebook h1').innerText()).toBe('Mistakes notebook');
  });

  test('it lists the four missed questions, grouped by type, with answers and explanations', async () => {
    expect(await counts()).toEqual(['4', '0']);
    // The built-in content is loaded: the groups are named by question type.
    await page.waitForSelector('[data-group="type:tfng"]');
    expect(await page.locator('.notebook-group-title').allInnerTexts()).toEqual([
      'Gap filling\n3',
      'True / False / Not given\n1',
    ]);
    const first = item(`practice:${READING}:reading:1`);
    expect(await first.locator('.notebook-prompt').innerText()).toBe(
      'Graphite was discovered in Borrowdale after a ___ brought down some trees.',
    );
    expect(await first.locator('.notebook-yours dd').innerText()).toBe('rain');
    expect(await first.locator('.notebook-accepted dd').innerText()).toBe('storm');
    expect(await first.locator('.notebook-evidence').first().innerText()).toContain(
      'a violent storm brought down a number of trees',
    );
    const blank = item(`practice:${LISTENING}:listening:4`);
    expect(await blank.locator('.notebook-yours dd').innerText()).toBe('—');
    // Right answers are not collected.
    expect(await item(`practice:${READING}:reading:2`).count()).toBe(0);
  });

  test('grouped by test, one group holds all four', async () => {
    await page.getByRole('radio', { name: 'By test' }).click();
    expect(await page.locator('.notebook-group-title').allInnerTexts()).toEqual([
      'Academic Practice Test 1\n4',
    ]);
    await page.getByRole('radio', { name: 'By question type' }).click();
  });

  test('a mark made in the list is stored in its attempt and can be hidden', async () => {
    const spelled = item(`practice:${LISTENING}:listening:1`);
    await spelled.getByRole('button', { name: 'I understand this now' }).click();
    expect(await spelled.getAttribute('data-understood')).toBe('true');
    expect(await counts()).toEqual(['3', '1']);
    // The group's count is what is left to review in it.
    expect(await page.locator('.notebook-group-title').allInnerTexts()).toEqual([
      'Gap filling\n2',
      'True / False / Not given\n1',
    ]);
    await waitForMarks({ [READING]: null, [LISTENING]: ['listening:1'] });

    await page.getByRole('switch', { name: 'Hide understood' }).click();
    expect(await spelled.count()).toBe(0);
    await page.getByRole('switch', { name: 'Hide understood' }).click();
    expect(await spelled.count()).toBe(1);
  });

  test('three questions practised again: checked at once, summed up, right ones marked', async () => {
    await page.getByRole('button', { name: 'Practise 3 again' }).click();
    const run = page.locator('.notebook-run');

    // 1. Reading 1, a gap: typed and checked.
    expect(await page.locator('.notebook h1').innerText()).toBe('Question 1 of 3');
    expect(await run.getAttribute('data-item')).toBe(`practice:${READING}:reading:1`);
    expect(await run.locator('.notebook-excerpt-body').innerText()).toContain(
      'a violent storm brought down a number of trees',
    );
    await run.getByLabel('Your answer').fill('Storm');
    await run.getByRole('button', { name: 'Check' }).click();
    expect(await run.locator('.notebook-verdict').innerText()).toBe(
      'Right\nAccepted answer: storm',
    );
    // A right answer offers the mark at once; it is left for the summary here.
    expect(
      await run.getByRole('button', { name: 'I understand this now' }).getAttribute('aria-pressed'),
    ).toBe('false');
    await run.getByRole('button', { name: 'Next' }).click();

    // 2. Reading 8, TRUE/FALSE/NOT GIVEN: the wrong verdict again.
    expect(await run.getAttribute('data-item')).toBe(`practice:${READING}:reading:8`);
    expect(await run.locator('.notebook-choice').allInnerTexts()).toEqual([
      'TRUE',
      'FALSE',
      'NOT GIVEN',
    ]);
    await run.locator('.notebook-choice', { hasText: /^TRUE$/ }).click();
    await run.getByRole('button', { name: 'Check' }).click();
    expect(await run.locator('.notebook-verdict').innerText()).toBe(
      'Not quite\nAccepted answer: FALSE',
    );
    expect(await run.getByRole('button', { name: 'I understand this now' }).count()).toBe(0);
    await run.getByRole('button', { name: 'Next' }).click();

    // 3. Listening 4, with the part's transcript; the quoted line is picked out after checking.
    expect(await run.getAttribute('data-item')).toBe(`practice:${LISTENING}:listening:4`);
    expect(await run.locator('.notebook-excerpt-label').innerText()).toBe('FROM THE RECORDING');
    expect(await run.locator('.notebook-excerpt-body .evidence').count()).toBe(0);
    await run.getByLabel('Your answer').fill('the chain');
    await run.getByRole('button', { name: 'Check' }).click();
    // "the chain" is within the two-word limit and is not the key: wrong.
    expect(await run.locator('.notebook-verdict strong').innerText()).toBe('Not quite');
    expect(await run.locator('.notebook-excerpt-body .evidence').count()).toBeGreaterThan(0);
    await run.getByRole('button', { name: 'See how you did' }).click();

    expect(await page.locator('.notebook-tally .card-title').innerText()).toBe('1 of 3 right');
    expect(await page.locator('.notebook-tally-counts > div').allInnerTexts()).toEqual([
      'Answered\n3',
      'Right\n1',
      'Wrong\n2',
    ]);
    await page.getByRole('button', { name: 'Mark 1 as understood' }).click();
    await waitForMarks({ [READING]: ['reading:1'], [LISTENING]: ['listening:1'] });
    await page.getByRole('button', { name: 'Back to the notebook' }).click();
    expect(await counts()).toEqual(['2', '2']);
    expect(await page.getByRole('button', { name: 'Practise 2 again' }).count()).toBe(1);
  });

  test('a run stopped half way sums up; a right answer marked on the way leaves its group', async () => {
    await page.getByRole('button', { name: 'Practise 2 again' }).click();
    const run = page.locator('.notebook-run');
    // Reading 8 again, right this time, and marked understood from the question itself.
    expect(await run.getAttribute('data-item')).toBe(`practice:${READING}:reading:8`);
    await run.locator('.notebook-choice', { hasText: /^FALSE$/ }).click();
    await run.getByRole('button', { name: 'Check' }).click();
    const offer = run.getByRole('button', { name: 'I understand this now' });
    await offer.click();
    expect(await offer.getAttribute('aria-pressed')).toBe('true');
    await waitForMarks({ [READING]: ['reading:1', 'reading:8'], [LISTENING]: ['listening:1'] });
    await shoot('notebook-run');
    await run.getByRole('button', { name: 'Next' }).click();
    await page.getByRole('button', { name: 'Stop' }).click();

    expect(await page.locator('.notebook-tally .card-title').innerText()).toBe(
      'Stopped after 1 of 2 questions',
    );
    expect(await page.locator('.notebook-tally-counts > div').allInnerTexts()).toEqual([
      'Answered\n1',
      'Right\n1',
      'Wrong\n0',
    ]);
    expect(await page.locator('.notebook-tally-marked').innerText()).toBe('Marked as understood');
    await shoot('notebook-stopped');
    await page.getByRole('button', { name: 'Back to the notebook' }).click();
    expect(await counts()).toEqual(['1', '3']);
    expect(await page.locator('.notebook-group-title').allInnerTexts()).toEqual([
      'Gap filling\n1',
      'True / False / Not given\n0',
    ]);
    await shoot('notebook-list');
  });

  test('after a reload the marks are read back from the stored library', async () => {
    await page.reload();
    await interactive(page);
    await goTo(page, { screen: 'notebook' });
    await page.waitForSelector('.notebook-group');
    expect(await counts()).toEqual(['1', '3']);
    expect(await storedMarks()).toEqual({
      [READING]: ['reading:1', 'reading:8'],
      [LISTENING]: ['listening:1'],
    });
  });
});
