// Rooms at their edges in the real window: the program reaches the reference centre only through
// the tests' own fault proxy (e2e/faultProxy.ts), which refuses, hangs or fails its calls on cue,
// while the test arranges the centre through its admin door (rooms, deadlines, moves). Every
// scenario ends by lining up, question by question, what the candidate typed, what the centre
// stored (late answers included) and what the library file in the data folder holds.
//
// One program over kept folders sits the scenarios one after another; it is killed (SIGKILL) and
// started again over the same folders where a scenario needs it. A second program, with its own
// data folder and its own machine id (a mount namespace over /etc/machine-id), is the other
// computer.
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import type { RoomRecord, SectionWork } from '../../ui/library/types';
import { startCentre, type RunningCentre, type StoredSection } from '../centre';
import { startFaultProxy, type FaultProxy, type LoggedRequest } from '../faultProxy';
import { answerRows, attemptIdIn, createRoom, newCandidate } from '../rooms';
import {
  clickText,
  clickWhenFree,
  closeNormally,
  connectWithLink,
  indicatorChanges,
  libraryOnDisk,
  pasteInto,
  roomOnDisk,
  sidebarCentre,
  startKept,
  typeSteadily,
  watchIndicator,
} from './steps';
import { APP_BINARY, sleep, type AppSession } from './webdriver';

type Section = 'listening' | 'reading' | 'writing';
const NAME: Record<Section, string> = {
  listening: 'Listening',
  reading: 'Reading',
  writing: 'Writing',
};

let centre: RunningCentre;
let proxy: FaultProxy;
let root: string;
let app: AppSession | undefined;
let other: AppSession | undefined;
let link: string;
const folders = () => ({ dataDir: join(root, 'a-data'), storageDir: join(root, 'a-storage') });

beforeAll(async () => {
  root = mkdtempSync(join(tmpdir(), 'kestrelon-edges-'));
  centre = await startCentre();
  proxy = await startFaultProxy(new URL(centre.base).port);
  // One candidate sits every room; the program knows the centre only by the proxy's address.
  link = (await newCandidate(centre, 'Aziza Karimova', { base: proxy.base })).link;
  app = await startKept(folders());
  await connectWithLink(app, link);
  expect(await sidebarCentre(app)).toContain('Aziza Karimova');
}, 120_000);

afterAll(async () => {
  await other?.close();
  await app?.close();
  await proxy?.close();
  await centre?.stop();
  if (root) rmSync(root, { recursive: true, force: true });
});

// ————— steps —————

/** Kills program A (when it runs) and starts it again over its folders. */
async function restartA(): Promise<AppSession> {
  if (app?.programPid()) await app.kill();
  app = undefined;
  app = await startKept(folders());
  return app;
}

/** Program A alive on a screen with the sidebar (after a failed scenario, started again). */
async function ensureFree(): Promise<AppSession> {
  try {
    if (app?.programPid()) {
      if (await app.run<boolean>(`return !!document.querySelector('.sidebar');`)) return app;
      if (await app.run<boolean>(`return !!document.querySelector('.sitting-back');`)) {
        await clickWhenFree(app, '.sitting-back');
        await app.waitFor<boolean>(`return !!document.querySelector('.sidebar');`);
        return app;
      }
    }
  } catch {
    // a dead page: started again below
  }
  return restartA();
}

const fieldOf = (section: Section, n: string) =>
  section === 'writing'
    ? `.exam[data-section="writing"] textarea`
    : `.exam[data-section="${section}"] input[data-question="${n}"]`;

/** The room's lobby by its code, then joined (or, once joined, its sitting screen). */
async function openRoom(on: AppSession, code: string): Promise<'joined' | 'join'> {
  await clickWhenFree(on, '.sidebar-join');
  await on.waitFor<boolean>(`return !!document.querySelector('.room-find .room-entry-cell');`);
  await clickWhenFree(on, '.room-find .room-entry-cell');
  await on.keys(code.slice(3));
  await clickWhenFree(on, '.room-find-button');
  const which = await on.waitFor<'joined' | 'join'>(
    `if (document.querySelector('.room-side .room-big')) return 'joined';
     const join = [...document.querySelectorAll('.room-side button')]
       .find((b) => b.innerText.trim().startsWith('Join the room'));
     return join ? 'join' : null;`,
    20_000,
  );
  if (which === 'joined') await clickWhenFree(on, '.room-side .room-big');
  else await clickText(on, '.room-side button', 'Join the room');
  return which;
}

async function waitForSitting(on: AppSession, timeoutMs = 20_000): Promise<void> {
  await on.waitFor<boolean>(
    `return !!document.querySelector('.sitting-steps') && !document.querySelector('.exam');`,
    timeoutMs,
  );
}

/** From the sitting screen: the section's start (or continue) button, then its first field. */
async function openSection(on: AppSession, section: Section, verb: 'Start' | 'Continue') {
  if (section === 'listening') {
    await on.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
    if (
      await on.run<boolean>(
        `return !!document.querySelector('.sound-check-tick input:not(:checked)');`,
      )
    )
      await on.click('.sound-check-tick input');
  }
  await on.waitFor<boolean>(
    `const b = document.querySelector('.sitting-start'); return !!b && !b.disabled;`,
    20_000,
  );
  await clickText(on, '.sitting-start', `${verb} ${NAME[section]}`);
  // The exam's first field, or the sitting screen's reason for not opening it.
  const outcome = await on
    .waitFor<string>(
      `if (document.querySelector(${JSON.stringify(fieldOf(section, '1'))})) return 'open';
       return document.querySelector('.sitting-failed') ? 'failed' : null;`,
      60_000,
    )
    .catch(() => 'timed out');
  if (outcome !== 'open')
    throw new Error(`${NAME[section]} did not open: ${JSON.stringify(await screenState(on))}`);
}

/**
 * From the sitting screen, opens the running section as a second computer would: true when the
 * exam opened, false when the sitting screen said another computer holds the attempt.
 */
async function openOrRefused(on: AppSession): Promise<boolean> {
  await on.waitFor<boolean>(
    `const b = document.querySelector('.sitting-start'); return !!b && !b.disabled;`,
    20_000,
  );
  await clickWhenFree(on, '.sitting-start');
  const where = await on.waitFor<string>(
    `if (document.querySelector(${JSON.stringify(fieldOf('reading', '1'))})) return 'exam';
     return /another computer/.test(document.body.innerText) ? 'refused' : null;`,
    30_000,
  );
  return where === 'exam';
}

/** Home → the unfinished room's "Continue" → its sitting screen (works without the centre). */
async function toSittingFromHome(on: AppSession, code: string): Promise<void> {
  await clickText(on, '.sidebar .nav-item', 'Home');
  await on.waitFor<boolean>(
    `document.querySelectorAll('[data-target]').forEach((e) => e.removeAttribute('data-target'));
     const row = [...document.querySelectorAll('.home-resume .resume-row')]
       .find((r) => r.innerText.includes(${JSON.stringify(code)}));
     const button = row && row.querySelector('button');
     if (button) button.setAttribute('data-target', '');
     return !!button;`,
    20_000,
  );
  await clickWhenFree(on, '[data-target]');
  await waitForSitting(on);
}

async function typeAnswers(on: AppSession, section: Section, answers: Record<string, string>) {
  for (const [n, text] of Object.entries(answers)) {
    await clickWhenFree(on, fieldOf(section, n));
    await on.keys(text);
  }
}

/** The hand-in a candidate makes: Review → "Hand in …" → the confirmation. */
async function handInThroughReview(on: AppSession, section: Section): Promise<void> {
  await clickWhenFree(on, '.exam-nav-review');
  await clickText(on, "[role='dialog'] button", `Hand in ${NAME[section]}`);
  await on.waitFor<boolean>(`return !!document.querySelector('.hand-in-confirm');`);
  await clickWhenFree(on, '.hand-in-confirm');
}

/** The sitting screen row's state for a section (null when the row is not shown). */
function rowState(on: AppSession, section: Section): Promise<string | null> {
  return on.run<string | null>(
    `const row = [...document.querySelectorAll('.sitting-steps [data-state]')]
       .find((r) => r.querySelector('.sitting-step-name')?.innerText.trim() === ${JSON.stringify(NAME[section])});
     return row ? row.dataset.state : null;`,
  );
}

/** What the window shows, for a failure's message. */
function screenState(on: AppSession): Promise<unknown> {
  return on.run(
    `return {
       exam: !!document.querySelector('.exam'),
       sitting: !!document.querySelector('.sitting-steps'),
       indicator: document.querySelector('.save-indicator')?.className ?? null,
       failed: document.querySelector('.sitting-failed')?.innerText ?? null,
       notices: [...document.querySelectorAll('.room-notice')].map((n) => n.className + ' ' + (n.dataset.questions ?? '')),
       toasts: [...document.querySelectorAll('.toast')].map((t) => t.innerText),
       handInButton: (() => {
         const b = document.querySelector('.exam-nav-hand-in');
         if (!b) return null;
         const r = b.getBoundingClientRect();
         const top = document.elementFromPoint(r.x + r.width / 2, r.y + r.height / 2);
         return top && top.closest('.exam-nav-hand-in') ? 'free' : 'covered by ' + (top ? top.className || top.tagName : 'nothing');
       })(),
       text: (document.querySelector('main') ?? document.body).innerText.slice(0, 400),
     };`,
  );
}

/** Polls `read` until `done` accepts its value. */
async function until<T>(
  read: () => T | Promise<T>,
  done: (value: T) => boolean,
  timeoutMs: number,
  what: string,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const value = await read();
    if (done(value)) return value;
    if (Date.now() > deadline) throw new Error(`${what}; last seen: ${JSON.stringify(value)}`);
    await sleep(200);
  }
}

const workOnDisk = (dataDir: string, id: string, section: Section): SectionWork | undefined =>
  roomOnDisk(dataDir, id)?.work[section];

/** The library file holds every typed answer and the centre has confirmed its last seq. */
async function confirmedOnDisk(
  dataDir: string,
  id: string,
  section: Section,
  typed: Record<string, string>,
) {
  const work = await until(
    () => workOnDisk(dataDir, id, section),
    (work) =>
      Object.entries(typed).every(([n, t]) => work?.answers[n] === t) &&
      work?.seq !== undefined &&
      work.savedSeq === work.seq,
    30_000,
    `${section} not confirmed in the library file`,
  );
  return work!;
}

async function storedSection(id: string, section: Section): Promise<StoredSection | undefined> {
  return (await centre.storedAttempt(id)).sections.find((s) => s.section === section);
}

const isUpload = (e: LoggedRequest) => e.method === 'PUT' && e.path.includes('/answers/');
const isHandIn = (section: Section) => (e: LoggedRequest) =>
  e.method === 'POST' && e.path.endsWith(`/sections/${section}/submit/`);

/** A Writing text typed at a steady pace: letters and spaces only, `n` characters. */
function prose(n: number): string {
  const words =
    'many students prefer to study in the morning because the mind is fresh and the house is quiet ';
  return words.repeat(Math.ceil(n / words.length)).slice(0, n);
}

/** The proxy's log from `from` on, one line a request, for the report of a failed scenario. */
function logLines(from: number): string {
  const short = (v: unknown) => {
    const text = JSON.stringify(v) ?? '';
    return text.length > 240 ? `${text.slice(0, 237)}...` : text;
  };
  return proxy.log
    .slice(from)
    .map((e) => {
      const path = e.path.replace(/^\/public\/apps\/ielts\//, '').replace(/\?.*$/, '');
      const sent =
        e.method === 'GET' || e.path.startsWith('/media/') ? '' : ` sent ${short(e.body)}`;
      const got = e.path.startsWith('/media/') ? '' : ` got ${short(e.answer)}`;
      return `  ${new Date(e.at).toISOString().slice(11, 23)} ${e.method} ${path} -> ${e.outcome}${sent}${got}`;
    })
    .join('\n');
}

// ————— scenarios —————

describe('rooms at the edges, through a fault proxy, in the real window', () => {
  // A failed scenario prints what the program sent and was answered meanwhile.
  beforeEach((context) => {
    // Whatever a failed scenario left in place, the next one starts with the centre reachable.
    proxy.pass();
    const from = proxy.log.length;
    context.onTestFailed(() => console.info(`requests through the proxy:\n${logLines(from)}`));
  });

  test('an upload that hangs: "offline" within 10 s of no answer, until an upload lands', async () => {
    const on = await ensureFree();
    const code = 'KL-7406';
    await createRoom(centre, { code, sections: ['reading'] });
    await openRoom(on, code);
    await waitForSitting(on);
    const id = await attemptIdIn(centre, code);
    await openSection(on, 'reading', 'Start');
    await watchIndicator(on);

    proxy.set({ kind: 'hang', path: '/answers/' });
    const from = proxy.log.length;
    const typed = { '1': 'storm' };
    await typeAnswers(on, 'reading', typed);
    const keyAt = Date.now();
    const hung = await proxy.waitFor(isUpload, { since: from, timeoutMs: 15_000 });
    const offline = await until(
      () => indicatorChanges(on),
      (c) => c.some((x) => x.state === 'offline' && x.at >= keyAt),
      30_000,
      'the header never said offline',
    );
    const offlineAt = offline.find((x) => x.state === 'offline' && x.at >= keyAt)!.at;
    const fromUpload = (offlineAt - hung.at) / 1000;
    console.info(
      `hung upload: "offline" ${fromUpload.toFixed(1)} s after the upload was sent, ` +
        `${((offlineAt - keyAt) / 1000).toFixed(1)} s after the last key`,
    );
    expect(fromUpload).toBeLessThanOrEqual(13);

    // Still hanging a while longer, then the centre answers again.
    await sleep(4000);
    proxy.pass();
    const landed = await proxy.waitFor((e) => isUpload(e) && e.outcome === 200, {
      since: from,
      timeoutMs: 40_000,
    });
    await on.waitFor<boolean>(
      `return !!document.querySelector('.save-indicator.state-saved');`,
      15_000,
    );
    const changes = await indicatorChanges(on);
    const between = changes.filter((x) => x.at > offlineAt && x.at < landed.endedAt!);
    expect(between, 'the header left "offline" before an upload landed').toEqual([]);

    const work = await confirmedOnDisk(folders().dataDir, id, 'reading', typed);
    const rows = answerRows(
      'hung upload (reading)',
      typed,
      await storedSection(id, 'reading'),
      work,
    );
    for (const r of rows) expect([r.centre, r.library]).toEqual([r.typed, r.typed]);

    await clickWhenFree(on, '.exam-nav-hand-in');
    await clickWhenFree(on, '.hand-in-confirm');
    await until(
      () => storedSection(id, 'reading'),
      (s) => s?.state === 'submitted',
      20_000,
      'reading not handed in',
    );
  });

  test(
    'continuous typing, then the program killed: little lost on disk, less than 5 s at the centre, nothing after reopening',
    { timeout: 180_000 },
    async () => {
      let on = await ensureFree();
      const code = 'KL-7401';
      await createRoom(centre, { code, sections: ['writing'] });
      await openRoom(on, code);
      await waitForSitting(on);
      const id = await attemptIdIn(centre, code);
      await openSection(on, 'writing', 'Start');
      await clickWhenFree(on, fieldOf('writing', '1'));
      const text = prose(91);
      const sent = await typeSteadily(on, text, 220);
      const pid = await on.kill();
      app = undefined;
      const killedAt = Date.now();
      const centreAtKill = (await storedSection(id, 'writing'))?.answers['1'] ?? '';
      const disk = workOnDisk(folders().dataDir, id, 'writing')?.answers['1'] ?? '';
      const rate = (text.length - 1) / ((sent.at(-1)! - sent[0]!) / 1000);
      console.info(
        `room Writing: ${text.length} keys at ${rate.toFixed(1)} a second, program ${pid} killed ` +
          `${killedAt - sent.at(-1)!} ms after the last; lost on disk ${text.length - disk.length} ` +
          `characters, at the centre at the kill ${text.length - centreAtKill.length}`,
      );
      expect(text.startsWith(disk), 'the library file holds a prefix of what was typed').toBe(true);
      expect(text.startsWith(centreAtKill), 'the centre holds a prefix of what was typed').toBe(
        true,
      );
      expect(text.length - disk.length).toBeLessThanOrEqual(8);
      expect(text.length - centreAtKill.length).toBeLessThanOrEqual(25);

      // Started again over the same data folder: the section reopens and what the library kept
      // reaches the centre.
      on = await restartA();
      await toSittingFromHome(on, code);
      await openSection(on, 'writing', 'Continue');
      expect(await on.run<string>(`return document.querySelector('.exam textarea').value;`)).toBe(
        disk,
      );
      const work = await confirmedOnDisk(folders().dataDir, id, 'writing', { '1': disk });
      const stored = await storedSection(id, 'writing');
      console.info(
        `room Writing after reopening: at the centre ${disk.length - (stored?.answers['1'] ?? '').length} characters short of the library`,
      );
      const rows = answerRows('killed while typing (room Writing)', { '1': text }, stored, work);
      expect(rows[0]!.centre).toBe(disk);
      expect(stored?.seq).toBe(work.seq);
      await clickWhenFree(on, '.exam-nav-hand-in');
      await clickWhenFree(on, '.hand-in-confirm');
      await until(
        () => storedSection(id, 'writing'),
        (s) => s?.state === 'submitted',
        20_000,
        'writing not handed in',
      );

      // A practice Writing section, the same way: only the disk counts.
      await on.waitFor<boolean>(`return !!document.querySelector('.sidebar');`, 30_000);
      await clickText(on, '.sidebar .nav-item', 'Practice tests');
      await clickText(on, "[role='radio']", 'Writing');
      await clickText(on, "[role='radio']", 'Relaxed practice');
      await clickText(on, 'button', 'Start Writing');
      await on.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
      await on.click('.sitting-start');
      await on.waitFor<boolean>(
        `return !!document.querySelector(${JSON.stringify(fieldOf('writing', '1'))});`,
      );
      await clickWhenFree(on, fieldOf('writing', '1'));
      const practiceSent = await typeSteadily(on, text, 220);
      await on.kill();
      app = undefined;
      const practice = libraryOnDisk(folders().dataDir)
        ?.practice.filter((p) => p.sections[0] === 'writing' && p.status === 'in_progress')
        .sort((x, y) => y.createdAt - x.createdAt)[0];
      const kept = practice?.work.writing?.answers['1'] ?? '';
      console.info(
        `practice Writing: ${text.length} keys over ${((practiceSent.at(-1)! - practiceSent[0]!) / 1000).toFixed(1)} s; ` +
          `lost on disk ${text.length - kept.length} characters`,
      );
      expect(text.startsWith(kept)).toBe(true);
      expect(text.length - kept.length).toBeLessThanOrEqual(8);
      await restartA();
    },
  );

  test(
    'handing in during an outage: the hand-in waits on this computer and lands by itself, also after a restart',
    { timeout: 240_000 },
    async () => {
      const on = await ensureFree();
      const code = 'KL-7403';
      await createRoom(centre, { code, sections: ['reading', 'writing'] });
      await openRoom(on, code);
      await waitForSitting(on);
      const id = await attemptIdIn(centre, code);

      // Reading: handed in while every call is answered 503 for 20 s.
      await openSection(on, 'reading', 'Start');
      const reading = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
      await typeAnswers(on, 'reading', reading);
      await confirmedOnDisk(folders().dataDir, id, 'reading', reading);
      proxy.set({ kind: 'status', status: 503 });
      const outage = Date.now();
      const from = proxy.log.length;
      await handInThroughReview(on, 'reading');
      await waitForSitting(on, 30_000);
      await on.waitFor<boolean>(`return !!document.querySelector('.hand-in-pending');`, 20_000);
      const seen = new Set<string | null>();
      while (Date.now() < outage + 20_000) {
        seen.add(await rowState(on, 'reading'));
        await sleep(250);
      }
      console.info(`reading row during the outage: ${[...seen].join(', ')}`);
      expect(seen.has('in_progress'), 'the row said "in progress" after the hand-in').toBe(false);
      expect([...seen]).toEqual(['handed_in_here']);
      proxy.pass();
      await on.waitFor<boolean>(
        `return !document.querySelector('.hand-in-pending') &&
           [...document.querySelectorAll('.sitting-steps [data-state]')].some((r) => r.dataset.state === 'submitted');`,
        60_000,
      );
      const tries = proxy.log.slice(from).filter(isHandIn('reading'));
      console.info(`reading hand-in: ${tries.map((t) => t.outcome).join(', ')}`);
      expect(tries.at(-1)?.outcome).toBe(200);
      expect(tries.slice(0, -1).every((t) => t.outcome === 503)).toBe(true);
      const storedReading = await storedSection(id, 'reading');
      expect(storedReading?.state).toBe('submitted');
      const readingWork = await until(
        () => roomOnDisk(folders().dataDir, id),
        (r) => r?.handIns?.reading === undefined,
        10_000,
        'the confirmed hand-in stayed in the library',
      );
      const readingRows = answerRows(
        'hand-in during an outage (reading)',
        reading,
        storedReading,
        readingWork?.work.reading,
      );
      for (const r of readingRows) expect([r.centre, r.library]).toEqual([r.typed, r.typed]);

      // Writing: handed in during an outage, the program killed and started again meanwhile.
      await openSection(on, 'writing', 'Start');
      const essay = 'Public transport should come first in every growing city. '.repeat(4).trim();
      await pasteInto(on, fieldOf('writing', '1'), essay);
      const writing = { '1': essay };
      await confirmedOnDisk(folders().dataDir, id, 'writing', writing);
      proxy.set({ kind: 'status', status: 503 });
      await handInThroughReview(on, 'writing');
      await waitForSitting(on, 30_000);
      await on.waitFor<boolean>(`return !!document.querySelector('.hand-in-pending');`, 20_000);
      expect(await rowState(on, 'writing')).toBe('handed_in_here');
      const pending = await until(
        () => roomOnDisk(folders().dataDir, id)?.handIns?.writing,
        (h) => h !== undefined,
        5000,
        'the hand-in never reached the library file',
      );
      console.info(`writing hand-in kept on disk: ${JSON.stringify(pending)}`);
      await on.kill();
      app = undefined;
      const restartedAt = proxy.log.length;
      await restartA();
      // The started program goes on with the hand-in by itself, still in the outage.
      await proxy.waitFor(isHandIn('writing'), { since: restartedAt, timeoutMs: 30_000 });
      expect((await storedSection(id, 'writing'))?.state).toBe('in_progress');
      proxy.pass();
      const storedWriting = await until(
        () => storedSection(id, 'writing'),
        (s) => s?.state === 'submitted',
        60_000,
        'the hand-in never landed after the restart',
      );
      const record = await until(
        () => roomOnDisk(folders().dataDir, id),
        (r) => r?.handIns?.writing === undefined,
        15_000,
        'the confirmed hand-in stayed in the library',
      );
      const writingRows = answerRows(
        'hand-in during an outage, program restarted (writing)',
        writing,
        storedWriting,
        record?.work.writing,
      );
      for (const r of writingRows) expect([r.centre, r.library]).toEqual([r.typed, r.typed]);
      expect((await centre.storedAttempt(id)).status).toMatch(/^(submitted|completed)$/);
    },
  );

  test(
    'a deadline passing offline: the section locks by itself; answers typed before the cut-off arrive late, later ones are refused and named',
    { timeout: 240_000 },
    async () => {
      let on = await ensureFree();

      // (a) The deadline the program knows passes without the centre.
      const first = 'KL-7402';
      await createRoom(centre, {
        code: first,
        sections: [{ section: 'reading', minutes: 1, review_minutes: 0 }],
        // Results on hand-in: an attempt handed in by time waits for the program's own hand-in
        // (or the grace period) before its results come out, so the late answers still count.
        release: 'on_submit',
      });
      await openRoom(on, first);
      await waitForSitting(on);
      const idA = await attemptIdIn(centre, first);
      await openSection(on, 'reading', 'Start');
      const deadline = Date.parse((await storedSection(idA, 'reading'))!.deadline!);
      proxy.set({ kind: 'refuse' });
      await sleep(1500);
      const before = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
      await typeAnswers(on, 'reading', before);
      expect(Date.now()).toBeLessThan(deadline - 3000);
      await on.waitFor<boolean>(
        `return !document.querySelector('.exam') && !!document.querySelector('.sitting-steps');`,
        deadline - Date.now() + 20_000,
      );
      const lockedAt = Date.now();
      console.info(
        `deadline offline: locked ${((lockedAt - deadline) / 1000).toFixed(1)} s after the deadline`,
      );
      expect(lockedAt).toBeGreaterThan(deadline - 1500);
      expect(await rowState(on, 'reading')).toBe('handed_in_here');
      proxy.pass();
      const storedA = await until(
        () => storedSection(idA, 'reading'),
        (s) => Object.keys(s?.late ?? {}).length === 3,
        60_000,
        'the answers typed before the deadline did not arrive late',
      );
      const recordA = await until(
        () => roomOnDisk(folders().dataDir, idA),
        (r) =>
          r?.handIns?.reading === undefined && r?.work.reading?.savedSeq === r?.work.reading?.seq,
        30_000,
        'the library never had the late answers confirmed',
      );
      const rowsA = answerRows(
        'deadline passed offline (a)',
        before,
        storedA,
        recordA?.work.reading,
      );
      for (const r of rowsA) {
        expect([r.centre, r.library, r.late]).toEqual([r.typed, r.typed, true]);
      }
      expect(recordA?.refused?.reading).toBeUndefined();

      // (b) The centre moves the deadline earlier while the program is cut off.
      on = await ensureFree();
      const second = 'KL-7412';
      await createRoom(centre, {
        code: second,
        sections: ['reading', 'writing'],
        release: 'manual',
      });
      await openRoom(on, second);
      await waitForSitting(on);
      const idB = await attemptIdIn(centre, second);
      await openSection(on, 'reading', 'Start');
      proxy.set({ kind: 'refuse' });
      await sleep(2000);
      const early = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
      await typeAnswers(on, 'reading', early);
      await sleep(2500);
      await centre.moveDeadline(idB, 'reading', 0);
      await sleep(2500);
      const late = { '4': 'north', '5': 'wool' };
      await typeAnswers(on, 'reading', late);
      await sleep(1000);
      proxy.pass();
      await until(
        () => roomOnDisk(folders().dataDir, idB)?.refused?.reading,
        (r) => r !== undefined,
        60_000,
        'the library never recorded the refused answers',
      );
      // The section is closed at the centre, so it ends here too, with no click.
      await waitForSitting(on, 30_000).catch(async () => {
        throw new Error(
          `the section stayed open after the centre closed it: ${JSON.stringify(await screenState(on))}`,
        );
      });
      const notice = await on
        .waitFor<string>(
          `const n = document.querySelector('.refused-notice[data-section="reading"]');
           return n && !document.querySelector('.exam') ? n.dataset.questions : null;`,
          30_000,
        )
        .catch(async () => {
          throw new Error(
            `no refused notice on the sitting screen: ${JSON.stringify(await screenState(on))}`,
          );
        });
      const storedB = await storedSection(idB, 'reading');
      const recordB = roomOnDisk(folders().dataDir, idB);
      const typedB = { ...early, ...late };
      const rowsB = answerRows(
        'deadline moved earlier offline (b)',
        typedB,
        storedB,
        recordB?.work.reading,
      );
      const accepted = rowsB.filter((r) => r.late).map((r) => r.question);
      const refused = rowsB
        .filter((r) => r.typed !== undefined && r.centre !== r.typed)
        .map((r) => r.question);
      console.info(
        `moved deadline: ${accepted.length} accepted late (${accepted}), ${refused.length} refused (${refused})`,
      );
      expect(notice).toBe('4,5');
      expect(accepted).toEqual(['1', '2', '3']);
      expect(refused).toEqual(['4', '5']);
      expect(recordB?.refused?.reading?.questions).toEqual(['4', '5']);
      // Nothing typed is lost: the library keeps the refused answers too.
      for (const r of rowsB) expect(r.library).toBe(r.typed);

      // The attempt's results, once the whole test is handed in and released, say the same.
      await clickText(on, '.sitting-actions button', 'Hand in the whole test');
      await clickText(on, "[role='dialog'] button.primary", 'Hand in the whole test');
      await until(
        async () => (await centre.storedAttempt(idB)).status,
        (status) => status !== 'in_progress',
        30_000,
        'the whole test was not handed in',
      );
      await centre.admin('POST', `/admin/rooms/${second}/release`);
      if (!(await on.run<boolean>(`return !!document.querySelector('.results-tab-button');`))) {
        await clickWhenFree(on, '.sitting-back').catch(() => undefined);
        await openRoom(on, second);
      }
      await on.waitFor<boolean>(
        `return document.querySelectorAll('.results-tab-button').length > 0;`,
        30_000,
      );
      expect(
        await on.waitFor<string>(
          `return document.querySelector('.refused-notice[data-section="reading"]')?.dataset.questions ?? null;`,
        ),
      ).toBe('4,5');
    },
  );

  test(
    'a Listening section reopened without the centre: the recordings play from the data folder and every answer reaches the centre later',
    { timeout: 180_000 },
    async () => {
      let on = await ensureFree();
      const code = 'KL-7405';
      await createRoom(centre, { code, sections: ['listening'] });
      await openRoom(on, code);
      await waitForSitting(on);
      const id = await attemptIdIn(centre, code);
      const from = proxy.log.length;
      await openSection(on, 'listening', 'Start');
      await on.waitFor<boolean>(
        `return document.querySelector('.recording-bar')?.dataset.status === 'playing';`,
        30_000,
      );
      const fetched = proxy.log
        .slice(from)
        .filter((e) => e.path.startsWith('/media/') && e.outcome === 200);
      expect(fetched.length, 'the recordings came through the proxy').toBeGreaterThan(0);
      const firstPart = { '1': 'Thornbury', '2': '07700 915482' };
      await typeAnswers(on, 'listening', firstPart);
      await closeNormally(on);
      app = undefined;

      proxy.set({ kind: 'refuse' });
      const offlineFrom = proxy.log.length;
      on = await restartA();
      await toSittingFromHome(on, code);
      await openSection(on, 'listening', 'Continue');
      await on.waitFor<boolean>(
        `return document.querySelector('.recording-bar')?.dataset.status === 'playing';`,
        30_000,
      );
      const reached = proxy.log.slice(offlineFrom).filter((e) => typeof e.outcome === 'number');
      expect(reached, 'nothing reached the centre while it was cut off').toEqual([]);
      const mediaDir = join(folders().dataDir, 'room-media');
      expect(existsSync(mediaDir) && readdirSync(mediaDir).length > 0).toBe(true);
      for (const [n, text] of Object.entries(firstPart))
        expect(
          await on.run<string>(
            `return document.querySelector(${JSON.stringify(fieldOf('listening', n))}).value;`,
          ),
        ).toBe(text);
      const secondPart = { '3': 'hybrid bike', '4': 'Tuesday' };
      await typeAnswers(on, 'listening', secondPart);
      proxy.pass();
      const typed = { ...firstPart, ...secondPart };
      const work = await until(
        () => workOnDisk(folders().dataDir, id, 'listening'),
        (w) =>
          w?.savedSeq !== undefined &&
          w.savedSeq === w.seq &&
          Object.keys(typed).every((n) => w.answers[n] === typed[n as keyof typeof typed]),
        60_000,
        'the reopened section never reached the centre',
      );
      const stored = await storedSection(id, 'listening');
      const rows = answerRows('reopened without the centre (listening)', typed, stored, work);
      for (const r of rows) expect([r.centre, r.library]).toEqual([r.typed, r.typed]);
      expect(stored?.seq).toBe(work?.seq);
      await clickWhenFree(on, '.exam-nav-hand-in');
      await clickWhenFree(on, '.hand-in-confirm');
      await until(
        () => storedSection(id, 'listening'),
        (s) => s?.state === 'submitted',
        30_000,
        'listening not handed in',
      );
    },
  );

  test(
    'one attempt on two computers: the second is refused until the teacher moves it, then the first is; nothing typed is lost',
    { timeout: 180_000 },
    async () => {
      const first = await ensureFree();
      const code = 'KL-7407';
      await createRoom(centre, { code, sections: ['reading'] });
      await openRoom(first, code);
      await waitForSitting(first);
      const id = await attemptIdIn(centre, code);
      await openSection(first, 'reading', 'Start');
      await watchIndicator(first);
      await typeAnswers(first, 'reading', { '1': 'alpha' });
      await confirmedOnDisk(folders().dataDir, id, 'reading', { '1': 'alpha' });
      const deviceOf = async (on: AppSession) =>
        ((await on.command('boot')).body as { device_id: string }).device_id;
      const deviceA = await deviceOf(first);
      expect((await centre.storedAttempt(id)).device_id).toBe(deviceA);

      // The other computer: its own data folder, and its own /etc/machine-id in a mount namespace.
      const machineId = join(root, 'machine-id');
      writeFileSync(machineId, '5b0c3f1e9d2a47c68e1f0a7b3c4d5e6f\n');
      const wrapper = join(root, 'other-computer.sh');
      writeFileSync(
        wrapper,
        `#!/bin/sh\nexec unshare --mount --propagation private sh -c 'mount --bind "$1" /etc/machine-id && shift && exec "$@"' sh ${JSON.stringify(machineId)} ${JSON.stringify(APP_BINARY)} "$@"\n`,
      );
      chmodSync(wrapper, 0o755);
      const dataB = join(root, 'b-data');
      mkdirSync(dataB, { recursive: true });
      other = await startKept({
        dataDir: dataB,
        storageDir: join(root, 'b-storage'),
        binary: wrapper,
      });
      const deviceB = await deviceOf(other);
      console.info(`two computers: device ${deviceA} and device ${deviceB}`);
      expect(deviceB === deviceA, 'the other computer has its own device id').toBe(false);
      await connectWithLink(other, link);
      await sidebarCentre(other);
      // The second computer finds the attempt joined and opens the running section; what it
      // sends is refused, and it never says "Saved".
      const dataBFolders = { dataDir: dataB, storageDir: join(root, 'b-storage'), binary: wrapper };
      await openRoom(other, code);
      await waitForSitting(other);
      const opened = await openOrRefused(other);
      let typedOnB: Record<string, string> = {};
      if (opened) {
        await watchIndicator(other);
        typedOnB = { '4': 'delta' };
        await typeAnswers(other, 'reading', typedOnB);
        await other.waitFor<boolean>(
          `return !!document.querySelector('.save-indicator.state-elsewhere');`,
          20_000,
        );
        const shown = (await indicatorChanges(other)).map((c) => c.state);
        console.info(`the second computer's header before the move: ${shown.join(' -> ')}`);
        expect.soft(shown.includes('saved'), 'the refused computer said "Saved"').toBe(false);
      }
      let stored = await storedSection(id, 'reading');
      expect((await centre.storedAttempt(id)).device_id).toBe(deviceA);
      expect(stored?.answers).toEqual({ '1': 'alpha' });

      // The teacher moves the attempt. The second computer, closed and opened again, sits it.
      await centre.moveAttempt(id);
      if (opened) {
        await sleep(3000);
        console.info(
          `the second computer 3 s after the move: ${JSON.stringify(await screenState(other))}`,
        );
      }
      await closeNormally(other);
      other = await startKept(dataBFolders);
      await toSittingFromHome(other, code);
      await openSection(other, 'reading', 'Continue');
      expect(
        await other.waitFor<string>(
          `return document.querySelector(${JSON.stringify(fieldOf('reading', '1'))}).value || null;`,
        ),
      ).toBe('alpha');
      await typeAnswers(other, 'reading', { '2': 'beta' });
      const onB = { '1': 'alpha', '2': 'beta', ...typedOnB };
      const workB = await confirmedOnDisk(dataB, id, 'reading', onB);
      expect((await centre.storedAttempt(id)).device_id).toBe(deviceB);

      const marked = Date.now();
      await typeAnswers(first, 'reading', { '3': 'gamma' });
      await first.waitFor<boolean>(
        `return !!document.querySelector('.save-indicator.state-elsewhere');`,
        20_000,
      );
      const afterMove = (await indicatorChanges(first)).filter((c) => c.at >= marked);
      expect(
        afterMove.map((c) => c.state).includes('saved'),
        'the refused computer said "Saved"',
      ).toBe(false);
      const workA = await until(
        () => workOnDisk(folders().dataDir, id, 'reading'),
        (w) => w?.answers['3'] === 'gamma',
        5000,
        'the first computer did not keep its answer',
      );
      stored = await storedSection(id, 'reading');
      answerRows(
        'two computers: the first computer',
        { '1': 'alpha', '3': 'gamma' },
        stored,
        workA,
      );
      answerRows('two computers: the second computer', onB, stored, workB);
      // The centre keeps the computer that holds the attempt; the other keeps its own answers.
      expect(stored?.answers).toEqual(onB);
      expect(workA?.answers).toMatchObject({ '1': 'alpha', '3': 'gamma' });
      expect(workB.answers).toEqual(onB);
      // The first computer keeps a record of what the centre would not take from it.
      const recordA: RoomRecord | undefined = await until(
        () => roomOnDisk(folders().dataDir, id),
        (r) => r?.refused?.reading?.questions.includes('3') === true,
        10_000,
        'the first computer kept no record of its refused answer',
      );
      console.info(`the first computer's record of refusals: ${JSON.stringify(recordA?.refused)}`);
      expect(recordA?.refused?.reading?.code).toBe('other_device');
      await other.close();
      other = undefined;
    },
  );
});
