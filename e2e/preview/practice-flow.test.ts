// A practice attempt sat as a student sits it, from the sitting screen to the results: the sound
// check, Listening while the recording plays, Reading with a highlight, both Writing tasks with
// the clock running out; then leaving and continuing a relaxed section, a reload in the middle
// of a timed one, and handing in the whole test early. The library as the preview keeps it (in
// the page's storage) is the record checked against bands worked out here from the key.
import { afterEach, beforeEach, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { practiceTest } from '../../ui/practice/builtin/catalogue';
import { answerKey } from '../../domain/package/answerKey';
import type { PracticeAttempt } from '../../ui/library/types';
import { sectionBand } from '../../domain/scoring/bands';
import { markSection } from '../../domain/scoring/marking';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';

const url = inject('previewUrl');
const LIBRARY_KEY = 'ielts.library.v1';
const ID = '6f1c2d3e-4a5b-4c6d-8e7f-9a0b1c2d3e4f';
// The attempt under test: the seeded one, or the one the practice screen made.
let attemptId = ID;
let preview: Preview;
let page: Page;

// The fake clock belongs to the browser context, so every test has a context of its own.
beforeEach(async () => {
  preview = await openPreview();
  page = await preview.newPage();
  page.setDefaultTimeout(20_000);
  // Records what each recording is played from: the recordings must be in memory.
  await page.addInitScript(() => {
    const probe = window as unknown as { __played: string[] };
    probe.__played = [];
    const play = HTMLMediaElement.prototype.play;
    HTMLMediaElement.prototype.play = function (this: HTMLMediaElement) {
      if (!this.muted) probe.__played.push(this.src);
      return play.call(this);
    };
  });
});
afterEach(async () => {
  await preview.close();
});

type Sections = PracticeAttempt['sections'];

/** A new attempt as the practice screen creates it, then the sitting screen for it. */
async function sit(sections: Sections, conditions: 'exam' | 'relaxed'): Promise<void> {
  attemptId = ID;
  await loadEnglish(page, url);
  const now = Date.now();
  const attempt: PracticeAttempt = {
    id: ID,
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections,
    conditions,
    candidate: '',
    createdAt: now,
    updatedAt: now,
    status: 'in_progress',
    clocks: {},
    work: {},
    scores: {},
    writing: {},
    feedbackLanguage: 'en',
  };
  await page.evaluate(
    ([key, record]) => {
      localStorage.setItem(
        key,
        JSON.stringify({ format: 'ielts.library', version: 1, practice: [record], rooms: [] }),
      );
      location.reload();
    },
    [LIBRARY_KEY, attempt] as const,
  );
  await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
  await page.evaluate(
    (id) =>
      (
        window as unknown as { __kestrelonTest: { navigate(route: object): void } }
      ).__kestrelonTest.navigate({ screen: 'sitting', kind: 'practice', id }),
    ID,
  );
  await page.waitForSelector('.sitting-next, .sitting-done');
}

/** The attempt as last written to the page's storage (writes follow changes by 450 ms). */
async function stored(any = false): Promise<PracticeAttempt | undefined> {
  return page.evaluate(
    ([key, id, any]) => {
      const text = localStorage.getItem(key);
      const doc = text ? (JSON.parse(text) as { practice: PracticeAttempt[] }) : null;
      return doc?.practice.find((a) => any || a.id === id);
    },
    [LIBRARY_KEY, attemptId, any] as const,
  );
}

async function storedWhen(
  check: (attempt: PracticeAttempt) => boolean,
  any = false,
): Promise<PracticeAttempt> {
  await expect
    .poll(
      async () => {
        const attempt = await stored(any);
        return attempt !== undefined && check(attempt);
      },
      { timeout: 15_000 },
    )
    .toBe(true);
  const attempt = await stored(any);
  if (!attempt) throw new Error('attempt gone');
  return attempt;
}

const texts = (selector: string) => page.locator(selector).allInnerTexts();
const button = (name: string) => page.getByRole('button', { name, exact: true });
const field = (n: number) => page.getByRole('textbox', { name: String(n), exact: true });

async function handIn(section: string): Promise<void> {
  await button(`Hand in ${section}`).click();
  await page
    .getByRole('dialog', { name: `Hand in ${section}` })
    .getByRole('button', { name: `Hand in ${section}` })
    .click();
}

async function bandsFromKey(section: 'listening' | 'reading', answers: Record<string, string>) {
  const entry = practiceTest('academic-1');
  if (!entry) throw new Error('no built-in test');
  const pack = await entry.load();
  const marked = markSection(answerKey(section, pack[section]), answers);
  return {
    raw: marked.raw,
    total: marked.total,
    band: sectionBand(section, 'academic', marked.raw, marked.total),
  };
}

const essay = (words: number) => Array.from({ length: words }, (_, i) => `word${i}`).join(' ');

describe('the full test under exam conditions', () => {
  test('sound check, Listening, Reading with a highlight, Writing out of time, results', async () => {
    await loadEnglish(page, url);
    await page.locator('.nav-item', { hasText: 'Practice tests' }).click();
    await page.waitForSelector('text=2 h 24 min');
    await page
      .locator('.practice-card')
      .first()
      .getByRole('button', { name: 'Start the test' })
      .click();
    await page.waitForSelector('.sitting-next');
    attemptId = (await storedWhen(() => true, true)).id;
    expect(
      await page.locator('.sitting-step[data-section] .sitting-step-line').allTextContents(),
    ).toEqual(['24 min', '60 min', '60 min']);
    const start = button('Start Listening');
    expect(await start.isDisabled()).toBe(true);
    expect(await page.getByRole('button', { name: 'Hand in the whole test' }).count()).toBe(0);
    // Playing the sample changes the button's text, not its width, and the slider stays put.
    const sample = page.locator('.sound-check-row .recording-button');
    const slider = page.locator('.sound-check-row input[type="range"]');
    const before = { button: await sample.boundingBox(), slider: await slider.boundingBox() };
    await sample.click();
    await expect.poll(() => sample.innerText()).toContain('Playing');
    const during = { button: await sample.boundingBox(), slider: await slider.boundingBox() };
    expect(during.button?.width).toBeCloseTo(before.button?.width ?? 0, 0);
    expect(during.slider?.x).toBeCloseTo(before.slider?.x ?? 0, 0);
    await page.getByText('I can hear it clearly').click();
    expect(await start.isDisabled()).toBe(false);
    await start.click();

    // Listening: the recording plays from memory while the answers are typed.
    await page.waitForSelector('.exam[data-section="listening"]');
    // Four from the key (one in a second accepted form), two in wrong forms.
    const listening = {
      '1': 'Thornbury',
      '2': '07700 915482',
      '3': 'hybrid bike',
      '4': 'chains',
      '5': 'mud guard',
      '6': 'sixty',
    };
    for (const [n, text] of Object.entries(listening)) await field(Number(n)).fill(text);
    await expect
      .poll(() => page.locator('.recording-main').innerText(), { timeout: 15_000 })
      .toBe('Part 1 is playing');
    const played = await page.evaluate(
      () => (window as unknown as { __played: string[] }).__played,
    );
    expect(played.length).toBeGreaterThan(0);
    for (const address of played) expect(address).toMatch(/^blob:/);
    let attempt = await storedWhen((a) => a.work.listening?.answers['6'] === 'sixty');
    const deadline = attempt.clocks.listening?.deadline ?? 0;
    expect(deadline - (attempt.clocks.listening?.startedAt ?? 0)).toBe(24 * 60_000);
    await handIn('Listening');

    // Back on the sitting screen with Reading next.
    await page.waitForSelector('.sitting-next');
    expect(
      await page.locator('.sitting-step[data-section] .sitting-step-line').first().textContent(),
    ).toBe('Handed in · 6 answered');
    expect(await page.getByText('Section 2 of 3').count()).toBe(1);
    await button('Start Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    const reading = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
    for (const [n, text] of Object.entries(reading)) await field(Number(n)).fill(text);
    const paragraph = page.locator('[data-paragraph="r0:0"]');
    await paragraph.dblclick();
    await page.locator('.passage-bar').getByRole('button', { name: 'Highlight' }).click();
    await storedWhen((a) => Object.keys(a.work.reading?.highlights ?? {}).length === 1);
    await handIn('Reading');

    // Writing, with the page's clock taken over so the hour can run out.
    await page.waitForSelector('.sitting-next');
    await page.clock.install();
    await button('Start Writing').click();
    await page.waitForSelector('.exam[data-section="writing"]');
    const editor = page.getByRole('textbox', { name: 'Type your answer here' });
    await editor.fill('The chart shows leisure time.');
    await page.keyboard.press('Alt+ArrowRight');
    await expect.poll(() => page.locator('.task-label').textContent()).toBe('Task 2');
    await editor.fill(essay(45));
    await storedWhen((a) => a.work.writing?.answers['2'] === essay(45));
    await page.clock.fastForward('01:00:05');
    await page.clock.runFor(10_000);

    attempt = await storedWhen((a) => a.status === 'submitted');
    expect(attempt.scores.listening).toMatchObject(await bandsFromKey('listening', listening));
    expect(attempt.scores.reading).toMatchObject(await bandsFromKey('reading', reading));
    expect(attempt.scores.listening?.raw).toBe(4);
    expect(attempt.scores.reading?.raw).toBe(2);
    expect(attempt.writing.task1).toMatchObject({ status: 'too_short', band: 1, words: 5 });
    expect(attempt.writing.task2).toMatchObject({ status: 'not_assessed', band: null, words: 45 });
    expect(attempt.clocks.listening?.deadline).toBe(deadline);
    // The results screen shows the bands worked out from the key.
    await page.waitForSelector('.results-tab-button');
    const bandOf = (score: { band: number } | undefined) => (score?.band ?? -1).toFixed(1);
    expect(await texts('.results-tab-button')).toEqual([
      'Overview',
      `Listening\n${bandOf(attempt.scores.listening)}`,
      `Reading\n${bandOf(attempt.scores.reading)}`,
      'Writing',
    ]);
    await page.locator('.results-tile[data-section="listening"]').click();
    await page.waitForSelector('.results-table tbody tr');
    expect(await texts('.results-filter-button')).toEqual([
      'All\n40',
      'Wrong\n36',
      'Not answered\n34',
    ]);
    await page.getByRole('button', { name: /^Wrong/ }).click();
    expect(await page.locator('.results-table tbody tr').count()).toBe(36);
    await page.locator('.results-transcript-toggle').first().click();
    expect(await page.locator('.results-transcript-lines dt').count()).toBeGreaterThan(3);
    await page.getByRole('tab', { name: /^Writing/ }).click();
    expect(await texts('.results-task-status')).toEqual([
      'Under 30 words — band 1',
      'Not assessed — no centre was connected when it was handed in',
    ]);
  });
});

describe('leaving, reloading and handing in early', () => {
  test('a relaxed section left with its progress kept is continued where it was', async () => {
    await sit(['reading'], 'relaxed');
    expect(await page.getByText('Section 1 of 1').count()).toBe(1);
    await button('Start Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    const opened = await storedWhen((a) => a.clocks.reading !== undefined);
    expect(opened.clocks.reading?.deadline).toBeNull();
    await field(1).fill('storm');
    await button('Leave (progress is kept)').click();
    await page.waitForSelector('.sitting-next');
    expect(await page.locator('.sitting-step-line').first().textContent()).toBe(
      'In progress · 1 answered',
    );
    await button('Continue Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    expect(await field(1).inputValue()).toBe('storm');
  });

  test('a reload in the middle of a timed section keeps every answer and the deadline', async () => {
    await sit(['reading', 'writing'], 'exam');
    await button('Start Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    await field(1).fill('storm');
    await field(2).fill('shepherds');
    const before = await storedWhen((a) => a.work.reading?.answers['2'] === 'shepherds');
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
    const after = await stored();
    expect(after?.clocks.reading).toEqual(before.clocks.reading);
    await page.evaluate(
      (id) =>
        (
          window as unknown as { __kestrelonTest: { navigate(route: object): void } }
        ).__kestrelonTest.navigate({ screen: 'sitting', kind: 'practice', id }),
      ID,
    );
    await button('Continue Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    expect([await field(1).inputValue(), await field(2).inputValue()]).toEqual([
      'storm',
      'shepherds',
    ]);
    expect((await stored())?.clocks.reading?.deadline).toBe(before.clocks.reading?.deadline);
  });

  test('handing in the whole test after Listening alone', async () => {
    await sit(['listening', 'reading', 'writing'], 'exam');
    await page.getByText('I can hear it clearly').click();
    await button('Start Listening').click();
    await page.waitForSelector('.exam[data-section="listening"]');
    await field(1).fill('Thornbury');
    await handIn('Listening');
    await page.waitForSelector('.sitting-next');
    await button('Hand in the whole test').click();
    const dialog = page.getByRole('dialog', { name: 'Hand in the whole test' });
    expect(await dialog.textContent()).toContain(
      'Hand in the whole test now? Sections you have not started will count as empty.',
    );
    await dialog.getByRole('button', { name: 'Hand in the whole test' }).click();
    const attempt = await storedWhen((a) => a.status === 'submitted');
    expect(attempt.scores.listening).toMatchObject(
      await bandsFromKey('listening', { '1': 'Thornbury' }),
    );
    expect(attempt.scores.reading).toMatchObject({
      raw: 0,
      total: 40,
      band: sectionBand('reading', 'academic', 0, 40),
    });
    expect(attempt.writing).toMatchObject({
      task1: { status: 'empty', band: 0 },
      task2: { status: 'empty', band: 0 },
    });
    await page.waitForSelector('.results-tab-button');

    // The home screen's latest result is this test, and its point on the chart opens it again.
    await page.locator('.nav-item', { hasText: 'Home' }).click();
    await page.waitForSelector('.home-latest');
    expect(await page.locator('.home-latest-title').innerText()).toBe('Academic Practice Test 1');
    await page.locator(`.chart-point[data-id="${ID}"] .chart-dot`).first().click();
    await page.waitForSelector('.results-tab-button');
  });
});
