// Listening in the browser preview with the built-in recordings really decoded and played: the
// recording bar under each policy, a refused autoplay, reopening by the strict and flexible rules,
// the volume, and a recording that has to be fetched again.
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { openPreview, type Preview } from './browser';
import { loadEnglish, openSection, storedWork, type OpenOptions } from './exam';

const url = inject('previewUrl');
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview.close();
});

const STRICT = { pause: false, replay: false };
const FLEXIBLE = { pause: true, replay: true };
const RESUME_KEY = 'ielts.audio.practice.dev-listening';
const WORK_KEY = 'ielts.devexam.v1.listening';

// Records every volume given to a media element and, on request, refuses the next play() as the
// autoplay rule does, so that a refusal does not depend on the browser's engagement heuristics.
async function instrument(page: Page): Promise<void> {
  await page.addInitScript(() => {
    const probe = window as unknown as { __volumes: number[]; __refuseNextPlay: boolean };
    probe.__volumes = [];
    probe.__refuseNextPlay = false;
    const proto = HTMLMediaElement.prototype;
    const volume = Object.getOwnPropertyDescriptor(proto, 'volume');
    Object.defineProperty(proto, 'volume', {
      configurable: true,
      get() {
        return volume?.get?.call(this);
      },
      set(level: number) {
        if (!this.muted) probe.__volumes.push(level);
        volume?.set?.call(this, level);
      },
    });
    const play = proto.play;
    proto.play = function (this: HTMLMediaElement) {
      if (probe.__refuseNextPlay && !this.muted) {
        probe.__refuseNextPlay = false;
        return Promise.reject(new DOMException('autoplay refused', 'NotAllowedError'));
      }
      return play.call(this);
    };
  });
}

/** A fresh page in English, with the stored work and resume point set up before opening. */
async function listeningPage(
  options: Partial<OpenOptions> & { startedAgoMs?: number; resume?: object; refuse?: boolean },
): Promise<Page> {
  const page = await preview.newPage();
  await instrument(page);
  await loadEnglish(page, url);
  await page.evaluate(
    ({ startedAgoMs, resume, refuse, workKey, resumeKey }) => {
      localStorage.removeItem(workKey);
      localStorage.removeItem(resumeKey);
      if (startedAgoMs !== undefined) {
        const work = {
          answers: {},
          flags: [],
          highlights: {},
          audioStartedAt: Date.now() - startedAgoMs,
        };
        localStorage.setItem(workKey, JSON.stringify(work));
      }
      if (resume) localStorage.setItem(resumeKey, JSON.stringify(resume));
      (window as unknown as { __refuseNextPlay: boolean }).__refuseNextPlay = refuse ?? false;
    },
    {
      startedAgoMs: options.startedAgoMs,
      resume: options.resume,
      refuse: options.refuse,
      workKey: WORK_KEY,
      resumeKey: RESUME_KEY,
    },
  );
  await openSection(page, {
    section: 'listening',
    deadlineMs: 24 * 60_000,
    policy: STRICT,
    ...options,
  });
  return page;
}

// Recordings take a moment to load and seconds to advance.
const poll = <T>(read: () => Promise<T>, options: { timeout?: number } = {}) =>
  expect.poll(read, { timeout: options.timeout ?? 10_000, interval: 100 });

const bar = (page: Page) => page.locator('.recording-bar');
const mainLine = (page: Page) => bar(page).locator('.recording-main').innerText();
const smallLine = (page: Page) => bar(page).locator('.recording-small').innerText();
const timeText = (page: Page) => bar(page).locator('.recording-time').innerText();

/** Seconds played of the current part, read from the bar's "m:ss of m:ss". */
async function secondsAt(page: Page): Promise<number> {
  const match = /^(\d+):(\d\d) of/.exec(await timeText(page));
  return match ? Number(match[1]) * 60 + Number(match[2]) : Number.NaN;
}

async function buttons(page: Page): Promise<string[]> {
  return bar(page).locator('button').allInnerTexts();
}

describe('the strict policy', () => {
  test('a refused autoplay shows Play; pressing it plays once, with no pause, replay or seeking', async () => {
    const page = await listeningPage({ refuse: true });
    await poll(() => mainLine(page)).toBe('The recording starts in a moment');
    await poll(() => buttons(page)).toEqual(['Play']);
    expect((await storedWork(page)).audioStartedAt).toBeUndefined();
    const before = Date.now();
    await bar(page).getByRole('button', { name: 'Play', exact: true }).click();
    await poll(() => mainLine(page)).toBe('Part 1 is playing');
    expect(await smallLine(page)).toBe('The recording plays once');
    // The real recording was decoded: its length is known and the position moves.
    await poll(() => timeText(page)).toMatch(/^0:0[1-9] of 4:46$/);
    expect(await buttons(page)).toEqual([]);
    expect(await bar(page).getByRole('slider', { name: 'Part 1' }).count()).toBe(0);
    expect(await bar(page).getByRole('progressbar', { name: 'Part 1' }).count()).toBe(1);
    const started = (await storedWork(page)).audioStartedAt ?? 0;
    expect(started).toBeGreaterThanOrEqual(before - 1000);
    // Clicking the plain progress bar does not move the recording.
    const at = await secondsAt(page);
    await bar(page)
      .locator('.recording-track')
      .click({ position: { x: 300, y: 3 } });
    expect(await secondsAt(page)).toBeLessThan(at + 3);
    expect(await page.evaluate((key) => localStorage.getItem(key), RESUME_KEY)).toBeNull();
    await page.close();
  });

  test('reopening 300 s after the start plays Part 2 from about 11 s and shows its questions', async () => {
    const page = await listeningPage({ startedAgoMs: 300_000 });
    await poll(() => mainLine(page)).toBe('Part 2 is playing');
    await poll(() => timeText(page)).toMatch(/ of 4:38$/);
    const at = await secondsAt(page);
    expect(at).toBeGreaterThanOrEqual(11);
    expect(at).toBeLessThanOrEqual(16);
    expect(await page.locator('.exam-part-heading').innerText()).toMatch(/part 2/i);
    await page.close();
  });

  test('reopening after every recording would have ended plays nothing and shows the finish', async () => {
    const page = await listeningPage({ startedAgoMs: 1_300_000 });
    await poll(() => mainLine(page)).toBe('The recording has finished. Check your answers.');
    expect(await smallLine(page)).toBe('The recording has finished');
    expect(await bar(page).locator('.recording-icon').getAttribute('data-icon')).toBe('done');
    expect(await page.locator('.exam-part-heading').innerText()).toMatch(/part 4/i);
    expect(await buttons(page)).toEqual([]);
    await page.close();
  });
});

describe('a flexible policy', () => {
  test('pause, play, replay and seeking by clicking the bar', async () => {
    const page = await listeningPage({ policy: FLEXIBLE, deadlineMs: null });
    await poll(() => mainLine(page)).toBe('Part 1 is playing');
    await poll(() => timeText(page)).toMatch(/ of 4:46$/);
    expect(await smallLine(page)).toBe('Part 1 · 1 of 4');
    expect(await buttons(page)).toEqual(['Pause', 'Replay this part']);

    await bar(page).getByRole('button', { name: 'Pause' }).click();
    await poll(() => mainLine(page)).toBe('Paused');
    expect(await buttons(page)).toEqual(['Play', 'Replay this part']);
    await bar(page).getByRole('button', { name: 'Play', exact: true }).click();
    await poll(() => mainLine(page)).toBe('Part 1 is playing');

    const slider = bar(page).getByRole('slider', { name: 'Part 1' });
    const box = await slider.boundingBox();
    if (!box) throw new Error('no slider');
    expect(box.height).toBe(8);
    await slider.click({ position: { x: box.width / 2, y: 4 } });
    await poll(() => secondsAt(page)).toBeGreaterThanOrEqual(142);
    expect(await secondsAt(page)).toBeLessThan(150);
    await bar(page).getByRole('button', { name: 'Replay this part' }).click();
    await poll(() => secondsAt(page)).toBeLessThan(5);
    expect(await mainLine(page)).toBe('Part 1 is playing');

    // A seek to the very end lands just before it; the part ends and the next one follows.
    await slider.click({ position: { x: box.width - 1, y: 4 } });
    await poll(() => mainLine(page)).toBe('Part 2 is playing');
    expect(await smallLine(page)).toBe('Part 2 · 2 of 4');
    expect(await page.locator('.exam-part-heading').innerText()).toMatch(/part 2/i);
    await page.close();
  });

  test('the resume point is stored while playing and reopening goes back 3 s from it', async () => {
    const page = await listeningPage({
      policy: FLEXIBLE,
      deadlineMs: null,
      startedAgoMs: 60_000,
      resume: { part: 2, time: 41.5 },
    });
    await poll(() => mainLine(page)).toBe('Part 3 is playing');
    await poll(() => timeText(page)).toMatch(/ of 5:39$/);
    const at = await secondsAt(page);
    expect(at).toBeGreaterThanOrEqual(38);
    expect(at).toBeLessThanOrEqual(42);
    expect(await page.locator('.exam-part-heading').innerText()).toMatch(/part 3/i);
    await expect
      .poll(
        async () => {
          const text = await page.evaluate((key) => localStorage.getItem(key), RESUME_KEY);
          return text === null ? null : (JSON.parse(text) as { part: number; time: number });
        },
        { timeout: 10_000 },
      )
      .toMatchObject({ part: 2 });

    // Leave by reloading and open again: the stored point, 3 s earlier.
    await page.reload();
    await page.waitForFunction(() => performance.getEntriesByName('ielts:interactive').length > 0);
    const stored = JSON.parse(
      (await page.evaluate((key) => localStorage.getItem(key), RESUME_KEY)) ?? '{}',
    ) as { part: number; time: number };
    await openSection(page, { section: 'listening', policy: FLEXIBLE, deadlineMs: null });
    await poll(() => mainLine(page)).toBe('Part 3 is playing');
    await poll(() => timeText(page)).toMatch(/ of 5:39$/);
    const again = await secondsAt(page);
    expect(again).toBeGreaterThanOrEqual(Math.floor(stored.time - 3));
    expect(again).toBeLessThanOrEqual(Math.ceil(stored.time) + 1);
    await page.close();
  });

  test('an unreadable resume point starts from the first part', async () => {
    const page = await listeningPage({
      policy: FLEXIBLE,
      deadlineMs: null,
      startedAgoMs: 60_000,
      resume: { part: 'two' },
    });
    await poll(() => mainLine(page)).toBe('Part 1 is playing');
    await poll(() => timeText(page)).toMatch(/ of 4:46$/);
    expect(await secondsAt(page)).toBeLessThan(4);
    await page.close();
  });
});

describe('volume and repair', () => {
  test('the bar’s volume slider is the preference and reaches the playing recording at once', async () => {
    const page = await listeningPage({});
    await poll(() => mainLine(page)).toBe('Part 1 is playing');
    const slider = bar(page).getByRole('slider', { name: 'Volume' });
    expect(await slider.inputValue()).toBe('0.8');
    await slider.focus();
    for (let step = 0; step < 6; step += 1) await page.keyboard.press('ArrowLeft');
    expect(await slider.inputValue()).toBe('0.5');
    const volumes = await page.evaluate(
      () => (window as unknown as { __volumes: number[] }).__volumes,
    );
    expect(volumes.at(-1)).toBeCloseTo(0.5, 6);
    const prefs = await page.evaluate(() =>
      JSON.parse(localStorage.getItem('ielts.prefs.v1') ?? '{}'),
    );
    expect(prefs.volume).toBeCloseTo(0.5, 6);
    // The display panel's slider moves the same preference and the same recording.
    await page.getByRole('button', { name: 'Display' }).click();
    const panelSlider = page.locator('.exam-display-panel').getByRole('slider');
    await panelSlider.fill('0.2');
    await expect
      .poll(() =>
        page.evaluate(() => (window as unknown as { __volumes: number[] }).__volumes.at(-1)),
      )
      .toBeCloseTo(0.2, 6);
    expect(await slider.inputValue()).toBe('0.2');
    await page.close();
  });

  test('a recording missing from the media map is fetched again and plays', async () => {
    const page = await listeningPage({ omitMedia: ['part1.ogg'] });
    await poll(() => mainLine(page)).toBe('Part 1 is playing');
    await poll(() => timeText(page)).toMatch(/ of 4:46$/);
    await page.close();
  });

  test('a recording that cannot be had shows the error and the questions stay usable', async () => {
    const page = await listeningPage({
      content: {
        parts: [
          {
            number: 1,
            title: 'Nowhere',
            audio: 'missing.ogg',
            instructions: 'Answer the question.',
            groups: [
              {
                type: 'completion',
                instructions: 'Write ONE WORD.',
                questions: [{ number: 1, prompt: 'The colour is ___.' }],
              },
            ],
          },
        ],
      },
    });
    await expect
      .poll(() => mainLine(page))
      .toBe('The audio could not be played. Tell your teacher.');
    expect(await smallLine(page)).toBe('The recording has finished');
    expect(await bar(page).locator('.recording-icon').getAttribute('data-icon')).toBe('alert');
    await page.getByRole('textbox', { name: '1' }).fill('green');
    expect((await storedWork(page)).answers['1']).toBe('green');
    await page.close();
  });
});
