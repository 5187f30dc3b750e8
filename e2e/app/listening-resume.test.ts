// Listening under exam conditions in the real window: the recordings run on the section's own
// time, so reopening the section after five minutes plays Part 2 from where that time has got
// to, not Part 1 again. The web view reports no finite duration for an in-memory recording; the
// player reads each recording's length from its Ogg stream.
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { AppSession, sleep } from './webdriver';

const ID = '6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9b11';
/** Part 1 lasts 286.7 s; the player starts 2 s before the point the clock has reached. */
const ELAPSED_S = 300;
const EXPECTED_PART2_S = ELAPSED_S - 286.7 - 2;

let app: AppSession;

beforeAll(async () => {
  const dataDir = join(mkdtempSync(join(tmpdir(), 'kestrelon-resume-')), 'data');
  mkdirSync(dataDir, { recursive: true });
  const started = Date.now() - ELAPSED_S * 1000;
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
  await app.waitFor<boolean>(`return !!document.querySelector('.home-resume .button.primary');`);
  await app.click('.home-resume .button.primary');
  await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
  await app.click('.sitting-start');
  const at = await app.waitFor<{ part: string; time: number }>(
    `const bar = document.querySelector('.recording-bar');
     return bar && bar.dataset.status === 'playing'
       ? { part: bar.dataset.part, time: Number(bar.dataset.time) } : null;`,
    30_000,
  );
  expect(at.part).toBe('2');
  // Playing has begun: the position is at the resume point or just past it.
  expect(at.time).toBeGreaterThan(EXPECTED_PART2_S - 2);
  expect(at.time).toBeLessThan(EXPECTED_PART2_S + 2);
  // The recording goes on from there, in Part 2.
  await sleep(1500);
  const later = await app.run<{ part: string; time: number }>(
    `const bar = document.querySelector('.recording-bar');
     return { part: bar.dataset.part, time: Number(bar.dataset.time) };`,
  );
  expect(later.part).toBe('2');
  expect(later.time).toBeGreaterThan(at.time);
});
