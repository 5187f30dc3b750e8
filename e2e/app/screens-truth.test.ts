// What the results, home, history and settings screens and the score report say, in the real
// window and in every interface language, about three attempts a student really has:
// (a) a full test whose Writing was handed in while this computer had no centre,
// (b) a Writing section handed in while the centre does not answer (cut off by the tests' fault
//     proxy between the program and the reference centre), then assessed once it answers again,
// (c) a Reading section practised alone.
// Nobody is marking (a) or (b) while they wait, so no screen may show the examiner's waiting dots
// for them, and (c) is a Reading band, never an overall band. The PDFs are saved through the GTK
// save dialog and read back with poppler; screenshots go to KESTRELON_SHOTS_DIR when it is set.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import type { Catalogue } from '../../ui/i18n/catalogues/en';
import { en } from '../../ui/i18n/catalogues/en';
import { ru } from '../../ui/i18n/catalogues/ru';
import { uz } from '../../ui/i18n/catalogues/uz';
import { fmt } from '../../ui/i18n/format';
import type { PracticeAttempt } from '../../ui/library/types';
import { sectionBand } from '../../domain/scoring/bands';
import { libraryText, practiceAttempt } from '../attempts';
import { startCentre, type RunningCentre } from '../centre';
import { startFaultProxy, type FaultProxy } from '../faultProxy';
import { newCandidate } from '../rooms';
import { clickText, clickWhenFree, connectWithLink, libraryOnDisk, startInEnglish } from './steps';
import { sleep, visibleAppWindows, type AppSession } from './webdriver';

type Lang = 'uz' | 'ru' | 'en';
const LANGS: readonly Lang[] = ['uz', 'ru', 'en'];
const CATALOGUES: Record<Lang, Catalogue> = { uz, ru, en };

const FULL = '3a1f0c52-7d4e-4b8a-9c61-0e2d5f7a8b91';
const WRITING = '3a1f0c52-7d4e-4b8a-9c61-0e2d5f7a8b92';
const READING = '3a1f0c52-7d4e-4b8a-9c61-0e2d5f7a8b93';
const WAITING_DOTS = ['\u2026', '\u2022\u2022\u2022'];

const fixture = (name: string) =>
  readFileSync(resolve(import.meta.dirname, '../../tools/centre/fixtures', name), 'utf8').trim();
const essays = { '1': fixture('good-task2.txt'), '2': fixture('errors-task2.txt') };

const marked = (right: number) =>
  Array.from({ length: 40 }, (_, i) => ({
    number: i + 1,
    answer: i < right ? `right ${i + 1}` : i % 4 === 0 ? null : `wrong ${i + 1}`,
    correct: i < right,
    accepted: [`right ${i + 1}`],
  }));
const score = (section: 'listening' | 'reading', right: number) => ({
  raw: right,
  total: 40,
  band: sectionBand(section, 'academic', right, 40),
  questions: marked(right),
});

function library(now: number): string {
  const hour = 3_600_000;
  const done = (at: number) => ({ startedAt: at - hour, deadline: null, submittedAt: at });
  const attempts: PracticeAttempt[] = [
    practiceAttempt(
      FULL,
      {
        sections: ['listening', 'reading', 'writing'],
        candidate: 'Dilnoza Karimova',
        clocks: {
          listening: done(now - 2.8 * hour),
          reading: done(now - 2.4 * hour),
          writing: { startedAt: now - 2.2 * hour, deadline: null },
        },
        scores: { listening: score('listening', 30), reading: score('reading', 27) },
        work: { writing: { answers: essays, flags: [], highlights: {} } },
      },
      now - 2 * hour,
    ),
    practiceAttempt(
      WRITING,
      {
        candidate: 'Dilnoza Karimova',
        clocks: { writing: { startedAt: now - 1.2 * hour, deadline: null } },
        work: { writing: { answers: essays, flags: [], highlights: {} } },
      },
      now - hour,
    ),
    practiceAttempt(
      READING,
      {
        sections: ['reading'],
        candidate: 'Dilnoza Karimova',
        status: 'submitted',
        clocks: { reading: done(now - 4 * hour) },
        scores: { reading: score('reading', 2) },
      },
      now - 4 * hour,
    ),
  ];
  return libraryText(...attempts);
}

let centre: RunningCentre;
let proxy: FaultProxy;
let app: AppSession;
let scratch: string;
const shots = process.env.KESTRELON_SHOTS_DIR;

beforeAll(async () => {
  scratch = mkdtempSync(join(tmpdir(), 'kestrelon-truth-'));
  centre = await startCentre();
  proxy = await startFaultProxy(new URL(centre.base).port);
  app = await startInEnglish(library(Date.now()));
}, 120_000);
afterAll(async () => {
  await app?.close();
  await proxy?.close();
  await centre?.stop();
  if (app) rmSync(app.dataDir, { recursive: true, force: true });
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

// ————— steps —————

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

async function until<T>(probe: () => T | undefined, what: string, limitMs = 30_000): Promise<T> {
  const end = Date.now() + limitMs;
  for (;;) {
    const value = probe();
    if (value !== undefined) return value;
    if (Date.now() > end) throw new Error(`gave up waiting for ${what}`);
    await sleep(100);
  }
}

/** The window as the X server shows it (the driver's own screenshot stalls on some screens). */
async function shoot(name: string): Promise<void> {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  await sleep(400);
  const [id] = visibleAppWindows();
  if (id)
    writeFileSync(
      join(shots, `truth-${name}.png`),
      execFileSync('import', ['-window', id, 'png:-']),
    );
}

/** The sidebar's language switch: the screen stays where it is. */
async function switchTo(lang: Lang): Promise<void> {
  await clickText(app, '.lang-button', lang.toUpperCase());
  await app.waitFor<boolean>(`return document.documentElement.lang === ${JSON.stringify(lang)};`);
  await app.run<unknown>('return document.fonts.ready.then(() => true);');
}

/** The sidebar's screens, by place: 1 home, 3 history, 5 settings. */
async function openScreen(place: 1 | 3 | 5, ready: string): Promise<string> {
  await clickWhenFree(app, `.sidebar-nav .nav-item:nth-child(${place})`);
  await app.waitFor<boolean>(`return !!document.querySelector(${JSON.stringify(ready)});`);
  await sleep(300);
  return app.run<string>(`return document.querySelector('.main, main').innerText;`);
}

function text(selector: string): Promise<string> {
  return app.run<string>(
    `return [...document.querySelectorAll(arguments[0])].map((e) => e.textContent).join('\\n');`,
    selector,
  );
}

/** "Score report (PDF)" on the results screen, saved through the save dialog; its text. */
async function savedReport(lang: Lang, name: string): Promise<string> {
  const title = CATALOGUES[lang].results.pdf;
  const file = join(scratch, `${name}.pdf`);
  await clickWhenFree(app, '.results-pdf');
  const pattern = `^${title.replace(/[()]/g, '\\$&')}$`;
  const dialog = await until(() => {
    try {
      return xdotool('search', '--onlyvisible', '--name', pattern).split('\n')[0] || undefined;
    } catch {
      return undefined;
    }
  }, `the save dialog "${title}"`);
  xdotool('windowfocus', '--sync', dialog);
  xdotool('key', 'ctrl+a');
  xdotool('type', file);
  xdotool('key', 'Delete');
  xdotool('key', 'Return');
  await until(() => (existsSync(file) ? true : undefined), `${file}`);
  await until(() => {
    try {
      return execFileSync('pdfinfo', [file], { encoding: 'utf8' }).includes('Pages:') || undefined;
    } catch {
      return undefined;
    }
  }, 'a complete PDF');
  return execFileSync('pdftotext', ['-layout', file, '-'], { encoding: 'utf8' });
}

/** The history's rows, newest first: (b) while it is sat, then (a), then (c). */
async function openHistoryRow(index: number, ready: string): Promise<void> {
  await openScreen(3, '.history-row');
  await app.run(
    `document.querySelectorAll('.history-row')[arguments[0]].setAttribute('data-target', '');`,
    index,
  );
  await clickWhenFree(app, '.history-row[data-target]');
  await app.waitFor<boolean>(`return !!document.querySelector(${JSON.stringify(ready)});`);
}

/** Hands in the Writing of an unfinished practice attempt from its sitting screen. */
async function handInWriting(): Promise<void> {
  await clickText(app, 'button', 'Continue Writing');
  await app.waitFor<boolean>(`return !!document.querySelector('.exam[data-section="writing"]');`);
  await clickText(app, '.exam button', 'Hand in Writing');
  await clickText(app, '[role="dialog"] button', 'Hand in Writing');
  await app.waitFor<boolean>(
    `return !!document.querySelector('.results-tiles, .results-hero');`,
    30_000,
  );
}

function tasksOnDisk(id: string): Record<string, { status: string; band: number | null }> {
  const doc = libraryOnDisk(app.dataDir);
  const attempt = doc?.practice.find((a) => a.id === id);
  return (attempt?.writing ?? {}) as Record<string, { status: string; band: number | null }>;
}

/** A text with every run of white space as one space, as a PDF's lines may break it. */
const flat = (shown: string) => shown.replace(/\s+/g, ' ');

/** The examiner's waiting marks found in a text (none expected for work nobody is marking). */
const waitingDots = (shown: string) => WAITING_DOTS.filter((dots) => shown.includes(dots));
const noWaitingDots = (shown: string) => expect(waitingDots(shown), shown).toEqual([]);

// ————— the scenarios —————

describe('what the screens say, in the real window, in uz, ru and en', () => {
  test(
    '(a) a full test handed in without a centre, and (c) a Reading section alone',
    { timeout: 600_000 },
    async () => {
      await openHistoryRow(1, '.sitting-body');
      await handInWriting();
      expect(Object.values(tasksOnDisk(FULL)).filter((t) => t.status === 'assessing')).toEqual([]);

      for (const lang of LANGS) {
        const m = CATALOGUES[lang];
        await switchTo(lang);
        // (a) on the results screen: the overview and the Writing tab.
        await openScreen(1, '.home-latest');
        const home = await text('.home-latest');
        noWaitingDots(home);
        expect(home).toContain(m.results.writingNotAssessed);
        await shoot(`home-a-${lang}`);
        await clickWhenFree(app, '.home-latest > .button');
        await app.waitFor<boolean>(`return !!document.querySelector('.results-tiles');`);
        const overview = await text('.results-tiles, .results-hero');
        noWaitingDots(overview);
        expect(overview).toContain('\u2014');
        await shoot(`results-a-${lang}`);
        const report = await savedReport(lang, `full-${lang}`);
        noWaitingDots(report);
        expect(flat(report)).toContain(flat(m.results.writingNotAssessed));

        // History: three attempts; (c) is the oldest, a Reading band.
        await openScreen(3, '.history-row');
        noWaitingDots(await text('.history-row'));
        const scopes = await app.run<(string | null)[]>(
          `return [...document.querySelectorAll('.history-badge')].map((b) => b.dataset.scope ?? null);`,
        );
        expect(scopes[2]).toBe('reading');
        expect(scopes[1] === 'reading').toBe(false);
        await shoot(`history-${lang}`);
        await openHistoryRow(2, '.results-hero');
        const hero = await text('.results-hero');
        const reading = fmt(m.results.sectionBand, { section: m.sections.reading.name });
        expect(hero).toContain(reading);
        expect(hero.includes(m.results.overall)).toBe(false);
        await shoot(`results-c-${lang}`);
        const readingReport = await savedReport(lang, `reading-${lang}`);
        expect(readingReport.includes(m.results.overall)).toBe(false);
      }
    },
  );

  test(
    '(b) Writing handed in while the centre does not answer, then assessed once it does',
    { timeout: 600_000 },
    async () => {
      await switchTo('en');
      const { link } = await newCandidate(centre, 'Dilnoza Karimova', { base: proxy.base });
      await connectWithLink(app, link);
      await app.waitFor<boolean>(`return !!document.querySelector('.sidebar .centre-card');`);
      proxy.set({ kind: 'refuse' });

      await openScreen(1, '.home');
      await clickText(app, '.resume-row button', 'Continue');
      await handInWriting();
      // The program tries, meets no centre, and every screen says so with the time it last answered.
      await app.waitFor<boolean>(
        `return document.querySelector('.results-hero')?.innerText.includes(${JSON.stringify(en.results.writingWaitingShort)}) ?? false;`,
        60_000,
      );
      expect(Object.values(tasksOnDisk(WRITING)).every((t) => t.band === null)).toBe(true);

      for (const lang of LANGS) {
        const m = CATALOGUES[lang];
        await switchTo(lang);
        const results = await text('.results-hero, .results-tiles');
        noWaitingDots(results);
        expect(results).toContain(m.results.writingWaitingShort);
        await shoot(`results-b-${lang}`);
        const report = await savedReport(lang, `writing-${lang}`);
        noWaitingDots(report);

        const home = await openScreen(1, '.home-latest');
        noWaitingDots(await text('.home-latest'));
        expect(home).toBeTruthy();
        await shoot(`home-b-${lang}`);
        noWaitingDots(await text('.history-row:first-child'));
        await openScreen(3, '.history-row');
        await shoot(`history-b-${lang}`);
        const settings = await openScreen(5, '[data-testid="centre-answer"]');
        expect(settings.includes(m.centre.connected)).toBe(false);
        expect(
          await app.run<string>(
            `return document.querySelector('[data-testid="centre-answer"]').dataset.answering;`,
          ),
        ).toBe('false');
        await shoot(`settings-b-${lang}`);
        await openScreen(1, '.home-latest');
        await clickWhenFree(app, '.home-latest > .button');
        await app.waitFor<boolean>(`return !!document.querySelector('.results-hero');`);
      }

      // The centre answers again: the app goes on by itself and the band arrives.
      proxy.pass();
      for (let i = 0; ; i++) {
        const tasks = Object.values(tasksOnDisk(WRITING));
        if (tasks.length === 2 && tasks.every((t) => t.status === 'done')) break;
        if (i > 240) throw new Error(`not assessed: ${JSON.stringify(tasks)}`);
        await sleep(500);
      }
      await switchTo('en');
      await app.waitFor<boolean>(
        `return !(document.querySelector('.results-hero')?.innerText.includes(${JSON.stringify(en.results.writingWaitingShort)}) ?? true);`,
        30_000,
      );
      await shoot('results-b-assessed-en');
    },
  );
});
