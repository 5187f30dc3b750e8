// A room sat in the real window against the reference centre, every call through the host's
// relay and the recordings through its downloads: the code typed on the home screen, the lobby,
// Listening from the downloaded recordings, Reading, Writing, the results held back until the
// teacher releases them, and what the library file keeps compared with what the centre stored.
// With KESTRELON_SHOTS_DIR set it also takes the room screens, and then the code page and two
// lobbies (the room joined, a room opening tomorrow) in Russian and Uzbek.
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import type { RoomRecord, SectionWork } from '../../ui/library/types';
import { startCentre, type RunningCentre } from '../centre';
import { attemptIdIn, createRoom, expectStoredByCentre, newCandidate } from '../rooms';
import {
  clickText,
  clickWhenFree,
  connectWithLink,
  pasteInto,
  sidebarCentre,
  startInEnglish,
} from './steps';
import { sleep, visibleAppWindows, type AppSession } from './webdriver';

const folder = process.env.KESTRELON_SHOTS_DIR;
const ENTER = '\uE007';
let centre: RunningCentre;
let app: AppSession;

beforeAll(async () => {
  centre = await startCentre();
  app = await startInEnglish();
});
afterAll(async () => {
  await app?.close();
  await centre?.stop();
});

/** The room's record as the library file in the data folder has it. */
function roomOnDisk(id: string): RoomRecord | undefined {
  const file = join(app.dataDir, 'ielts-library.json');
  if (!existsSync(file)) return undefined;
  const doc = JSON.parse(readFileSync(file, 'utf8')) as { rooms?: RoomRecord[] };
  return doc.rooms?.find((r) => r.attemptId === id);
}

/** Waits until the library file has every typed answer and the centre has confirmed the last seq. */
async function confirmed(
  id: string,
  section: 'listening' | 'reading' | 'writing',
  typed: Record<string, string>,
): Promise<SectionWork> {
  let work: SectionWork | undefined;
  for (let i = 0; i < 300; i++) {
    work = roomOnDisk(id)?.work[section];
    const all = Object.entries(typed).every(([n, text]) => work?.answers[n] === text);
    if (all && work?.seq !== undefined && work.savedSeq === work.seq) return work;
    await sleep(200);
  }
  throw new Error(`${section} not confirmed: ${JSON.stringify(work)}`);
}

/** The X server's picture of the window (the driver's own screenshot hangs on some screens). */
async function shot(name: string): Promise<void> {
  if (!folder) return;
  await app.run<unknown>('return document.fonts.ready.then(() => true);');
  await sleep(600);
  const [id] = visibleAppWindows();
  if (!id) throw new Error('no visible window');
  mkdirSync(folder, { recursive: true });
  writeFileSync(join(folder, `${name}.png`), execFileSync('import', ['-window', id, 'png:-']));
}

/** Types the four digits into the code cells under `scope`, key by key, and presses Enter. */
async function typeCode(scope: string, digits: string): Promise<void> {
  await app.waitFor<boolean>(`return !!document.querySelector('${scope} .room-entry-cell');`);
  await clickWhenFree(app, `${scope} .room-entry-cell`);
  await app.keys(digits);
  const typed = await app.run<string>(
    `return [...document.querySelectorAll('${scope} .room-entry-cell')].map((c) => c.value).join('');`,
  );
  expect(typed).toBe(digits);
}

async function typeAnswers(answers: Record<string, string>): Promise<void> {
  for (const [n, text] of Object.entries(answers)) {
    await clickWhenFree(app, `.exam input[data-question="${n}"]`);
    await app.keys(text);
  }
}

async function handIn(section: string): Promise<void> {
  await clickText(app, '.exam button', `Hand in ${section}`);
  await clickText(app, "[role='dialog'] button", `Hand in ${section}`);
}

const mainText = () => app.run<string>(`return document.querySelector('main')?.innerText ?? '';`);

test(
  'a room from the code on the home screen to the released results, through the host',
  { timeout: 300_000 },
  async () => {
    await createRoom(centre, {
      code: 'KL-7101',
      sections: ['listening', 'reading', 'writing'],
      release: 'manual',
    });
    const candidate = await newCandidate(centre, 'Malika Yusupova');
    await connectWithLink(app, candidate.link);
    expect(await sidebarCentre(app)).toContain(candidate.name);

    // The home screen's join card takes the code key by key; Enter finds the room.
    await clickText(app, '.sidebar .nav-item', 'Home');
    await typeCode('.home-join', '7101');
    await shot('room-code-home-en');
    await app.keys(ENTER);
    await app.waitFor<boolean>(
      `return document.querySelector('.room-state')?.innerText.trim() === 'Open now';`,
      20_000,
    );
    expect(await mainText()).toContain('Mock KL-7101');
    await shot('room-lobby-en');
    await clickText(app, '.room-side button', 'Join the room');
    await app.waitFor<boolean>(`return !!document.querySelector('.sitting-next');`, 20_000);
    const id = await attemptIdIn(centre, 'KL-7101');
    expect(
      await app.run<string>(`return document.querySelector('.sitting-small').textContent;`),
    ).toBe('Mock Room · KL-7101');

    // Listening opens only once the recordings are here: the centre holds the first one back
    // for three seconds, and the sitting screen says it is preparing meanwhile.
    await app.click('.sound-check-tick input');
    await app.waitFor<boolean>(`return !document.querySelector('.sitting-start').disabled;`);
    await shot('room-sitting-en');
    await centre.admin('POST', '/admin/faults', {
      kind: 'delay',
      ms: 3000,
      path_prefix: '/media/',
      count: 1,
    });
    await clickText(app, '.sitting-start', 'Start Listening');
    const preparing = await app.waitFor<string>(
      `return document.querySelector('.sitting-preparing')?.innerText ?? null;`,
    );
    expect(preparing).toContain('Preparing the section');
    expect(await app.run<boolean>(`return !!document.querySelector('.exam');`)).toBe(false);
    await shot('room-preparing-en');
    await app.waitFor<boolean>(
      `return !!document.querySelector('.exam[data-section="listening"] input[data-question="1"]');`,
      60_000,
    );
    // The in-memory copies play: the bar names the first part within seconds.
    await app.waitFor<boolean>(
      `return document.querySelector('.recording-main')?.innerText.trim() === 'Part 1 is playing';`,
      20_000,
    );
    const listening = { '1': 'Thornbury', '2': '07700 915482', '3': 'hybrid bike' };
    await typeAnswers(listening);
    await shot('room-listening-en');
    await confirmed(id, 'listening', listening);
    await handIn('Listening');
    await app.waitFor<boolean>(`return !!document.querySelector('.sitting-next');`, 20_000);
    expect(
      await app.run<string>(`return document.querySelector('.sitting-step-line').innerText;`),
    ).toBe('Handed in · 3 answered');

    await clickText(app, '.sitting-start', 'Start Reading');
    await app.waitFor<boolean>(
      `return !!document.querySelector('.exam[data-section="reading"] input[data-question="1"]');`,
      30_000,
    );
    const reading = { '1': 'storm', '2': 'shepherd', '3': 'lead' };
    await typeAnswers(reading);
    await confirmed(id, 'reading', reading);
    await handIn('Reading');
    await app.waitFor<boolean>(`return !!document.querySelector('.sitting-next');`, 20_000);

    await clickText(app, '.sitting-start', 'Start Writing');
    await app.waitFor<boolean>(
      `return !!document.querySelector('.exam[data-section="writing"] textarea');`,
      30_000,
    );
    const task1 =
      'The chart shows how people in one city spent their free time in 2010 and in 2020. ' +
      'Overall, watching television became less popular, while time spent online rose ' +
      'sharply. Sport and reading changed little over the decade.';
    const task2 = 'Many people believe that cities should invest in public transport. '
      .repeat(8)
      .trim();
    await pasteInto(app, '.exam textarea', task1);
    await clickText(app, '.exam-nav-label', 'Task 2');
    await app.waitFor<boolean>(
      `return document.querySelector('.task-label')?.textContent === 'Task 2';`,
    );
    await pasteInto(app, '.exam textarea', task2);
    const writing = { '1': task1, '2': task2 };
    await confirmed(id, 'writing', writing);
    await handIn('Writing');

    // Handed in; the results wait for the teacher, and come by themselves once released.
    await app.waitFor<boolean>(
      `return document.querySelector('.results-waiting')?.innerText.includes('Your teacher will release the results.');`,
      30_000,
    );
    expect((await centre.storedAttempt(id)).status).toBe('submitted');
    await shot('room-waiting-en');
    await centre.admin('POST', '/admin/rooms/KL-7101/release');
    const tabs = await app.waitFor<string[]>(
      `const tabs = [...document.querySelectorAll('.results-tab-button')].map((t) => t.innerText.split('\\n')[0].trim());
       return tabs.length ? tabs : null;`,
      20_000,
    );
    expect(tabs).toEqual(['Overview', 'Listening', 'Reading', 'Writing']);
    await shot('room-results-en');

    // What the library file keeps for each section is what the centre stored, to the last seq.
    for (let i = 0; !roomOnDisk(id)?.attempt.results?.listening; i++) {
      if (i > 100) throw new Error(`the library file never had the released results`);
      await sleep(100);
    }
    const kept = roomOnDisk(id)!;
    await expectStoredByCentre(centre, id, 'listening', kept.work.listening, listening);
    await expectStoredByCentre(centre, id, 'reading', kept.work.reading, reading);
    await expectStoredByCentre(centre, id, 'writing', kept.work.writing, writing);

    if (!folder) return;
    // The writing reports, once the centre has assessed both tasks.
    await clickText(app, '[role="tab"]', 'Writing');
    await app
      .waitFor<boolean>(`return document.querySelectorAll('.writing-report').length === 2;`, 60_000)
      .then(() => shot('room-results-writing-en'))
      .catch(() => console.info('the writing reports did not show within a minute'));

    // The code page and two lobbies in each language: the room joined, and a room that opens
    // tomorrow (not joined, its join card blocked with the opening time).
    const { now } = (await centre.admin('GET', '/admin/clock')) as { now: string };
    const at = Date.parse(now);
    await centre.admin('POST', '/admin/rooms', {
      code: 'KL-7102',
      title: 'Mock KL-7102',
      test: 'academic-1',
      sections: ['listening', 'reading', 'writing'],
      opens_at: new Date(at + 86_400_000).toISOString(),
      closes_at: new Date(at + 86_400_000 + 3 * 3600_000).toISOString(),
      release: 'after_close',
      listening_policy: { pause_allowed: false, replay_allowed: false },
      invite: null,
    });
    for (const lang of ['en', 'ru', 'uz'] as const) {
      await clickText(app, '.lang-button', lang.toUpperCase());
      await app.waitFor<boolean>(`return document.documentElement.lang === '${lang}';`);
      await clickWhenFree(app, '.sidebar-join');
      await typeCode('.room-find', '7101');
      await shot(`room-code-${lang}`);
      await clickWhenFree(app, '.room-find-button');
      await app.waitFor<boolean>(`return !!document.querySelector('.room-ticket .room-badge');`);
      await app.waitFor<boolean>(`return !!document.querySelector('.room-side .room-progress');`);
      await shot(`room-lobby-joined-${lang}`);

      await clickWhenFree(app, '.room-back');
      await typeCode('.room-find', '7102');
      await clickWhenFree(app, '.room-find-button');
      await app.waitFor<boolean>(
        `return document.querySelector('.room-badge')?.innerText === 'KL-7102' &&
           !!document.querySelector('.room-blocked');`,
      );
      expect(
        await app.run<string>(`return document.querySelector('.room-state').dataset.state;`),
      ).toBe('upcoming');
      await shot(`room-lobby-upcoming-${lang}`);
    }
  },
);
