// The mistakes notebook in the real window: the missed questions of two handed-in practice tests,
// one re-practice marked at once, and the right answer marked understood in the library file;
// with KESTRELON_SHOTS_DIR set, the list and the re-practice in all three languages.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { PracticeAttempt } from '../../ui/library/types';
import { libraryText, practiceAttempt } from '../attempts';
import { clickText, clickWhenFree, pasteInto, startInEnglish } from './steps';
import { sleep, visibleAppWindows, type AppSession } from './webdriver';

const READING = 'c3d4e5f6-7a8b-4c9d-8e0f-1a2b3c4d5e6f';
const LISTENING = 'd4e5f6a7-8b9c-4d0e-9f1a-2b3c4d5e6f70';
const SAT = Date.parse('2026-03-02T09:30:00Z');

const q = (number: number, answer: string | null, correct: boolean, accepted: string[]) => ({
  number,
  answer,
  correct,
  accepted,
});

let app: AppSession;

beforeAll(async () => {
  const handedIn = (id: string, fields: Partial<PracticeAttempt>) =>
    practiceAttempt(id, { status: 'submitted', ...fields }, SAT);
  app = await startInEnglish(
    libraryText(
      handedIn(READING, {
        sections: ['reading'],
        scores: {
          reading: {
            raw: 1,
            total: 3,
            band: 2.5,
            questions: [
              q(1, 'rain', false, ['storm']),
              q(2, 'shepherds', true, ['shepherds']),
              q(8, 'TRUE', false, ['FALSE']),
            ],
          },
        },
      }),
      handedIn(LISTENING, {
        sections: ['listening'],
        createdAt: SAT - 86_400_000,
        scores: {
          listening: {
            raw: 0,
            total: 1,
            band: 1,
            questions: [q(1, 'Thornberry', false, ['Thornbury'])],
          },
        },
      }),
    ),
  );
});
afterAll(async () => {
  await app?.close();
  if (app) rmSync(app.dataDir, { recursive: true, force: true });
});

function marksOnDisk(): Record<string, string[] | undefined> {
  const doc = JSON.parse(readFileSync(join(app.dataDir, 'ielts-library.json'), 'utf8')) as {
    practice: PracticeAttempt[];
  };
  return Object.fromEntries(
    doc.practice.map((a) => [a.id, (a as PracticeAttempt & { understood?: string[] }).understood]),
  );
}

async function shoot(name: string): Promise<void> {
  const folder = process.env.KESTRELON_SHOTS_DIR;
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await sleep(400);
  const [id] = visibleAppWindows();
  if (id) writeFileSync(join(folder, name), execFileSync('import', ['-window', id, 'png:-']));
}

async function inEachLanguage(name: string): Promise<void> {
  if (!process.env.KESTRELON_SHOTS_DIR) return;
  for (const lang of ['uz', 'ru', 'en'] as const) {
    await clickText(app, '.lang-button', lang.toUpperCase());
    await app.waitFor<boolean>(`return document.documentElement.lang === ${JSON.stringify(lang)};`);
    await shoot(`${name}-${lang}.png`);
  }
}

test(
  'the notebook lists what was missed, re-practice marks at once, a mark reaches the file',
  { timeout: 120_000 },
  async () => {
    await clickText(app, '.sidebar .nav-item', 'Mistakes notebook');
    const items = await app.waitFor<number>(
      `const n = document.querySelectorAll('.notebook-item').length; return n > 0 ? n : null;`,
    );
    expect(items).toBe(3);
    await inEachLanguage('notebook-list');

    await clickText(app, 'button', 'Practise 3 again');
    await app.waitFor<boolean>(`return !!document.querySelector('.notebook-run');`);
    const excerpt = await app.run<string>(
      `return document.querySelector('.notebook-excerpt-body').innerText;`,
    );
    expect(excerpt).toContain('a violent storm brought down a number of trees');
    await pasteInto(app, '.notebook-run input[type="text"]', 'storm');
    await clickText(app, '.notebook-run button', 'Check');
    const verdict = await app.waitFor<string>(
      `const v = document.querySelector('.notebook-verdict'); return v ? v.innerText : null;`,
    );
    expect(verdict).toContain('Right');
    await inEachLanguage('notebook-run');

    // Stopping ends on the run's summary, as finishing does; from there back to the list.
    await clickText(app, '.notebook button', 'Stop');
    await clickText(app, '.notebook button', 'Back to the notebook');
    await app.waitFor<boolean>(`return document.querySelectorAll('.notebook-item').length === 3;`);
    await clickWhenFree(app, '.notebook-item .notebook-toggle');
    for (let i = 0; ; i++) {
      const marks = marksOnDisk();
      if (Object.values(marks).some((m) => (m?.length ?? 0) > 0)) break;
      if (i > 50) throw new Error(`no mark on disk: ${JSON.stringify(marks)}`);
      await sleep(200);
    }
    const marks = marksOnDisk();
    expect([...(marks[READING] ?? []), ...(marks[LISTENING] ?? [])]).toHaveLength(1);
  },
);
