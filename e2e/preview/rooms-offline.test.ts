// Rooms without a connection, in the browser preview against the reference centre: a minute cut
// off in the middle of Reading, and a section whose deadline passes while the centre cannot be
// reached, on a centre whose clock runs ahead of this computer's: the hand-in goes on by itself
// and the answer typed before the deadline counts as a late arrival.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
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

/** Ten answers into the first passage's typed questions (1 to 7), the first three twice. */
const TEXT_FIELDS = [1, 2, 3, 4, 5, 6, 7, 1, 2, 3];

const button = (page: Page, name: string) => page.getByRole('button', { name, exact: true });
const field = (page: Page, n: number) =>
  page.getByRole('textbox', { name: String(n), exact: true });
const indicator = (page: Page) =>
  page.locator('.save-indicator').evaluate((el) => el.className.replace('save-indicator ', ''));

async function workOf(page: Page, id: string): Promise<SectionWork | undefined> {
  return page.evaluate(
    (attemptId) =>
      (
        JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{"rooms":[]}') as {
          rooms: RoomRecord[];
        }
      ).rooms.find((r) => r.attemptId === attemptId)?.work.reading,
    id,
  );
}

async function confirmed(page: Page, id: string, typed: Record<string, string>, timeout = 60_000) {
  await expect
    .poll(
      async () => {
        const work = await workOf(page, id);
        const all = Object.entries(typed).every(([n, text]) => work?.answers[n] === text);
        return all && work?.seq !== undefined && work.savedSeq === work.seq;
      },
      { timeout, interval: 100 },
    )
    .toBe(true);
  return (await workOf(page, id))!;
}

async function readingOpen(code: string, name: string, minutes = 60) {
  await createRoom(centre, {
    code,
    sections: [
      { section: 'reading', minutes, review_minutes: 0 },
      { section: 'writing', minutes: 60, review_minutes: 0 },
    ],
  });
  const candidate = await newCandidate(centre, name);
  const page = await preview.newPage();
  await loadEnglish(page, url);
  await connectCentre(page, candidate.link);
  await goTo(page, { screen: 'room', code });
  await button(page, 'Join the room').click();
  await page.waitForSelector('.sitting-next');
  const id = await attemptIdIn(centre, code);
  await button(page, 'Start Reading').click();
  await page.waitForSelector('.exam[data-section="reading"]');
  return { page, id, opened: Date.now() };
}

/** Ten answers, one every half second. */
async function burst(page: Page, word: string): Promise<Record<string, string>> {
  const typed: Record<string, string> = {};
  for (const [i, n] of TEXT_FIELDS.entries()) {
    typed[String(n)] = `${word}${i}`;
    await field(page, n).fill(typed[String(n)]!);
    await page.waitForTimeout(500);
  }
  return typed;
}

describe('a room section without a connection', () => {
  test(
    'a minute cut off while ten answers are typed: kept, shown offline, all uploaded on return',
    { timeout: 240_000 },
    async () => {
      const { page, id } = await readingOpen('KL-6201', 'Sardor Nazarov');
      const puts: { at: number; status: number }[] = [];
      page.on('response', (response) => {
        if (response.request().method() === 'PUT' && response.url().includes('/answers/')) {
          puts.push({ at: Date.now(), status: response.status() });
        }
      });

      // Online, ten answers in about five seconds travel folded, though none waits more than 2 s:
      // at most one upload per 2 s of typing and the last one (a busy machine types slower).
      const typingFrom = Date.now();
      const online = await burst(page, 'first');
      const typingMs = Date.now() - typingFrom;
      await confirmed(page, id, online);
      const foldedUploads = puts.length;
      expect(foldedUploads).toBeLessThanOrEqual(Math.max(4, Math.ceil(typingMs / 2000) + 1));
      expect(await indicator(page)).toBe('state-saved');

      // The centre is cut off for 60 s while ten more answers are typed.
      await centre.admin('POST', '/admin/faults', { kind: 'offline', ms: 60_000 });
      const back = Date.now() + 60_000;
      const offline = await burst(page, 'second');
      await expect.poll(() => indicator(page), { timeout: 10_000 }).toBe('state-offline');
      expect(await page.locator('.save-indicator').innerText()).toBe(
        'No connection — your answers are kept on this computer',
      );
      const kept = await workOf(page, id);
      for (const [n, text] of Object.entries(offline)) expect(kept?.answers[n]).toBe(text);

      const work = await confirmed(page, id, offline, 90_000);
      const firstAccepted = puts.find((p) => p.at >= back && p.status === 200);
      expect(firstAccepted).toBeDefined();
      // A figure for the record (the back-off itself is checked under a manual clock).
      const recovery = firstAccepted!.at - back;
      await expect.poll(() => indicator(page)).toBe('state-saved');
      await expectStoredByCentre(centre, id, 'reading', work, offline);
      console.info(
        `rooms: ${foldedUploads} upload(s) for 10 answers in 5 s; ` +
          `first accepted upload ${recovery} ms after the centre came back`,
      );
      await page.close();
    },
  );

  test(
    'a deadline that passes while offline: the local clock follows the centre’s and the section closes',
    { timeout: 240_000 },
    async () => {
      // The centre's clock runs 90 s ahead of this computer's.
      await centre.admin('POST', '/admin/clock', { advance_seconds: 90 });
      const { page, id, opened } = await readingOpen('KL-6202', 'Gulnoza Rahimova', 1);
      const sent = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
      for (const [n, text] of Object.entries(sent)) await field(page, Number(n)).fill(text);
      const online = await confirmed(page, id, sent);

      // Cut off before the deadline; what is typed now stays on this computer.
      await centre.admin('POST', '/admin/faults', { kind: 'offline', ms: 70_000 });
      await field(page, 4).fill('valley');
      await expect.poll(() => indicator(page), { timeout: 10_000 }).toBe('state-offline');

      // Time is up a minute after the start by this computer's clock, not the centre's.
      await page
        .getByText('Time is up. Your answers are being handed in.')
        .waitFor({ timeout: 100_000 });
      const timeUp = Date.now() - opened;
      // Without the offset it would come 90 s later; with it taken the wrong way, at once.
      expect(timeUp).toBeGreaterThan(50_000);
      expect(timeUp).toBeLessThan(100_000);

      // The hand-in cannot reach the centre: the exam ends and the sitting screen says the
      // hand-in is still being tried, the section shown as handed in here.
      await page.waitForSelector('.hand-in-pending', { timeout: 60_000 });
      expect(
        await page.locator('.sitting-step[data-section="reading"]').getAttribute('data-state'),
      ).toBe('handed_in_here');
      // The outage ends by itself (an offline centre cuts its admin requests too); once the
      // centre answers, the hand-in lands with no second click and Writing comes next.
      const next = page.locator('.sitting-next-title');
      await expect
        .poll(() => next.innerText().catch(() => ''), { timeout: 120_000 })
        .toContain('Writing');
      expect(await page.locator('.sitting-step-line').first().innerText()).toContain('Handed in');

      // The answer typed before the deadline without a connection counts: it arrived late,
      // within the grace period, and the centre took it as such.
      const stored = await centre.storedAttempt(id);
      const reading = stored.sections.find(
        (s) => s.section === 'reading',
      )! as (typeof stored.sections)[number] & {
        late?: Record<string, { answer: string }>;
      };
      expect(reading.state).toBe('submitted');
      expect(reading.answers).toEqual({ ...online.answers, '4': 'valley' });
      expect(reading.late?.['4']?.answer).toBe('valley');
      // The library is written within a second of the confirmation.
      await expect
        .poll(async () => {
          const local = await workOf(page, id);
          return local?.answers['4'] === 'valley' && local.savedSeq === local.seq;
        })
        .toBe(true);
      expect(await page.locator('.refused-notice').count()).toBe(0);
      await page.close();
    },
  );
});
