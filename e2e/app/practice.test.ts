// A practice section sat in the real window: chosen on the practice screen, started from the
// sitting screen, answered and handed in, its results shown, and the attempt found in the
// library file in the data folder.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { clickText, startInEnglish } from './steps';
import { sleep, type AppSession } from './webdriver';

let app: AppSession;

beforeAll(async () => {
  app = await startInEnglish();
});
afterAll(async () => {
  await app?.close();
});

interface StoredAttempt {
  id: string;
  status: string;
  sections: string[];
  conditions: string;
  work: Record<string, { answers: Record<string, string> }>;
  scores: Record<string, { raw: number; total: number; band: number }>;
}

function libraryOnDisk(): StoredAttempt[] {
  const file = join(app.dataDir, 'ielts-library.json');
  if (!existsSync(file)) return [];
  return (JSON.parse(readFileSync(file, 'utf8')) as { practice: StoredAttempt[] }).practice;
}

test('a relaxed Reading practice from the practice screen to the results and the library file', async () => {
  await clickText(app, '.nav-item', 'Practice tests');
  await clickText(app, "[role='radio']", 'Reading');
  await clickText(app, "[role='radio']", 'Relaxed practice');
  await clickText(app, 'button', 'Start Reading');
  await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
  await app.click('.sitting-start');
  await app.waitFor<boolean>(
    `return !!document.querySelector('.exam[data-section="reading"] input[data-question="1"]');`,
  );
  await app.click('input[data-question="1"]');
  await app.keys('storm');
  await app.click('input[data-question="2"]');
  await app.keys('sheep');
  await clickText(app, 'button', 'Hand in Reading');
  await clickText(app, "[role='dialog'] button", 'Hand in Reading');
  const tabs = await app.waitFor<string[]>(
    `const tabs = [...document.querySelectorAll('.results-tab-button')].map((t) => t.innerText.trim());
     return tabs.length ? tabs : null;`,
  );

  // The library reaches the data folder through the host 450 ms after the last change.
  let attempts: StoredAttempt[] = [];
  for (let i = 0; i < 50; i++) {
    attempts = libraryOnDisk();
    if (attempts[0]?.status === 'submitted') break;
    await sleep(100);
  }
  expect(attempts).toHaveLength(1);
  const [attempt] = attempts;
  expect(attempt).toMatchObject({
    status: 'submitted',
    sections: ['reading'],
    conditions: 'relaxed',
    work: { reading: { answers: { '1': 'storm', '2': 'sheep' } } },
    scores: { reading: { raw: 1, total: 40 } },
  });
  expect(tabs).toEqual(['Overview', `Reading\n${attempt?.scores.reading?.band.toFixed(1)}`]);
});

test('Listening plays its real recording in the window and is handed in', async () => {
  await clickText(app, '.nav-item', 'Practice tests');
  await clickText(app, "[role='radio']", 'Listening');
  await clickText(app, "[role='radio']", 'Relaxed practice');
  await clickText(app, 'button', 'Start Listening');
  await app.waitFor<boolean>(`return !!document.querySelector('.sound-check-tick input');`);
  // The sound check: play the sample, then confirm it was heard, which enables Start.
  await app.click('.sound-check-row .recording-button');
  await app.click('.sound-check-tick input');
  await app.waitFor<boolean>(`return !document.querySelector('.sitting-start').disabled;`);
  await app.click('.sitting-start');
  await app.waitFor<boolean>(
    `return !!document.querySelector('.exam[data-section="listening"] input[data-question="1"]');`,
  );
  // The recording plays from an in-memory copy: its bar reports playing and its time moves on.
  const played = await app.waitFor<number>(
    `const bar = document.querySelector('.recording-bar');
     const fill = document.querySelector('.recording-fill');
     const width = fill ? parseFloat(fill.style.width) : 0;
     return bar && bar.dataset.status === 'playing' && width > 0 ? width : null;`,
    30_000,
  );
  expect(played).toBeGreaterThan(0);
  await app.click('input[data-question="1"]');
  await app.keys('Okafor');
  await clickText(app, 'button', 'Hand in Listening');
  await clickText(app, "[role='dialog'] button", 'Hand in Listening');
  await app.waitFor<boolean>(`return document.querySelectorAll('.results-tab-button').length > 0;`);
  let listening: StoredAttempt | undefined;
  for (let i = 0; i < 50 && !listening; i++) {
    listening = libraryOnDisk().find(
      (a) => a.sections[0] === 'listening' && a.status === 'submitted',
    );
    if (!listening) await sleep(100);
  }
  expect(listening?.work.listening?.answers['1']).toBe('Okafor');
  expect(listening?.scores.listening?.total).toBe(40);
});

test('Writing keeps the typed text and is handed in', async () => {
  await clickText(app, '.nav-item', 'Practice tests');
  await clickText(app, "[role='radio']", 'Writing');
  await clickText(app, "[role='radio']", 'Relaxed practice');
  await clickText(app, 'button', 'Start Writing');
  await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
  await app.click('.sitting-start');
  await app.waitFor<boolean>(
    `return !!document.querySelector('.exam[data-section="writing"] textarea');`,
  );
  await app.click('.exam textarea');
  await app.keys('Young people spent more time online.');
  await clickText(app, 'button', 'Hand in Writing');
  await clickText(app, "[role='dialog'] button", 'Hand in Writing');
  await app.waitFor<boolean>(`return document.querySelectorAll('.results-tab-button').length > 0;`);
  let writing: StoredAttempt | undefined;
  for (let i = 0; i < 50 && !writing; i++) {
    writing = libraryOnDisk().find((a) => a.sections[0] === 'writing' && a.status === 'submitted');
    if (!writing) await sleep(100);
  }
  expect(writing?.work.writing?.answers['1']).toBe('Young people spent more time online.');
});
