// Listening under exam conditions in the real window: the recordings run on the section's own
// time, so reopening the section after five minutes plays Part 2 from where that time has got
// to, not Part 1 again. The web view reports no finite duration for an in-memory recording; the
// player reads each recording's length from its Ogg stream. The same section then shows its frame
// at the smallest window size in each interface language, checked by the elements' boxes (with
// KESTRELON_SHOTS_DIR set, a screenshot of each is left there).
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { FRAME_FIT_PROBLEMS } from './frameFit';
import { AppSession, sleep } from './webdriver';

const ID = '6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9b11';
/** Part 1 lasts 286.7 s; the player starts 2 s before the point the clock has reached. */
const ELAPSED_S = 300;
const PART1_S = 286.7;
const LEAD_S = 2;
let started = 0;

let app: AppSession;

beforeAll(async () => {
  const dataDir = join(mkdtempSync(join(tmpdir(), 'kestrelon-resume-')), 'data');
  mkdirSync(dataDir, { recursive: true });
  started = Date.now() - ELAPSED_S * 1000;
  const attempt = {
    id: ID,
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: ['listening'],
    conditions: 'exam',
    candidate: 'Dilnoza',
    createdAt: started - 60_000,
    updatedAt: started,
    status: 'in_progress',
    clocks: { listening: { startedAt: started, deadline: started + 32 * 60_000 } },
    work: {
      listening: { answers: { '1': 'Okafor' }, flags: [], highlights: {}, audioStartedAt: started },
    },
    scores: {},
    writing: {},
    feedbackLanguage: 'en',
  };
  const library = { format: 'ielts.library', version: 1, practice: [attempt], rooms: [] };
  writeFileSync(join(dataDir, 'ielts-library.json'), JSON.stringify(library));
  app = await AppSession.start({ dataDir });
  await app.waitFor<boolean>(
    `return performance.getEntriesByName('ielts:interactive').length > 0 && !document.getElementById('splash');`,
  );
});
afterAll(async () => {
  await app?.close();
});

test('reopened five minutes in, the section plays Part 2 from about 11.3 s', async () => {
  // Home → the unfinished attempt → its sitting screen → Continue Listening.
  await app.waitFor<boolean>(`return !!document.querySelector('.home-resume .resume-row button');`);
  await app.click('.home-resume .resume-row button');
  await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
  await app.click('.sitting-start');
  const at = await app.waitFor<{ part: string; time: number }>(
    `const bar = document.querySelector('.recording-bar');
     return bar && bar.dataset.status === 'playing'
       ? { part: bar.dataset.part, time: Number(bar.dataset.time) } : null;`,
    30_000,
  );
  // The section's time had reached 300 s when the attempt was stored; starting the program and
  // reaching the section took a few seconds more, which the clock counts too.
  const expected = (Date.now() - started) / 1000 - PART1_S - LEAD_S;
  expect(at.part).toBe('2');
  expect(expected).toBeGreaterThan(ELAPSED_S - PART1_S - LEAD_S);
  expect(Math.abs(at.time - expected)).toBeLessThan(2);
  // The candidate is told, once, that the recording went on meanwhile and where it is now (the
  // interface starts in Uzbek).
  const told = await app.run<string | null>(
    `return document.querySelector('.resume-notice p')?.innerText ?? null;`,
  );
  expect(told).toMatch(
    /^Ilova yopiq turganida audioyozuv davom etdi\. Hozir 2-qism, taxminan 0:\d\d joyi eshittirilmoqda\.$/,
  );
  // The recording goes on from there, in Part 2.
  await sleep(1500);
  const later = await app.run<{ part: string; time: number }>(
    `const bar = document.querySelector('.recording-bar');
     return { part: bar.dataset.part, time: Number(bar.dataset.time) };`,
  );
  expect(later.part).toBe('2');
  expect(later.time).toBeGreaterThan(at.time);
});

test.each(['uz', 'ru', 'en'] as const)(
  '%s: at 1100 × 680 nothing of the exam frame overlaps or is cut off',
  async (lang) => {
    await app.useLanguage(lang);
    await app.waitFor<boolean>(
      `return !!document.querySelector('.home-resume .resume-row button');`,
    );
    await app.click('.home-resume .resume-row button');
    await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
    await app.click('.sitting-start');
    await app.waitFor<boolean>(`return !!document.querySelector('.exam .recording-bar');`, 30_000);
    await app.setWindowSize(1100, 680);
    await app.waitFor<boolean>(
      `return document.documentElement.clientWidth <= 1100 && window.innerHeight <= 680;`,
    );
    await app.run<unknown>('return document.fonts.ready.then(() => true);');
    await sleep(300);
    const problems = await app.run<string[]>(FRAME_FIT_PROBLEMS);
    const shots = process.env.KESTRELON_SHOTS_DIR;
    if (shots) {
      mkdirSync(shots, { recursive: true });
      writeFileSync(join(shots, `app-exam-listening-${lang}.png`), await app.screenshot());
    }
    expect(problems).toEqual([]);
  },
);
