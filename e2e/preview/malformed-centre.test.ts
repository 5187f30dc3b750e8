// A centre that answers well-formed HTTP with JSON the app cannot use, in the browser preview:
// for each step of a room and of a Writing assessment (lookup, join, start, package, answers,
// submit, attempt, assessments), answers of the malformed families (wrong types, nulls, missing
// fields, an unknown section, a 10,000-deep value, 100,000 sections, deadlines in 9999 and 1970,
// an id with a lone surrogate, an unknown status, an unusable band). Each case checks that the
// page stays usable and says `bad_answer` where the candidate looks, that the library file stays
// readable with all earlier work in it, and that a restart over what was stored opens normally.
// One page and one candidate serve every case; each case has its own room.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { tmpdir } from 'node:os';
import type { Page } from 'playwright-core';
import type { Catalogue } from '../../ui/i18n/catalogues/en';
import { en } from '../../ui/i18n/catalogues/en';
import { ru } from '../../ui/i18n/catalogues/ru';
import { uz } from '../../ui/i18n/catalogues/uz';
import { readLibrary } from '../../ui/library/read';
import type { Library, RoomRecord } from '../../ui/library/types';
import { practiceAttempt } from '../attempts';
import { startCentre, type RunningCentre } from '../centre';
import {
  DEPTH,
  SECTIONS,
  startMalformedCentre,
  type Family,
  type MalformedCentre,
  type Step,
} from '../malformedCentre';
import { attemptIdIn, createRoom, newCandidate } from '../rooms';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { connectCentre, goTo, interactive, switchLanguage } from './helpers';

const url = inject('previewUrl');
const LIBRARY_KEY = 'ielts.library.v1';
const SHOTS = process.env.KESTRELON_SHOTS_DIR;

type Lang = 'en' | 'ru' | 'uz';
const CATALOGUES: Record<Lang, Catalogue> = { en, ru, uz };

/** The longest a malformed answer may take to turn into its message: no freeze. */
const MESSAGE_WAIT_MS = 20_000;

interface Case {
  readonly step: Step;
  readonly family: Family;
  readonly lang: Lang;
}

const c = (step: Step, family: Family, lang: Lang = 'en'): Case => ({ step, family, lang });

// Each family on the steps that carry what it breaks; each step at least twice; a few cases in
// Uzbek and Russian.
const CASES: readonly Case[] = [
  c('lookup', 'missing'),
  c('lookup', 'nulls'),
  c('lookup', 'wrong_types', 'uz'),
  c('lookup', 'unknown_section'),
  c('lookup', 'deep'),
  c('lookup', 'huge'),
  c('join', 'missing'),
  c('join', 'wrong_types'),
  c('join', 'surrogate'),
  c('join', 'unknown_status', 'ru'),
  c('start', 'missing'),
  c('start', 'unknown_section'),
  c('start', 'deadline_9999'),
  c('start', 'deadline_1970', 'uz'),
  c('start', 'deep'),
  c('package', 'huge'),
  c('package', 'deadline_9999'),
  c('package', 'surrogate'),
  c('answers', 'wrong_types'),
  c('answers', 'deep'),
  c('submit', 'huge'),
  c('submit', 'surrogate', 'ru'),
  c('attempt', 'surrogate'),
  c('attempt', 'huge'),
  c('attempt', 'deadline_1970'),
  c('assessments', 'band_42'),
  c('assessments', 'band_text', 'ru'),
  c('assessments', 'wrong_types', 'uz'),
];

let preview: Preview;
let centre: RunningCentre;
let standIn: MalformedCentre;
let page: Page;
let link: string;
/** Uncaught errors and console errors of the page since the case began. */
const pageErrors: string[] = [];
/** Answers typed in every case so far, by attempt id: the library must keep them all. */
const typedSoFar = new Map<string, Record<string, string>>();
/** The practice attempts made so far, with the Writing text each holds. */
const essaysSoFar = new Map<string, string>();

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
  standIn = await startMalformedCentre(new URL(centre.base).port);
  link = (await newCandidate(centre, 'Dilnoza Rashidova', { base: standIn.base })).link;
  page = await preview.newPage();
  page.on('pageerror', (error) => pageErrors.push(`pageerror: ${error.message}`));
  page.on('console', (message) => {
    // A request the browser could not complete is logged by the browser itself, not the app.
    if (message.type() === 'error' && !message.text().startsWith('Failed to load resource'))
      pageErrors.push(`console: ${message.text()}`);
  });
  await loadEnglish(page, url);
});
afterAll(async () => {
  await standIn?.close();
  await Promise.all([preview?.close(), centre?.stop()]);
});

// ---- Reading what the app stored ----------------------------------------------------------

/**
 * The library file read back as the app reads it at start: readable, and (unless a hostile
 * record was written into it on purpose) nothing in it dropped.
 */
async function storedLibrary(strict = true): Promise<Library> {
  const text = await page.evaluate((key) => localStorage.getItem(key), LIBRARY_KEY);
  const read = readLibrary(text);
  expect(read.ok, 'the library file is not JSON').toBe(true);
  const raw = JSON.parse(text ?? '{"practice":[],"rooms":[]}') as {
    practice: unknown[];
    rooms: unknown[];
  };
  if (strict) {
    expect(read.library.rooms.length, 'a stored room record no longer reads').toBe(
      raw.rooms.length,
    );
    expect(read.library.practice.length).toBe(raw.practice.length);
  }
  return read.library;
}

async function roomRecord(id: string): Promise<RoomRecord | undefined> {
  return (await storedLibrary()).rooms.find((r) => r.attemptId === id);
}

/** Every answer typed in this case and the earlier ones is still in the library file. */
async function earlierWorkKept(strict = true): Promise<void> {
  const library = await storedLibrary(strict);
  for (const [id, typed] of typedSoFar) {
    const record = library.rooms.find((r) => r.attemptId === id);
    expect(record, `the room record ${id} is gone`).toBeDefined();
    for (const [n, text] of Object.entries(typed))
      expect(record!.work.reading?.answers[n], `answer ${n} of ${id}`).toBe(text);
  }
  for (const [id, essay] of essaysSoFar) {
    const attempt = library.practice.find((p) => p.id === id);
    expect(attempt?.writing.task2?.text, `the essay of ${id}`).toBe(essay);
  }
}

// ---- Moving through a room in the case's language -----------------------------------------

const labels = (m: Catalogue) => {
  const reading = m.sections.reading.name;
  const fill = (text: string) => text.replace('{section}', reading);
  return {
    join: m.room.join,
    start: fill(m.sitting.start),
    resume: fill(m.sitting.resume),
    handIn: fill(m.exam.handIn),
  };
};

const button = (name: string) => page.getByRole('button', { name, exact: true });
/** The lobby's join button (the sidebar's room button reads the same in some languages). */
const joinButton = (m: Catalogue) =>
  page.locator('.room-side-actions').getByRole('button', { name: m.room.join, exact: true });
const field = (n: number) => page.getByRole('textbox', { name: String(n), exact: true });

/** Waits until the typed answers are in the library and confirmed by the centre. */
async function confirmed(id: string, typed: Record<string, string>): Promise<void> {
  await expect
    .poll(
      async () => {
        const work = (await roomRecord(id))?.work.reading;
        const all = Object.entries(typed).every(([n, text]) => work?.answers[n] === text);
        return all && work?.seq !== undefined && work.savedSeq === work.seq;
      },
      { timeout: 30_000, interval: 100 },
    )
    .toBe(true);
}

interface Reached {
  /** The room attempt the case works on, once joined. */
  id?: string;
  /** The practice attempt of an assessment case. */
  practiceId?: string;
}

let roomNumber = 7100;

/** A page connected through the stand-in, in the case's language, on the home screen. */
async function connected(lang: Lang): Promise<void> {
  await goTo(page, { screen: 'home' });
  // The connection link is pasted in English (a page opened again keeps the case's language).
  if ((await page.evaluate(() => document.documentElement.lang)) !== 'en')
    await switchLanguage(page, 'EN');
  await connectCentre(page, link);
  await goTo(page, { screen: 'home' });
  await page.waitForSelector('.home');
  if (lang !== 'en') await switchLanguage(page, lang === 'uz' ? 'UZ' : 'RU');
}

async function joinedRoom(m: Catalogue, code: string): Promise<string> {
  await goTo(page, { screen: 'room', code });
  await joinButton(m).click();
  await page.waitForSelector('.sitting-next');
  return attemptIdIn(centre, code);
}

async function readingWithAnswers(m: Catalogue, code: string, typed: Record<string, string>) {
  const id = await joinedRoom(m, code);
  await button(labels(m).start).click();
  await page.waitForSelector('.exam[data-section="reading"]');
  for (const [n, text] of Object.entries(typed)) await field(Number(n)).fill(text);
  typedSoFar.set(id, typed);
  await confirmed(id, typed);
  return id;
}

async function handIn(m: Catalogue): Promise<void> {
  const name = labels(m).handIn;
  await button(name).click();
  await page.getByRole('dialog', { name }).getByRole('button', { name }).click();
}

/**
 * Takes the case to its step with the stand-in passing everything, then makes the step's
 * answers malformed and does what asks for it.
 */
async function reachStep(kase: Case, m: Catalogue): Promise<Reached> {
  const code = `KL-${(roomNumber += 1)}`;
  const malformed = () => standIn.answer(kase.step, kase.family);
  const typed = { '1': 'storm', '2': 'shepherd' };
  if (kase.step !== 'assessments') {
    await createRoom(centre, {
      code,
      sections: ['reading'],
      release: kase.step === 'attempt' ? 'manual' : 'on_submit',
    });
  }
  switch (kase.step) {
    case 'lookup':
      malformed();
      await goTo(page, { screen: 'room', code });
      return {};
    case 'join':
      await goTo(page, { screen: 'room', code });
      await joinButton(m).waitFor();
      malformed();
      await joinButton(m).click();
      return {};
    case 'start': {
      const id = await joinedRoom(m, code);
      malformed();
      await button(labels(m).start).click();
      return { id };
    }
    case 'package': {
      const id = await readingWithAnswers(m, code, typed);
      // Closed mid-section and opened again: the section resumes through its package.
      await page.reload();
      await interactive(page);
      await connected(kase.lang);
      await goTo(page, { screen: 'sitting', kind: 'room', id });
      await button(labels(m).resume).waitFor();
      malformed();
      await button(labels(m).resume).click();
      return { id };
    }
    case 'answers': {
      const id = await readingWithAnswers(m, code, typed);
      malformed();
      const more = { ...typed, '3': 'lead' };
      typedSoFar.set(id, more);
      await field(3).fill('lead');
      return { id };
    }
    case 'submit': {
      const id = await readingWithAnswers(m, code, typed);
      malformed();
      await handIn(m);
      return { id };
    }
    case 'attempt': {
      const id = await readingWithAnswers(m, code, typed);
      await handIn(m);
      await page.waitForSelector('.results');
      malformed();
      // The results screen asks for the attempt when it opens and every few seconds after.
      await goTo(page, { screen: 'home' });
      await goTo(page, { screen: 'results', kind: 'room', id });
      return { id };
    }
    case 'assessments': {
      const practiceId = crypto.randomUUID();
      const essay = 'Many people believe that cities should invest in public transport. '
        .repeat(6)
        .trim();
      const now = Date.now();
      const attempt = practiceAttempt(practiceId, {
        status: 'submitted',
        clocks: { writing: { startedAt: now - 60_000, deadline: null, submittedAt: now } },
        work: { writing: { answers: { '2': essay }, flags: [], highlights: {} } },
        writing: {
          task2: {
            words: 60,
            prompt: 'Discuss both views.',
            text: essay,
            band: null,
            status: 'pending',
            clientRef: crypto.randomUUID(),
            startedAt: now,
          },
        },
      });
      // Added to what the library holds, then opened again: the assessment resumes on connecting.
      const library = await storedLibrary();
      const text = JSON.stringify({
        format: 'ielts.library',
        version: 1,
        practice: [...library.practice, attempt],
        rooms: library.rooms,
      });
      // A save the page still had pending when it closed may land over the file: written again
      // until the opened page holds the attempt.
      await expect
        .poll(
          async () => {
            await page.evaluate(
              ([key, document]) => {
                localStorage.setItem(key!, document!);
                location.reload();
              },
              [LIBRARY_KEY, text],
            );
            await interactive(page);
            return (await storedLibrary()).practice.some((p) => p.id === practiceId);
          },
          { timeout: 20_000 },
        )
        .toBe(true);
      essaysSoFar.set(practiceId, essay);
      malformed();
      await connected(kase.lang);
      await goTo(page, { screen: 'results', kind: 'practice', id: practiceId });
      await page.locator('.results-tab-button', { hasText: m.sections.writing.name }).click();
      return { practiceId };
    }
  }
}

// ---- The checks every case ends with ------------------------------------------------------

/** The page answers a trivial call within a few seconds: it is not frozen. */
async function responsive(): Promise<void> {
  const answered = await Promise.race([
    page.evaluate(() => true),
    new Promise<false>((resolve) => setTimeout(() => resolve(false), 5000)),
  ]);
  expect(answered, 'the page did not answer within 5 s').toBe(true);
}

async function rootNotBlank(): Promise<void> {
  const text = await page.evaluate(() => document.getElementById('root')?.innerText.trim() ?? '');
  expect(text.length, 'the page went blank').toBeGreaterThan(0);
}

/** The message is shown, in full view. */
async function messageShown(message: string): Promise<void> {
  const shown = page.getByText(message, { exact: false }).first();
  await shown.waitFor({ state: 'visible', timeout: MESSAGE_WAIT_MS });
  const box = await shown.boundingBox();
  const view = page.viewportSize()!;
  expect(box === null, 'the message has no place on the page').toBe(false);
  expect(box!.y >= 0 && box!.y + box!.height <= view.height, 'the message is out of view').toBe(
    true,
  );
}

/** After a restart the home and the case's attempt open with their content. */
async function restartOpensNormally(reached: Reached): Promise<void> {
  await page.reload();
  await interactive(page);
  await goTo(page, { screen: 'home' });
  await page.waitForSelector('.home');
  await rootNotBlank();
  const record = reached.id ? await roomRecord(reached.id) : undefined;
  if (record) {
    const finished = record.attempt.status !== 'in_progress';
    await goTo(page, {
      screen: finished ? 'results' : 'sitting',
      kind: 'room',
      id: record.attemptId,
    });
    await page.waitForSelector(finished ? '.results' : '.sitting-body');
    await rootNotBlank();
  }
  if (reached.practiceId) {
    await goTo(page, { screen: 'results', kind: 'practice', id: reached.practiceId });
    await page.waitForSelector('.results');
    await rootNotBlank();
  }
  await responsive();
  expect(pageErrors).toEqual([]);
}

const named = (k: Case) => `${k.step}: ${k.family} (${k.lang})`;

describe('a centre answering JSON the app cannot use', () => {
  for (const kase of CASES)
    test(named(kase), { timeout: 120_000 }, async () => {
      const m = CATALOGUES[kase.lang];
      // Each case starts from the page opened afresh over what the library holds, so that one
      // case's broken page cannot fail the next.
      standIn.pass();
      await loadEnglish(page, url);
      pageErrors.length = 0;
      await connected(kase.lang);
      const reached = await reachStep(kase, m);

      const shot = `${SHOTS ?? tmpdir()}/malformed-${kase.step}-${kase.family}-${kase.lang}.png`;
      try {
        await messageShown(m.errors.bad_answer);
      } catch (error) {
        await page.screenshot({ path: shot, timeout: 5000 }).catch(() => undefined);
        throw new Error(
          `${named(kase)} (${standIn.rewritten()} answers rewritten): ${String(error)}; page errors: ${JSON.stringify(pageErrors)}; last requests: ${standIn.proxy.log
            .slice(-6)
            .map((r) => `${r.method} ${r.path} ${String(r.outcome)}`)
            .join(', ')}`,
          { cause: error },
        );
      }
      expect(standIn.rewritten(), 'the stand-in never answered the step').toBeGreaterThan(0);
      expect(standIn.undefinedPairs).toEqual([]);
      if (SHOTS) await page.screenshot({ path: shot });
      await responsive();
      await rootNotBlank();
      expect(pageErrors, named(kase)).toEqual([]);

      // The frame still answers: another screen and back to home.
      standIn.pass();
      await goTo(page, { screen: 'history' });
      await goTo(page, { screen: 'home' });
      await page.waitForSelector('.home');
      await rootNotBlank();

      await earlierWorkKept();
      await restartOpensNormally(reached);
      await earlierWorkKept();
    });
});

describe('a hostile attempt already stored', () => {
  test('stored room records with 100,000 sections and with a deadline in 9999: home, results and sitting open after a restart', async () => {
    pageErrors.length = 0;
    const library = await storedLibrary();
    const template = library.rooms[0];
    expect(template, 'the cases above leave room records to copy').toBeDefined();
    const first = template!.attempt.sections[0]!;
    const stored = (id: string, attempt: Partial<RoomRecord['attempt']>): RoomRecord => ({
      ...template!,
      attemptId: id,
      attempt: { ...template!.attempt, id, ...attempt },
    });
    // The sections are as small as a section can be written, so that the library still fits the
    // preview's storage; the desktop's library file has no such limit.
    const many = stored('hostile-many', {
      status: 'submitted',
      sections: Array.from({ length: SECTIONS }, () => ({ section: 'reading' }) as typeof first),
    });
    const far = stored('hostile-deadline', {
      status: 'in_progress',
      sections: [
        {
          ...first,
          state: 'in_progress',
          deadline: '9999-12-31T23:59:59Z',
          seconds_left: 252_000_000_000,
        },
      ],
    });
    const text = JSON.stringify({
      format: 'ielts.library',
      version: 1,
      practice: library.practice,
      rooms: [...library.rooms, many, far],
    });
    await page.evaluate(
      ([key, document]) => localStorage.setItem(key!, document!),
      [LIBRARY_KEY, text],
    );
    await restartOpensNormally({});
    // The app may show a record or, having found it unusable, say so: either way, a screen.
    for (const [screen, id] of [
      ['results', 'hostile-many'],
      ['sitting', 'hostile-deadline'],
    ] as const) {
      await goTo(page, { screen, kind: 'room', id });
      await page.waitForSelector('.results, main');
      await rootNotBlank();
      await responsive();
      const texts = await page.evaluate(() => document.body.innerText);
      expect(texts.includes('277777'), 'a clock counting to the year 9999').toBe(false);
    }
    await goTo(page, { screen: 'history' });
    await goTo(page, { screen: 'home' });
    await page.waitForSelector('.home');
    await responsive();
    expect(pageErrors).toEqual([]);
    await earlierWorkKept(false);
  });

  test('a stored attempt nested 10,000 deep does not stop the app from starting', async () => {
    pageErrors.length = 0;
    const text = await page.evaluate((key) => localStorage.getItem(key), LIBRARY_KEY);
    const deep = `${'['.repeat(DEPTH)}0${']'.repeat(DEPTH)}`;
    const library = JSON.parse(text!) as { rooms: RoomRecord[] };
    const record = { ...library.rooms[0]!, attemptId: 'deep-attempt' };
    record.attempt = {
      ...record.attempt,
      id: 'deep-attempt',
      results: { overall: '@DEEP@' } as never,
    };
    const hostile = JSON.stringify({ ...library, rooms: [...library.rooms, record] }).replace(
      '"@DEEP@"',
      deep,
    );
    await page.evaluate(
      ([key, document]) => localStorage.setItem(key!, document!),
      [LIBRARY_KEY, hostile],
    );
    await restartOpensNormally({});
    await goTo(page, { screen: 'results', kind: 'room', id: 'deep-attempt' });
    await page.waitForSelector('.results, main');
    await rootNotBlank();
    await responsive();
    expect(pageErrors).toEqual([]);
    await earlierWorkKept(false);
  });
});
