// The Reading review with the candidate's own reading, in the browser preview: the passage opens
// beside the answer review with the highlights and notes left in the exam, a question's "Where is
// the answer?" marks the quoted evidence in its passage, and a Listening question points at the
// transcript line that answers it.
import { join } from 'node:path';
import { afterAll, beforeAll, expect, inject, test } from 'vitest';
import { libraryText, practiceAttempt } from '../attempts';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { goTo, withLibrary } from './helpers';

const url = inject('previewUrl');
const ID = '2f7c9e14-5a3b-4d86-b1e0-8c4d2a6f9b37';
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview?.close();
});

const marked = (count: number) =>
  Array.from({ length: 40 }, (_, i) => ({
    number: i + 1,
    answer: i < count ? 'right' : 'wrong',
    correct: i < count,
    accepted: ['right'],
  }));

test('the passage beside the review: highlights, notes and the answer’s place', async () => {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await withLibrary(
    page,
    libraryText(
      practiceAttempt(ID, {
        sections: ['listening', 'reading'],
        conditions: 'exam',
        status: 'submitted',
        clocks: {
          listening: { startedAt: 1, deadline: null, submittedAt: 2 },
          reading: { startedAt: 3, deadline: null, submittedAt: 4 },
        },
        scores: {
          listening: { raw: 20, total: 40, band: 5.5, questions: marked(20) },
          reading: { raw: 20, total: 40, band: 5.5, questions: marked(20) },
        },
        work: {
          reading: {
            answers: {},
            flags: [],
            highlights: { 'r0:0': [{ id: 'h1', start: 4, end: 9, note: 'check the date' }] },
          },
        },
      }),
    ),
  );
  await goTo(page, { screen: 'results', kind: 'practice', id: ID, tab: 'reading' });
  await page.getByRole('button', { name: 'Show the passage with your highlights' }).click();
  const passage = page.locator('.results-passage');
  await passage.waitFor();
  const paragraph = passage.locator('[data-paragraph="r0:0"]');
  const first = await paragraph.evaluate((p) => p.textContent ?? '');
  expect((await paragraph.locator('.review-highlight').innerText()).length).toBe(5);
  expect(await paragraph.locator('.review-note').innerText()).toBe('check the date');
  expect(first).toContain('check the date');

  // Question 1's explanation quotes the passage: its words are marked there.
  await page
    .locator('.results-table tbody tr')
    .first()
    .getByRole('button', {
      name: 'Where is the answer?',
    })
    .click();
  await expect
    .poll(() => passage.locator('.review-evidence').first().innerText())
    .toMatch(/^a violent storm brought down/);

  // A question of the third passage switches the passage shown.
  await page
    .locator('.results-table tbody tr')
    .nth(39)
    .getByRole('button', {
      name: 'Where is the answer?',
    })
    .click();
  await expect
    .poll(() => passage.locator('[role="tab"][aria-selected="true"]').innerText())
    .toBe('Passage 3');
  expect(await passage.locator('.review-evidence').count()).toBeGreaterThan(0);
  const shots = process.env.KESTRELON_SHOTS_DIR;
  if (shots) await page.screenshot({ path: join(shots, 'review-reading-en.png') });

  // Listening: the answer's line in the transcript opens and is marked.
  await page.getByRole('tab', { name: /^Listening/ }).click();
  await page
    .locator('.results-table tbody tr')
    .first()
    .getByRole('button', {
      name: 'Hear it in the transcript',
    })
    .click();
  await expect
    .poll(() => page.locator('.review-evidence-line').innerText())
    .toContain('T-H-O-R-N-B-U-R-Y');
  await page.close();
});
