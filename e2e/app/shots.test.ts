// Screenshots of the real window for a person to look at: the home screen with a result whose
// Writing is still being assessed and an unfinished attempt, and that result's Listening review,
// in each interface language, then the history and settings screens. Written only when KESTRELON_SHOTS_DIR names a folder.
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { execFileSync } from 'node:child_process';
import { AppSession, sleep, visibleAppWindows } from './webdriver';

const folder = process.env.KESTRELON_SHOTS_DIR;
const DONE = '6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9c01';
const now = Date.now();

const marked = (right: number) =>
  Array.from({ length: 40 }, (_, i) => ({
    number: i + 1,
    answer: i < right ? 'TRUE' : i % 3 === 0 ? '' : 'FALSE',
    correct: i < right,
    accepted: ['TRUE'],
  }));

const task = { words: 260, prompt: 'p', text: 't', status: 'assessing', band: null };
const attempt = (id: string, status: string, createdAt: number, sections: string[]) => ({
  id,
  testId: 'academic-1',
  testTitle: 'Academic Practice Test 1',
  variant: 'academic',
  sections,
  conditions: 'exam',
  candidate: 'Dilnoza Karimova',
  createdAt,
  updatedAt: createdAt,
  status,
  clocks: {},
  work: {},
  scores: {},
  writing: {},
  feedbackLanguage: 'en',
});

let app: AppSession;
beforeAll(async () => {
  if (!folder) return;
  const dataDir = join(mkdtempSync(join(tmpdir(), 'kestrelon-shots-')), 'data');
  mkdirSync(dataDir, { recursive: true });
  const done = {
    ...attempt(DONE, 'submitted', now - 86_400_000, ['listening', 'reading', 'writing']),
    clocks: {
      listening: { startedAt: now - 90_000_000, deadline: null, submittedAt: now - 89_000_000 },
      reading: { startedAt: now - 88_000_000, deadline: null, submittedAt: now - 87_000_000 },
      writing: { startedAt: now - 86_500_000, deadline: null, submittedAt: now - 86_400_000 },
    },
    scores: {
      listening: { raw: 30, total: 40, band: 7, questions: marked(30) },
      reading: { raw: 28, total: 40, band: 6.5, questions: marked(28) },
    },
    writing: { task1: { ...task, words: 160 }, task2: task },
  };
  const running = attempt('6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9c02', 'in_progress', now, ['reading']);
  writeFileSync(
    join(dataDir, 'ielts-library.json'),
    JSON.stringify({ format: 'ielts.library', version: 1, practice: [running, done], rooms: [] }),
  );
  app = await AppSession.start({ dataDir });
});
afterAll(async () => {
  await app?.close();
});

function windowPicture(): Buffer {
  const [id] = visibleAppWindows();
  if (!id) throw new Error('no visible window');
  return execFileSync('import', ['-window', id, 'png:-']);
}

async function inLanguage(lang: 'uz' | 'ru' | 'en'): Promise<void> {
  await app.useLanguage(lang);
  await app.waitFor<boolean>(`return !!document.querySelector('.home-latest');`);
  await app.run<unknown>('return document.fonts.ready.then(() => true);');
  await sleep(800);
}

describe.skipIf(!folder)('screenshots of the real window', () => {
  test.each(['uz', 'ru', 'en'] as const)(
    '%s: home, the Listening review, history and settings',
    async (lang) => {
      await inLanguage(lang);
      mkdirSync(folder as string, { recursive: true });
      writeFileSync(join(folder as string, `app-home-${lang}.png`), await app.screenshot());
      await app.click('.home-latest > .button');
      await app.waitFor<boolean>(
        `return !!document.querySelector('.results-tabs, [role="tablist"]');`,
      );
      await app.click('[role="tab"]:nth-child(2)');
      await app.waitFor<boolean>(`return !!document.querySelector('.results-table');`);
      await sleep(500);
      writeFileSync(join(folder as string, `app-review-${lang}.png`), await app.screenshot());
      expect(
        await app.run<number>(
          `return document.querySelectorAll('.results-table tbody tr').length;`,
        ),
      ).toBe(40);

      await app.click('.sidebar-nav .nav-item:nth-child(3)');
      await app.waitFor<boolean>(`return document.querySelectorAll('.history-row').length === 2;`);
      await sleep(500);
      // The driver's own screenshot never completes on this screen (the window itself draws it
      // fine), so the X server's picture of the window is taken instead.
      writeFileSync(join(folder as string, `app-history-${lang}.png`), windowPicture());
      await app.click('.sidebar-nav .nav-item:nth-child(5)');
      await app.waitFor<boolean>(`return !!document.querySelector('.settings .centre-form');`);
      await sleep(500);
      writeFileSync(join(folder as string, `app-settings-${lang}.png`), windowPicture());
      await app.click('.sidebar-nav .nav-item:nth-child(1)');
    },
  );
});
