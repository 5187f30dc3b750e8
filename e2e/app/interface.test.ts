// The interface booting inside the real window: the library comes from the data folder through
// the host, and the library is written back through the host's plain-text channel.
import { mkdirSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { AppSession } from './webdriver';

const attempt = (id: string, status: 'submitted' | 'in_progress', createdAt: number) => ({
  id,
  testId: 'academic-1',
  testTitle: 'Academic Practice Test 1',
  variant: 'academic',
  sections: ['listening', 'reading', 'writing'],
  conditions: 'exam',
  candidate: 'Dilnoza',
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
let dataDir: string;
beforeAll(async () => {
  dataDir = join(mkdtempSync(join(tmpdir(), 'kestrelon-lib-')), 'data');
  mkdirSync(dataDir, { recursive: true });
  const library = {
    format: 'ielts.library',
    version: 1,
    practice: [
      attempt('6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9a01', 'submitted', 1765500000000),
      attempt('6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9a02', 'submitted', 1765510000000),
      attempt('6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9a03', 'in_progress', 1765520000000),
    ],
    rooms: [],
  };
  writeFileSync(join(dataDir, 'ielts-library.json'), JSON.stringify(library));
  app = await AppSession.start({ dataDir });
});
afterAll(async () => {
  await app?.close();
});

test('the library in the data folder reaches the interface: the results badge counts two finished attempts', async () => {
  const badge = await app.waitFor<string>(
    `const b = document.querySelector('.nav-badge'); return b ? b.textContent : null;`,
  );
  expect(badge).toBe('2');
});

test('the plain-text library channel writes the document into the data folder', async () => {
  const doc = '{"format":"ielts.library","version":1,"practice":[],"rooms":[],"note":"Oʻzbek"}';
  const answer = await app.runAsync<{ status: number; text: string }>(
    `fetch('/ipc/library_save', { method: 'POST', headers: { 'Content-Type': 'text/plain;charset=UTF-8' },
       body: arguments[0] }).then(async (r) => done({ status: r.status, text: await r.text() }));`,
    doc,
  );
  expect(answer).toEqual({ status: 200, text: 'null' });
  expect(readFileSync(join(dataDir, 'ielts-library.json'), 'utf8')).toBe(doc);
});
