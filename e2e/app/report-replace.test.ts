// Saving the score report in the real window over an existing file: the name typed in GTK's save
// dialog gets ".pdf" only after the dialog's own check, so the program asks its own question
// about the final name (xdotool answers it) before anything is replaced.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { AppSession, sleep, visibleAppWindows } from './webdriver';

const PDF = '%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n';
const DIALOG_TITLE = 'Save the report for the replace test';

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

function visibleWindowsOf(pid: string): string[] {
  try {
    return xdotool('search', '--onlyvisible', '--pid', pid).split('\n').filter(Boolean);
  } catch {
    return [];
  }
}

/** Polls until `probe` gives a value; the test's own time limit ends a wait that never does. */
async function until<T>(probe: () => T | undefined): Promise<T> {
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    await sleep(100);
  }
}

describe('saving the report over an existing file', () => {
  let app: AppSession;
  let folder: string;
  let main: string;
  let pid: string;

  beforeAll(async () => {
    folder = mkdtempSync(join(tmpdir(), 'kestrelon-replace-'));
    app = await AppSession.start();
    main = await until(() => visibleAppWindows()[0]);
    pid = xdotool('getwindowpid', main);
  });
  afterAll(async () => {
    await app?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  /** Sends save_pdf as the page does, types `name` into GTK's dialog and answers the question with `key`. */
  async function saveOver(name: string, key: string): Promise<unknown> {
    const answer = app.runAsync<{ status: number; body: unknown }>(
      `fetch('/ipc/save_pdf', { method: 'POST',
         headers: { 'Content-Type': 'application/pdf', 'x-name': 'Report', 'x-title': encodeURIComponent(arguments[1]) },
         body: arguments[0] })
        .then(async (r) => done({ status: r.status, body: JSON.parse(await r.text()) }))
        .catch((e) => done({ status: -1, body: String(e) }));`,
      PDF,
      DIALOG_TITLE,
    );
    const dialog = await until(() => {
      try {
        return xdotool('search', '--onlyvisible', '--name', `^${DIALOG_TITLE}$`).split('\n')[0];
      } catch {
        return undefined;
      }
    });
    xdotool('windowfocus', '--sync', dialog);
    xdotool('key', 'ctrl+a');
    xdotool('type', join(folder, name));
    // GTK may complete the name inline ("Report" → "Report.pdf", the completion selected):
    // Delete drops a completion and changes nothing otherwise.
    xdotool('key', 'Delete');
    xdotool('key', 'Return');

    // The question: the one visible window of the program that is neither its main window nor
    // the save dialog.
    const question = await until(
      () => visibleWindowsOf(pid).filter((w) => w !== main && w !== dialog)[0],
    );
    xdotool('windowfocus', '--sync', question);
    xdotool('key', key);
    const result = await answer;
    expect(result.status).toBe(200);
    return result.body;
  }

  test.each([
    {
      case: 'Return keeps the file (the safe answer is the default)',
      key: 'Return',
      replaced: false,
    },
    { case: 'Escape keeps the file', key: 'Escape', replaced: false },
    { case: 'Replace writes the report', key: 'alt+r', replaced: true },
  ])('$case', async ({ key, replaced }) => {
    const existing = join(folder, 'Report.pdf');
    writeFileSync(existing, 'an earlier report');
    const body = await saveOver('Report', key);
    expect(body).toBe(replaced ? existing : null);
    expect(readFileSync(existing, 'utf8')).toBe(replaced ? PDF : 'an earlier report');
  });
});
