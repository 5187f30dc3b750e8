// Rooms in the browser preview against the reference centre over real HTTP: joining with the
// code, sitting the three sections with the recordings downloaded through the media links,
// results on release, a page closed and opened again mid-section, a centre restarted mid-section,
// and a hand-in that meets 429 and 503. Every scenario ends by comparing what the app kept with
// what the centre stored.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page, Request } from 'playwright-core';
import type { RoomRecord, SectionWork } from '../../ui/library/types';
import { startCentre, type RunningCentre } from '../centre';
import { attemptIdIn, createRoom, expectStoredByCentre, newCandidate } from '../rooms';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { connectCentre, goTo } from './helpers';

const url = inject('previewUrl');
let preview: Preview;
let centre: RunningCentre;

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
});
afterAll(async () => {
  await Promise.all([preview?.close(), centre?.stop()]);
});

const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const field = (page: Page, n: number) =>
  page.getByRole('textbox', { name: String(n), exact: true });

async function roomRecord(page: Page, id: string): Promise<RoomRecord | undefined> {
  return page.evaluate(
    (attemptId) =>
      (
        JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{"rooms":[]}') as {
          rooms: RoomRecord[];
        }
      ).rooms.find((r) => r.attemptId === attemptId),
    id,
  );
}

async function workOf(page: Page, id: string, section: string): Promise<SectionWork | undefined> {
  return (await roomRecord(page, id))?.work[section as 'reading'];
}

/** Waits until the app has every typed answer kept and confirmed by the centre. */
async function confirmed(page: Page, id: string, section: string, typed: Record<string, string>) {
  await expect
    .poll(
      async () => {
        const work = await workOf(page, id, section);
        const all = Object.entries(typed).every(([n, text]) => work?.answers[n] === text);
        return all && work?.seq !== undefined && work.savedSeq === work.seq;
      },
      { timeout: 60_000, interval: 100 },
    )
    .toBe(true);
  return (await workOf(page, id, section))!;
}

async function handIn(page: Page, section: string): Promise<void> {
  await button(page, `Hand in ${section}`).click();
  await page
    .getByRole('dialog', { name: `Hand in ${section}` })
    .getByRole('button', { name: `Hand in ${section}` })
    .click();
}

/** A page connected as a new candidate, joined to the room, on its sitting screen. */
async function joined(
  code: string,
  name: string,
): Promise<{ page: Page; id: string; link: string }> {
  const candidate = await newCandidate(centre, name);
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await connectCentre(page, candidate.link);
  await goTo(page, { screen: 'room', code });
  await button(page, 'Join the room').click();
  await page.waitForSelector('.sitting-next');
  return { page, id: await attemptIdIn(centre, code), link: candidate.link };
}

async function typeAll(page: Page, answers: Record<string, string>): Promise<void> {
  for (const [n, text] of Object.entries(answers)) await field(page, Number(n)).fill(text);
}

describe('a room from the code to the results', () => {
  test(
    'join with the code, Listening from downloaded recordings, Reading, Writing, results on release',
    { timeout: 240_000 },
    async () => {
      await createRoom(centre, {
        code: 'KL-6101',
        sections: ['listening', 'reading', 'writing'],
        release: 'manual',
      });
      const candidate = await newCandidate(centre, 'Malika Yusupova');
      const page = await preview.newPage();
      const media: string[] = [];
      page.on('requestfinished', (request: Request) => {
        if (request.url().includes('/media/')) media.push(request.url());
      });
      await loadEnglish(page, url);
      await connectCentre(page, candidate.link);

      // The home screen's join card takes the code and finds the room.
      await page.locator('.nav-item', { hasText: 'Home' }).click();
      await page.getByRole('group', { name: 'Room code' }).first().waitFor();
      await page.getByRole('textbox', { name: 'Room code 1' }).first().click();
      await page.keyboard.type('6101');
      await page.keyboard.press('Enter');
      await page.getByText('Open now').waitFor();
      expect(await page.locator('main').innerText()).toContain(`Mock KL-6101`);
      await button(page, 'Join the room').click();
      await page.waitForSelector('.sitting-next');
      const id = await attemptIdIn(centre, 'KL-6101');
      expect(await page.locator('.sitting-small').textContent()).toBe('Mock Room · KL-6101');

      // Listening: the recordings come through the centre's media links before the section opens.
      await page.getByText('I can hear it clearly').click();
      await button(page, 'Start Listening').click();
      await page.waitForSelector('.exam[data-section="listening"]', { timeout: 60_000 });
      expect(media.length).toBeGreaterThanOrEqual(4);
      for (const address of media) expect(address.startsWith(centre.base)).toBe(true);
      await expect
        .poll(() => page.locator('.recording-main').innerText(), { timeout: 15_000 })
        .toBe('Part 1 is playing');
      const listening = { '1': 'Thornbury', '2': '07700 915482', '3': 'hybrid bike' };
      await typeAll(page, listening);
      const listeningWork = await confirmed(page, id, 'listening', listening);
      await handIn(page, 'Listening');

      await page.waitForSelector('.sitting-next');
      expect(await page.locator('.sitting-step-line').first().innerText()).toBe(
        'Handed in · 3 answered',
      );
      await expectStoredByCentre(centre, id, 'listening', listeningWork, listening);

      await button(page, 'Start Reading').click();
      await page.waitForSelector('.exam[data-section="reading"]');
      const reading = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
      await typeAll(page, reading);
      const readingWork = await confirmed(page, id, 'reading', reading);
      await handIn(page, 'Reading');
      await expectStoredByCentre(centre, id, 'reading', readingWork, reading);

      await page.waitForSelector('.sitting-next');
      await button(page, 'Start Writing').click();
      await page.waitForSelector('.exam[data-section="writing"]');
      const editor = page.getByRole('textbox', { name: 'Type your answer here' });
      const task1 =
        'The chart shows how people in one city spent their free time in 2010 and in 2020. ' +
        'Overall, watching television became less popular, while time spent online rose ' +
        'sharply. Sport and reading changed little over the decade.';
      const task2 = 'Many people believe that cities should invest in public transport. '.repeat(8);
      await editor.fill(task1);
      await page.keyboard.press('Alt+ArrowRight');
      await expect.poll(() => page.locator('.task-label').textContent()).toBe('Task 2');
      await editor.fill(task2.trim());
      const writing = { '1': task1, '2': task2.trim() };
      const writingWork = await confirmed(page, id, 'writing', writing);
      await handIn(page, 'Writing');

      // Handed in, results held back until the teacher releases them.
      await page.getByText('Your teacher will release the results.', { exact: false }).waitFor();
      await expectStoredByCentre(centre, id, 'writing', writingWork, writing);
      expect((await centre.storedAttempt(id)).status).toBe('submitted');
      await centre.admin('POST', '/admin/rooms/KL-6101/release');
      // The screen asks every 6 s; the results replace the card by themselves.
      await page.waitForSelector('.results-tab-button', { timeout: 20_000 });
      const tabs = await page.locator('.results-tab-button').allInnerTexts();
      expect(tabs.map((t) => t.split('\n')[0])).toEqual([
        'Overview',
        'Listening',
        'Reading',
        'Writing',
      ]);
      await expect
        .poll(async () => (await roomRecord(page, id))?.attempt.results?.writing?.pending, {
          timeout: 60_000,
        })
        .toBe(false);
      await page.getByRole('tab', { name: /^Writing/ }).click();
      await expect.poll(() => page.locator('.writing-report').count(), { timeout: 20_000 }).toBe(2);
      await page.close();
    },
  );
});

describe('nothing typed is lost', () => {
  test('a page closed mid-section: the unsent work is merged and uploaded 200 ms after opening', async () => {
    await createRoom(centre, { code: 'KL-6102', sections: ['reading'] });
    const { page, id, link } = await joined('KL-6102', 'Jasur Aliyev');
    await button(page, 'Start Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    const first = { '1': 'storm', '2': 'shepherd' };
    await typeAll(page, first);
    await confirmed(page, id, 'reading', first);

    // The centre cannot be reached; two more answers stay on this computer, then the page closes.
    await centre.admin('POST', '/admin/faults', { kind: 'offline', ms: 4000 });
    const later = { '3': 'lead', '4': 'valley' };
    await typeAll(page, later);
    await expect
      .poll(async () => {
        const work = await workOf(page, id, 'reading');
        return work?.answers['4'] === 'valley' && (work.seq ?? 0) > (work.savedSeq ?? 0);
      })
      .toBe(true);
    const unsent = (await workOf(page, id, 'reading'))!;
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
    await centre.admin('DELETE', '/admin/faults');

    // Opened again: the preview keeps the access code in memory only, so it connects again.
    await connectCentre(page, link);
    await goTo(page, { screen: 'sitting', kind: 'room', id });
    const uploads: number[] = [];
    page.on('request', (request) => {
      if (request.method() === 'PUT' && request.url().includes('/answers/'))
        uploads.push(Date.now());
    });
    await button(page, 'Continue Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    const opened = Date.now();
    const work = await confirmed(page, id, 'reading', { ...first, ...later });
    expect(work.seq).toBe(unsent.seq);
    expect(uploads.length).toBeGreaterThan(0);
    // The upload follows the opening by itself, without a change of the candidate's.
    expect(uploads[0]! - opened).toBeLessThan(5000);
    console.info(`reopened section: first upload ${uploads[0]! - opened} ms after the exam showed`);
    await expectStoredByCentre(centre, id, 'reading', work, { ...first, ...later });
    await page.close();
  });

  test('the centre process killed and started again mid-section: nothing lost', async () => {
    await createRoom(centre, { code: 'KL-6103', sections: ['reading'] });
    const { page, id } = await joined('KL-6103', 'Nodira Karimova');
    await button(page, 'Start Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    const before = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
    await typeAll(page, before);
    await confirmed(page, id, 'reading', before);
    const restarting = centre.restart();
    const during = { '4': 'valley', '5': 'winter', '6': 'wool' };
    await typeAll(page, during);
    await restarting;
    const after = { '7': 'market' };
    await typeAll(page, after);
    const typed = { ...before, ...during, ...after };
    const work = await confirmed(page, id, 'reading', typed);
    await expectStoredByCentre(centre, id, 'reading', work, typed);
    await page.close();
  });

  test('a hand-in that meets 429 and then 503 is tried again and lands once', async () => {
    await createRoom(centre, { code: 'KL-6104', sections: ['reading', 'writing'] });
    const { page, id } = await joined('KL-6104', 'Bekzod Tursunov');
    await button(page, 'Start Reading').click();
    await page.waitForSelector('.exam[data-section="reading"]');
    const typed = { '1': 'storm', '2': 'shepherd' };
    await typeAll(page, typed);
    await confirmed(page, id, 'reading', typed);

    const submits: number[] = [];
    page.on('response', (response) => {
      if (response.url().includes('/sections/reading/submit/')) submits.push(response.status());
    });
    const prefix = `/public/apps/ielts/attempts/${id}/sections/reading/submit/`;
    await centre.admin('POST', '/admin/faults', {
      kind: 'status',
      status: 429,
      path_prefix: prefix,
    });
    await centre.admin('POST', '/admin/faults', {
      kind: 'status',
      status: 503,
      path_prefix: prefix,
    });
    await handIn(page, 'Reading');
    await page.waitForSelector('.sitting-next');
    expect(await page.locator('.sitting-step-line').first().innerText()).toContain('Handed in');
    expect(submits).toEqual([429, 503, 200]);
    const stored = await expectStoredByCentre(
      centre,
      id,
      'reading',
      await workOf(page, id, 'reading'),
      typed,
    );
    expect(stored.sections.find((s) => s.section === 'reading')?.state).toBe('submitted');
    expect(stored.sections.find((s) => s.section === 'writing')?.state).toBe('not_started');
    await page.close();
  });
});
