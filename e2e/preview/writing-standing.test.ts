// Writing whose centre does not answer, and Writing stopped by a disconnect, in the browser preview
// against the reference centre: every screen says the same true thing (waiting since a time and
// still trying; not sent until the computer is connected), nothing shows the examiner's waiting
// dots while nobody is marking, Settings says when the centre last answered, and the assessment
// goes on by itself once the centre answers or the computer is connected again. With
// KESTRELON_SHOTS_DIR set, the results, Writing tab, home, history and settings are photographed in
// Uzbek, Russian and English.
import { mkdirSync, readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import type { Catalogue } from '../../ui/i18n/catalogues/en';
import { en } from '../../ui/i18n/catalogues/en';
import { ru } from '../../ui/i18n/catalogues/ru';
import { uz } from '../../ui/i18n/catalogues/uz';
import type { PracticeAttempt } from '../../ui/library/types';
import { startCentre, type RunningCentre } from '../centre';
import { libraryText, practiceAttempt } from '../attempts';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { connectCentre, goTo, switchLanguage, withLibrary } from './helpers';

const url = inject('previewUrl');
const shots = process.env.KESTRELON_SHOTS_DIR;
if (shots) mkdirSync(shots, { recursive: true });
const fixture = (name: string) =>
  readFileSync(resolve(import.meta.dirname, '../../tools/centre/fixtures', name), 'utf8').trim();

let preview: Preview;
let centre: RunningCentre;

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
});
afterAll(async () => {
  await Promise.all([preview?.close(), centre?.stop()]);
});

const fill = (text: string, values: Record<string, string>) =>
  text.replace(/\{(\w+)\}/g, (whole, key: string) => values[key] ?? whole);

/** A full test whose Listening and Reading are handed in and marked, Writing still to hand in. */
function fullTest(id: string): PracticeAttempt {
  const now = Date.now();
  const done = { startedAt: now - 7_200_000, deadline: null, submittedAt: now - 3_600_000 };
  const score = (raw: number, band: number) => ({ raw, total: 40, band, questions: [] });
  return practiceAttempt(id, {
    sections: ['listening', 'reading', 'writing'],
    clocks: { listening: done, reading: done, writing: { startedAt: now, deadline: null } },
    scores: { listening: score(30, 7), reading: score(27, 6.5) },
    work: {
      writing: {
        answers: { '1': fixture('good-task2.txt'), '2': fixture('errors-task2.txt') },
        flags: [],
        highlights: {},
      },
    },
  });
}

async function stored(page: Page, id: string): Promise<PracticeAttempt | undefined> {
  return page.evaluate(
    (attemptId) =>
      (
        JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{"practice":[]}') as {
          practice: PracticeAttempt[];
        }
      ).practice.find((a) => a.id === attemptId),
    id,
  );
}

const statuses = async (page: Page, id: string) => {
  const attempt = await stored(page, id);
  return [attempt?.writing.task1?.status, attempt?.writing.task2?.status];
};

/** The centre's name as the connection link gives it. */
const centreName = (link: string) =>
  new URL(link.replace('kestrelon-ielts://', 'https://')).searchParams.get('centre') ?? '';

const escapeRe = (text: string) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');

async function handInWriting(page: Page, id: string): Promise<void> {
  await goTo(page, { screen: 'sitting', kind: 'practice', id });
  await page.getByRole('button', { name: 'Continue Writing', exact: true }).click();
  await page.waitForSelector('.exam[data-section="writing"]');
  await page.getByRole('button', { name: 'Hand in Writing', exact: true }).click();
  await page
    .getByRole('dialog', { name: 'Hand in Writing' })
    .getByRole('button', { name: 'Hand in Writing' })
    .click();
  await page.locator('.results-hero').waitFor();
}

async function shot(page: Page, name: string): Promise<void> {
  if (!shots) return;
  await page.waitForTimeout(150);
  await page.screenshot({ path: join(shots, `${name}.png`) });
}

const LANGS: [Catalogue, 'UZ' | 'RU' | 'EN'][] = [
  [uz, 'UZ'],
  [ru, 'RU'],
  [en, 'EN'],
];

const text = (page: Page, selector: string) => page.locator(selector).first().innerText();

describe('Writing and the centre', () => {
  test(
    'the centre stops before the hand-in: waiting since a time on every screen, then assessed once it answers',
    { timeout: 360_000 },
    async () => {
      const id = '7c1e4b92-5a3d-4f08-9e6b-2d8a1c5f3e70';
      await centre.admin('POST', '/admin/assessment-delay', { ms: 1500 });
      const page = await preview.newPage();
      await loadEnglish(page, url);
      await withLibrary(page, libraryText(fullTest(id)));
      await connectCentre(page, centre.candidates[0]!.link);

      // The centre takes no connection for a minute and a half (its admin door included).
      await centre.admin('POST', '/admin/faults', { kind: 'offline', ms: 90_000 });
      const back = Date.now() + 90_000;
      await handInWriting(page, id);

      // The results say it waits for the centre and since when; nothing claims an examiner.
      const chip = page.locator('.results-hero [data-standing]');
      await expect.poll(() => chip.getAttribute('data-standing')).toBe('unreachable');
      const since = /(\d\d:\d\d)/.exec(await chip.innerText())![1]!;
      for (const [m, code] of LANGS) {
        await switchLanguage(page, code);
        await goTo(page, { screen: 'results', kind: 'practice', id });
        const line = fill(m.results.writingUnreachable, { time: since });
        await expect.poll(() => chip.innerText()).toBe(line);
        expect(await text(page, '.results-hero .results-descriptor')).toBe(
          m.results.noOverallUnreachable,
        );
        expect(await text(page, '.results-hero .dial-value')).toBe('\u2014');
        expect(await page.locator('.results-hero [data-pending="true"]').count()).toBe(0);
        expect(await page.locator('.spinner').count()).toBe(0);
        const tile = '.results-tile[data-section="writing"]';
        expect(await text(page, `${tile} .results-tile-band`)).toBe('\u2014');
        expect(await text(page, `${tile} .results-tile-line`)).toBe(line);
        expect((await page.locator('body').innerText()).includes(m.results.writingPending)).toBe(
          false,
        );
        await shot(page, `writing-unreachable-results-${code.toLowerCase()}`);

        await page.locator('.results-tab-button[data-section="writing"]').click();
        expect(await page.locator('.results-task-status').allInnerTexts()).toEqual([
          fill(m.results.taskUnreachable.pending, { time: since }),
          fill(m.results.taskUnreachable.pending, { time: since }),
        ]);
        expect(await page.locator('.results-working').count()).toBe(0);
        await shot(page, `writing-unreachable-tab-${code.toLowerCase()}`);

        await goTo(page, { screen: 'home' });
        await page.locator('.home-latest').waitFor();
        expect(await text(page, '.home-latest .home-pending')).toBe(line);
        expect(await page.locator('.home-latest .section-band-value').allInnerTexts()).toEqual([
          '7.0',
          '6.5',
          '\u2014',
        ]);
        expect(await page.locator('.home-latest .spinner').count()).toBe(0);
        await shot(page, `writing-unreachable-home-${code.toLowerCase()}`);

        await goTo(page, { screen: 'history' });
        const row = page.locator('.history-row').first();
        await expect
          .poll(() => row.locator('.history-state').innerText())
          .toBe(fill(m.results.writingUnreachableShort, { time: since }));
        expect(await row.locator('.history-chip').allInnerTexts()).toEqual([
          '7.0',
          '6.5',
          '\u2014',
        ]);
        await shot(page, `writing-unreachable-history-${code.toLowerCase()}`);

        // Settings: never just "Connected" while the centre does not answer.
        await goTo(page, { screen: 'settings' });
        const answer = page.getByTestId('centre-answer');
        await expect.poll(() => answer.getAttribute('data-answering')).toBe('false');
        expect(await answer.innerText()).toContain(fill(m.centre.notAnswering, { time: since }));
        expect(await text(page, '.settings-card .setting-name')).toBe(
          fill(m.centre.notAnsweringTitle, { centre: centreName(centre.candidates[0]!.link) }),
        );
        await shot(page, `writing-unreachable-settings-${code.toLowerCase()}`);
      }
      expect(Date.now()).toBeLessThan(back);
      expect(await statuses(page, id)).toEqual(['pending', 'pending']);

      // The centre answers again: the tasks are sent and assessed by themselves.
      await expect
        .poll(() => statuses(page, id), { timeout: 180_000, interval: 500 })
        .toEqual(['done', 'done']);
      await goTo(page, { screen: 'results', kind: 'practice', id });
      await expect
        .poll(() => text(page, '.results-hero .dial-value'), { timeout: 10_000 })
        .toMatch(/^\d\.\d$/);
      expect(await page.locator('.results-hero [data-standing]').count()).toBe(0);
      await goTo(page, { screen: 'settings' });
      await expect
        .poll(() => page.getByTestId('centre-answer').getAttribute('data-answering'))
        .toBe('true');
      const [before, after] = en.centre.lastAnswered.split('{time}');
      expect(await page.getByTestId('centre-answer').innerText()).toMatch(
        new RegExp(`^${escapeRe(before!)}\\d\\d:\\d\\d${escapeRe(after!)}$`),
      );
      await page.close();
    },
  );

  test(
    'Disconnect while the examiner has the Writing, then connect again: it goes on, never "not connected yet"',
    { timeout: 240_000 },
    async () => {
      const id = '2f6d8a31-9b4c-4e17-a5d2-6c3e9f1b8a24';
      await centre.admin('DELETE', '/admin/faults');
      await centre.admin('POST', '/admin/assessment-delay', { ms: 30_000 });
      const link = centre.candidates[1]?.link ?? centre.candidates[0]!.link;
      const page = await preview.newPage();
      await loadEnglish(page, url);
      await withLibrary(page, libraryText(fullTest(id)));
      await connectCentre(page, link);
      await handInWriting(page, id);
      await expect
        .poll(() => statuses(page, id), { timeout: 30_000, interval: 200 })
        .toEqual(['assessing', 'assessing']);
      expect(await page.locator('.results-hero [data-standing="assessing"] .spinner').count()).toBe(
        1,
      );

      await goTo(page, { screen: 'settings' });
      await page.getByRole('button', { name: en.centre.disconnect }).click();
      await page
        .getByRole('dialog', { name: en.centre.disconnectTitle })
        .getByRole('button', { name: en.centre.disconnect })
        .click();
      await expect.poll(() => page.locator('.sidebar .centre-card').count()).toBe(0);

      for (const [m, code] of LANGS) {
        await switchLanguage(page, code);
        await goTo(page, { screen: 'results', kind: 'practice', id, tab: 'writing' });
        await page.locator('.results-task').first().waitFor();
        expect(await page.locator('.results-task-status').allInnerTexts()).toEqual([
          m.results.taskDisconnected,
          m.results.taskDisconnected,
        ]);
        expect(await page.locator('.results-working').count()).toBe(0);
        expect(
          await page.getByRole('button', { name: m.results.openSettings }).count(),
        ).toBeGreaterThan(0);
        expect((await page.locator('body').innerText()).includes(m.errors.not_connected)).toBe(
          false,
        );
        await shot(page, `writing-disconnected-tab-${code.toLowerCase()}`);
        await goTo(page, { screen: 'home' });
        expect(await text(page, '.home-latest .home-pending')).toBe(m.results.writingDisconnected);
      }
      // Stopped, not failed: the records wait where they were.
      expect(await statuses(page, id)).toEqual(['assessing', 'assessing']);

      // Connected again from the task's own way to Settings: the same assessments go on.
      await centre.admin('POST', '/admin/assessment-delay', { ms: 1500 });
      await goTo(page, { screen: 'results', kind: 'practice', id, tab: 'writing' });
      await page.getByRole('button', { name: en.results.openSettings }).first().click();
      await connectCentre(page, link);
      await goTo(page, { screen: 'results', kind: 'practice', id, tab: 'writing' });
      await expect
        .poll(
          async () => {
            const body = await page.locator('body').innerText();
            expect(body.includes(en.errors.not_connected)).toBe(false);
            return statuses(page, id);
          },
          { timeout: 90_000, interval: 300 },
        )
        .toEqual(['done', 'done']);
      await expect.poll(() => page.locator('.writing-report').count(), { timeout: 10_000 }).toBe(2);
      await page.close();
    },
  );
});
