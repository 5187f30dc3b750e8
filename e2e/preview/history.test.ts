// The history screen with a seeded library: the rows and their order, the filter beside the chart,
// deleting a practice result and taking it back, and where the rows lead.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { interactive } from './helpers';

const url = inject('previewUrl');
const shots = process.env.KESTRELON_SHOTS_DIR;
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const DAY = 86_400_000;
const FIRST = Date.parse('2026-11-28T09:30:00Z');

const FIRST_ID = '11111111-1111-4111-8111-111111111111';
const SECOND_ID = '22222222-2222-4222-8222-222222222222';
const RUNNING_ID = '33333333-3333-4333-8333-333333333333';

function marked(right: number) {
  return Array.from({ length: 40 }, (_, i) => ({
    number: i + 1,
    answer: i < right ? 'TRUE' : 'FALSE',
    correct: i < right,
    accepted: ['TRUE'],
  }));
}

function practice(id: string, createdAt: number, bands: [number, number] | null) {
  const sections = bands
    ? {
        listening: { raw: 30, total: 40, band: bands[0], questions: marked(30) },
        reading: { raw: 28, total: 40, band: bands[1], questions: marked(28) },
      }
    : {};
  return {
    id,
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: ['listening', 'reading'],
    conditions: bands ? 'exam' : 'relaxed',
    candidate: '',
    createdAt,
    updatedAt: createdAt + 7_200_000,
    status: bands ? 'submitted' : 'in_progress',
    clocks: bands
      ? {
          listening: { startedAt: createdAt, deadline: null, submittedAt: createdAt + 1 },
          reading: { startedAt: createdAt, deadline: null, submittedAt: createdAt + 2 },
        }
      : {},
    work: {},
    scores: sections,
    writing: {},
    feedbackLanguage: 'en',
  };
}

/** A room attempt handed in whose results the centre has not released. */
function waitingRoom(startedAt: number) {
  const attempt = {
    id: 'att-4827-001',
    status: 'completed',
    started_at: new Date(startedAt).toISOString(),
    candidate_name: 'Timur Rashidov',
    room: {
      code: 'KL-4827',
      title: 'Saturday mock',
      test: { title: 'Academic Mock 3', variant: 'academic' },
      state: 'closed',
      opens_at: new Date(startedAt - 3_600_000).toISOString(),
      closes_at: new Date(startedAt + 14_400_000).toISOString(),
      sections: [
        { section: 'listening', minutes: 30, review_minutes: 2, questions: 40 },
        { section: 'reading', minutes: 60, review_minutes: 0, questions: 40 },
      ],
      listening_policy: { pause_allowed: false, replay_allowed: false },
      release: 'manual',
    },
    sections: [],
  };
  return {
    attemptId: attempt.id,
    base: 'http://centre.localhost/',
    code: 'KL-4827',
    joinedAt: startedAt,
    updatedAt: startedAt,
    attempt,
    work: {},
  };
}

const library = (practiceAttempts: object[], rooms: object[] = []) => ({
  format: 'ielts.library',
  version: 1,
  practice: practiceAttempts,
  rooms,
});

const FULL = library(
  [
    practice(FIRST_ID, FIRST, [6, 6]),
    practice(SECOND_ID, FIRST + 7 * DAY, [7, 6]),
    practice(RUNNING_ID, FIRST + 12 * DAY, null),
  ],
  [waitingRoom(FIRST + 10 * DAY)],
);
const PRACTICE_ONLY = library([practice(FIRST_ID, FIRST, [6, 6])]);

async function historyWith(doc: object | null, lang = 'en', theme = 'system'): Promise<Page> {
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await page.evaluate(
    ([text, language, look]) => {
      if (text === null) localStorage.removeItem('ielts.library.v1');
      else localStorage.setItem('ielts.library.v1', text);
      const prefs = JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}') as object;
      localStorage.setItem(
        'ielts.prefs.v1',
        JSON.stringify({ ...prefs, lang: language, theme: look }),
      );
    },
    [doc === null ? null : JSON.stringify(doc), lang, theme] as const,
  );
  await page.reload();
  await interactive(page);
  await page.evaluate(() =>
    (
      window as unknown as { __kestrelonTest: { navigate(r: object): void } }
    ).__kestrelonTest.navigate({ screen: 'history' }),
  );
  await page.waitForSelector('.history');
  return page;
}

const rowTexts = (page: Page) =>
  page.locator('.history-row').evaluateAll((rows) =>
    rows.map((row) => ({
      badge: row.querySelector('.history-badge')?.textContent,
      quiet: row.querySelector('.history-badge')?.classList.contains('quiet'),
      subline: row.querySelector('.history-subline')?.textContent,
      chips: [...row.querySelectorAll('.history-chip')].map((c) => [
        c.getAttribute('title'),
        c.textContent,
      ]),
      state: row.querySelector('.history-state')?.textContent,
    })),
  );

describe('a library of practice tests and a room', () => {
  let page: Page;
  beforeAll(async () => {
    page = await historyWith(FULL);
  });
  afterAll(async () => {
    await page.close();
  });

  test('lists every attempt newest first with its band, chips and state', async () => {
    const rows = await rowTexts(page);
    expect(rows.map((r) => [r.badge, r.quiet, r.state])).toEqual([
      ['—', true, 'In progress'],
      ['—', true, 'Awaiting results'],
      ['6.5', false, 'Assessed'],
      ['6.0', false, 'Assessed'],
    ]);
    expect(rows[0]?.subline).toMatch(/^Practice · Relaxed practice · 10 Dec 2026, \d\d:\d\d$/);
    expect(rows[1]?.subline).toMatch(/^Room KL-4827 · 8 Dec 2026, \d\d:\d\d$/);
    expect(rows[2]?.chips).toEqual([
      ['Listening', '7.0'],
      ['Reading', '6.0'],
    ]);
    expect(rows[1]?.chips).toEqual([
      ['Listening', '·'],
      ['Reading', '·'],
    ]);
  });

  test('only practice rows can be deleted', async () => {
    const deletable = await page
      .locator('.history-item')
      .evaluateAll((items) => items.map((item) => item.querySelector('.history-delete') !== null));
    expect(deletable).toEqual([true, false, true, true]);
    await expect(
      page.getByRole('button', { name: 'Delete', exact: true }).first().getAttribute('title'),
    ).resolves.toBe('Delete');
  });

  test('the chart draws the two finished tests only', async () => {
    await expect(page.locator('.history-chart .card-title').innerText()).resolves.toBe(
      'Your bands over time',
    );
    expect(await page.locator('.history-chart .chart-point').count()).toBe(2);
    expect(await page.locator('.history-chart svg').getAttribute('viewBox')).toBe('0 0 1040 230');
  });

  test('the filter keeps one kind while the chart stays', async () => {
    const filter = page.getByRole('radiogroup', { name: 'Your results' });
    await filter.getByRole('radio', { name: 'Rooms' }).click();
    expect((await rowTexts(page)).map((r) => r.state)).toEqual(['Awaiting results']);
    expect(await page.locator('.history-chart').count()).toBe(1);
    await filter.getByRole('radio', { name: 'Practice' }).click();
    expect((await rowTexts(page)).map((r) => r.badge)).toEqual(['—', '6.5', '6.0']);
    await filter.getByRole('radio', { name: 'All' }).click();
    expect(await page.locator('.history-row').count()).toBe(4);
  });

  test('a deleted result comes back in its place with Undo', async () => {
    const badges = async () => (await rowTexts(page)).map((r) => r.badge);
    await page.locator('.history-item').nth(2).locator('.history-delete').click();
    expect(await badges()).toEqual(['—', '—', '6.0']);
    const toast = page.locator('.toast', { hasText: 'Result deleted' });
    await toast.waitFor();
    await toast.getByRole('button', { name: 'Undo' }).click();
    expect(await badges()).toEqual(['—', '—', '6.5', '6.0']);
    expect(await page.locator('.toast', { hasText: 'Result deleted' }).count()).toBe(0);
    // The restored attempt is written back with the rest of the library.
    await page.waitForFunction(
      (id) => (localStorage.getItem('ielts.library.v1') ?? '').includes(id),
      SECOND_ID,
    );
  });

  test('a deleted result without Undo is gone from the stored library', async () => {
    await page.locator('.history-item').nth(3).locator('.history-delete').click();
    expect(await page.locator('.history-row').count()).toBe(3);
    await page.waitForFunction(
      (id) => !(localStorage.getItem('ielts.library.v1') ?? '').includes(id),
      FIRST_ID,
    );
  });

  test('a room row without released results opens the waiting card', async () => {
    await page.locator('.history-row', { hasText: 'Awaiting results' }).click();
    await page.waitForSelector('.results-waiting');
  });
});

describe('rows lead to their screens', () => {
  test('an attempt in progress opens the sitting screen', async () => {
    const page = await historyWith(FULL);
    await page.locator('.history-row', { hasText: 'In progress' }).click();
    await page.waitForSelector('.sitting-body');
    await expect(page.locator('.sitting-body').innerText()).resolves.toContain(
      'Academic Practice Test 1',
    );
    await page.close();
  });

  test('a point of the chart opens its results', async () => {
    const page = await historyWith(FULL);
    await page.locator('.history-chart .chart-point').last().locator('.chart-dot').first().click();
    await page.waitForSelector('.results');
    expect(await page.locator('.history').count()).toBe(0);
    await page.close();
  });
});

describe('empty lists', () => {
  test('Rooms with no room attempts shows the empty card while the chart stays', async () => {
    const page = await historyWith(PRACTICE_ONLY);
    await page.getByRole('radio', { name: 'Rooms' }).click();
    const empty = page.locator('.history-empty');
    await expect(empty.innerText()).resolves.toContain(
      'No results yet. Sit a practice test or join your teacher’s room — your bands will appear here.',
    );
    expect(await page.locator('.history-chart .chart-point').count()).toBe(1);
    expect(await page.locator('.history-row').count()).toBe(0);
    await page.close();
  });

  test.each([
    ['Join a room', 'Enter your room code'],
    ['Practice tests', 'Practice tests'],
  ])('an empty library offers %s', async (name, title) => {
    const page = await historyWith(null);
    expect(await page.locator('.history-chart').count()).toBe(0);
    await page.locator('.history-empty').getByRole('button', { name }).click();
    await page.locator('h1.display-title', { hasText: title }).waitFor();
    expect(await page.locator('.history').count()).toBe(0);
    await page.close();
  });
});

/** A finished practice test whose Writing the examiner is still assessing. */
function assessing(id: string, createdAt: number) {
  const task = { words: 260, prompt: 'p', text: 't', status: 'assessing', band: null };
  return {
    ...practice(id, createdAt, [6.5, 7]),
    sections: ['listening', 'reading', 'writing'],
    writing: { task1: { ...task, number: 1 }, task2: { ...task, number: 2 } },
  };
}

describe.skipIf(!shots)('screenshots', () => {
  const doc = {
    ...FULL,
    practice: [
      ...FULL.practice,
      assessing('44444444-4444-4444-8444-444444444444', FIRST + 9 * DAY),
    ],
  };
  const cases = (['light', 'dark'] as const).flatMap((theme) =>
    (['uz', 'ru', 'en'] as const).map((lang) => [theme, lang] as const),
  );
  test.each(cases)('history, %s theme, %s', async (theme, lang) => {
    const page = await historyWith(doc, lang, theme);
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.evaluate(() => document.fonts.ready);
    mkdirSync(shots as string, { recursive: true });
    const name = (part: string) => join(shots as string, `history-${theme}-${lang}-${part}.png`);
    await page.screenshot({ path: name('top') });
    await page.locator('.history-item').last().scrollIntoViewIfNeeded();
    await page.screenshot({ path: name('list') });
    await page.close();
  });
});

describe('a Reading-only practice among the rows', () => {
  const ALONE_ID = '66666666-6666-4666-8666-666666666666';
  const alone = {
    ...practice(ALONE_ID, FIRST + 9 * DAY, [0, 1]),
    sections: ['reading'],
    scores: { reading: { raw: 2, total: 40, band: 1, questions: marked(2) } },
  };
  const doc = library([practice(FIRST_ID, FIRST, [6, 6]), alone]);

  test.each([
    ['uz', 'light'],
    ['ru', 'light'],
    ['en', 'light'],
    ['en', 'dark'],
  ] as const)(
    '%s, %s theme: its badge is the Reading band in the Reading colour, off the overall line',
    async (lang, theme) => {
      const page = await historyWith(doc, lang, theme);
      const names = { uz: 'Oʻqish: ball', ru: 'Балл: Чтение', en: 'Reading band' };
      const badge = page.locator('.history-badge').first();
      expect(await badge.getAttribute('data-scope')).toBe('reading');
      expect(await badge.getAttribute('title')).toBe(names[lang]);
      expect(await badge.innerText()).toBe('1.0');
      expect(await badge.locator('.section-glyph').count()).toBe(1);
      expect(await page.locator('.history-badge').nth(1).getAttribute('data-scope')).toBe(
        'overall',
      );
      // Its own colour, not the overall band's filled clay.
      const colours = await page
        .locator('.history-badge')
        .evaluateAll((all) => all.map((b) => getComputedStyle(b).backgroundColor));
      expect(colours[0] === colours[1]).toBe(false);
      const point = page.locator(`.chart-point[data-id="${ALONE_ID}"]`);
      expect(await point.getAttribute('data-scope')).toBe('reading');
      expect(await point.locator('.chart-overall').count()).toBe(0);
      if (shots) {
        mkdirSync(shots, { recursive: true });
        await page.setViewportSize({ width: 1280, height: 800 });
        await page.evaluate(() => document.fonts.ready);
        await page.screenshot({ path: join(shots, `history-reading-only-${theme}-${lang}.png`) });
      }
      await page.close();
    },
  );
});
