// One practice Writing section assessed through the host's relay in the real window: the program
// connected to the reference centre, both tasks handed in, followed until the examiner's reports
// are in the library file and on the results screen.
import { mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { libraryText, practiceAttempt } from '../attempts';
import { startCentre, type RunningCentre } from '../centre';
import { clickText, connectWithLink, sidebarCentre, startInEnglish } from './steps';
import { sleep, visibleAppWindows, type AppSession } from './webdriver';

const ID = '7b0e2f4a-5c61-4d3e-9a8b-2f1c0d9e8a71';
const fixture = (name: string) =>
  readFileSync(resolve(import.meta.dirname, '../../tools/centre/fixtures', name), 'utf8').trim();
const essays = { '1': fixture('good-task2.txt'), '2': fixture('errors-task2.txt') };
let centre: RunningCentre;
let app: AppSession;

beforeAll(async () => {
  centre = await startCentre();
  const attempt = practiceAttempt(ID, {
    clocks: { writing: { startedAt: Date.now(), deadline: null } },
    work: { writing: { answers: essays, flags: [], highlights: {} } },
  });
  app = await startInEnglish(libraryText(attempt));
});
afterAll(async () => {
  await app?.close();
  await centre?.stop();
  if (app) rmSync(app.dataDir, { recursive: true, force: true });
});

interface StoredTask {
  status: string;
  id?: string;
  band: number | null;
  result?: { model?: string; issues: { quote: string }[] };
}

function tasksOnDisk(): Record<string, StoredTask> {
  const text = readFileSync(join(app.dataDir, 'ielts-library.json'), 'utf8');
  const doc = JSON.parse(text) as {
    practice: { id: string; writing: Record<string, StoredTask> }[];
  };
  return doc.practice.find((a) => a.id === ID)?.writing ?? {};
}

test(
  'Writing handed in, assessed through the relay, and the reports shown',
  { timeout: 180_000 },
  async () => {
    await connectWithLink(app, centre.candidates[0]!.link);
    expect(await sidebarCentre(app)).toContain('Kestrelon Demo Centre');

    await clickText(app, '.sidebar .nav-item', 'Home');
    await clickText(app, '.resume-row button', 'Continue');
    await clickText(app, 'button', 'Continue Writing');
    await app.waitFor<boolean>(`return !!document.querySelector('.exam[data-section="writing"]');`);
    await clickText(app, '.exam button', 'Hand in Writing');
    await clickText(app, '[role="dialog"] button', 'Hand in Writing');

    for (let i = 0; ; i++) {
      const tasks = tasksOnDisk();
      if (tasks.task1?.status === 'done' && tasks.task2?.status === 'done') break;
      if (i > 120) throw new Error(`not assessed: ${JSON.stringify(tasks)}`);
      await sleep(500);
    }
    const tasks = tasksOnDisk();
    expect(tasks.task2?.result?.model).toBe('reference-examiner-1');
    expect(tasks.task2?.result?.issues.every((issue) => essays['2'].includes(issue.quote))).toBe(
      true,
    );
    expect(tasks.task2?.band).toEqual(expect.any(Number));

    await clickText(app, '[role="tab"]', 'Writing');
    await app.waitFor<boolean>(`return document.querySelectorAll('.writing-report').length === 2;`);
    const marks = await app.run<number>(
      `return document.querySelectorAll('.writing-report')[1].querySelectorAll('.report-mark').length;`,
    );
    expect(marks).toBeGreaterThan(3);

    const folder = process.env.KESTRELON_SHOTS_DIR;
    if (folder) {
      mkdirSync(folder, { recursive: true });
      for (const lang of ['uz', 'ru', 'en'] as const) {
        // The sidebar's switch changes the language in place, without leaving the report.
        await clickText(app, '.lang-button', lang.toUpperCase());
        await app.waitFor<boolean>(
          `return document.documentElement.lang === ${JSON.stringify(lang)};`,
        );
        await app.run(
          `document.querySelectorAll('.writing-report')[1].querySelector('.report-essay-layout').scrollIntoView();`,
        );
        await sleep(500);
        const [id] = visibleAppWindows();
        if (id)
          writeFileSync(
            join(folder, `app-writing-report-${lang}.png`),
            execFileSync('import', ['-window', id, 'png:-']),
          );
      }
    }
  },
);
