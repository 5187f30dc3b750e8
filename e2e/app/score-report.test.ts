// The score report in the real window: "Score report (PDF)" on the results screen builds the
// report in the web view with the application's own served fonts, the host's GTK save dialog takes
// the name, the file lands where it was asked to and the toast says where; the PDF is then read
// back with poppler.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { libraryText, practiceAttempt } from '../attempts';
import { clickText, startInEnglish } from './steps';
import { sleep, type AppSession } from './webdriver';

const ID = '9e4b2a17-6c3d-4f58-8a0b-1d2c3e4f5a6b';
const DIALOG_TITLE = 'Score report (PDF)';

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

async function until<T>(probe: () => T | undefined, limitMs = 30_000): Promise<T> {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    if (Date.now() > end) throw new Error('gave up waiting');
    await sleep(100);
  }
}

/** Reading marked: 27 of 40 right, the rest wrong or left empty. */
function readingScore() {
  const questions = Array.from({ length: 40 }, (_, i) => ({
    number: i + 1,
    answer: i < 27 ? `right ${i + 1}` : i < 35 ? `wrong ${i + 1}` : null,
    correct: i < 27,
    accepted: [`right ${i + 1}`],
  }));
  return { raw: 27, total: 40, band: 6.5, questions };
}

let app: AppSession;
let scratch: string;

beforeAll(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'kestrelon-report-'));
  const attempt = practiceAttempt(ID, {
    sections: ['reading'],
    conditions: 'exam',
    candidate: 'Dilnoza Karimova',
    status: 'submitted',
    clocks: { reading: { startedAt: 1, deadline: null, submittedAt: 2 } },
    scores: { reading: readingScore() },
  });
  app = await startInEnglish(libraryText(attempt));
});
afterAll(async () => {
  await app?.close();
  if (app) rmSync(app.dataDir, { recursive: true, force: true });
  rmSync(scratch, { recursive: true, force: true });
});

test(
  'Score report (PDF): built in the window, saved through the save dialog, read back',
  { timeout: 120_000 },
  async () => {
    await clickText(app, '.home-latest button', 'Open the results');
    await clickText(app, 'button', 'Score report (PDF)');

    const dialog = await until(() => {
      try {
        const title = DIALOG_TITLE.replace(/[()]/g, '\\$&');
        return xdotool('search', '--onlyvisible', '--name', `^${title}$`).split('\n')[0];
      } catch {
        return undefined;
      }
    }).catch(async (error: unknown) => {
      const shown = await app.run<string>(`return document.body.innerText;`);
      throw new Error(
        `no save dialog (${String(error)}); the window shows: ${shown.slice(0, 600)}`,
      );
    });
    const folder = join(scratch, 'reports');
    mkdirSync(folder);
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', 'ctrl+a');
    xdotool('type', join(folder, 'My report.pdf'));
    xdotool('key', 'Delete');
    xdotool('key', 'Return');

    const file = join(folder, 'My report.pdf');
    await until(() => (existsSync(file) ? true : undefined));
    const toast = await app.waitFor<string>(
      `const t = document.querySelector('.toast-message'); return t ? t.innerText : null;`,
    );
    expect(toast).toBe(`Saved: ${file}`);

    const text = execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
    expect(text).toContain('IELTS Academic — Score report');
    expect(text).toContain('Academic Practice Test 1');
    expect(text).toContain('Candidate: Dilnoza Karimova');
    expect(text).toMatch(/27 \/ 40/);
    expect(text).toContain('Reading: your answers');
    expect(text).toContain('Page 1 of 2');
    expect(text).toContain('Page 2 of 2');
    const fonts = execFileSync('pdffonts', [file], { encoding: 'utf8' });
    const rows = fonts.split('\n').slice(2).filter(Boolean);
    expect(rows.length).toBeGreaterThan(0);
    for (const row of rows) expect(row).toMatch(/\byes\s+yes\s+(yes|no)\s+\d+\s+\d+\s*$/);
    const info = execFileSync('pdfinfo', [file], { encoding: 'utf8' });
    expect(info).toMatch(/^Title:\s+Academic Practice Test 1 — IELTS Academic — Score report$/m);
    expect(info).toMatch(/^Author:\s+Dilnoza Karimova$/m);
  },
);
