// What the sitting and results screens of a room tell the candidate about work that has not
// reached the centre, in the three languages: a hand-in made here and still being tried (the
// section shown as handed in here, never as in progress), a hand-in the centre refused, and the
// answers the centre did not take, question by question. With KESTRELON_SHOTS_DIR set the screens
// are written there as PNG files.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { RoomRecord } from '../../ui/library/types';
import { openPreview, type Preview } from './browser';
import { goTo, interactive, visibleTexts } from './helpers';

const url = inject('previewUrl');
const folder = process.env.KESTRELON_SHOTS_DIR;
let preview: Preview;

beforeAll(async () => {
  preview = await openPreview();
});
afterAll(async () => {
  await preview?.close();
});

const ID = 'att-notices-1';
const NOW = Date.now();

function record(extra: Partial<RoomRecord>, status = 'in_progress'): RoomRecord {
  const room = {
    code: 'KL-4827',
    title: 'Saturday mock',
    test: { title: 'Academic Mock 3', variant: 'academic' as const },
    state: 'open' as const,
    opens_at: new Date(NOW - 3_600_000).toISOString(),
    closes_at: new Date(NOW + 3_600_000).toISOString(),
    sections: [
      { section: 'listening' as const, minutes: 30, review_minutes: 2, questions: 40 },
      { section: 'reading' as const, minutes: 60, review_minutes: 0, questions: 40 },
      { section: 'writing' as const, minutes: 60, review_minutes: 0, questions: 2 },
    ],
    listening_policy: { pause_allowed: false, replay_allowed: false },
    release: 'manual' as const,
  };
  return {
    attemptId: ID,
    base: 'http://centre.localhost:9/',
    code: 'KL-4827',
    joinedAt: NOW - 3_000_000,
    updatedAt: NOW,
    attempt: {
      id: ID,
      status,
      started_at: new Date(NOW - 3_000_000).toISOString(),
      candidate_name: 'Timur Rashidov',
      room,
      sections: [
        { section: 'listening', state: 'submitted', minutes: 30, review_minutes: 2, answered: 38 },
        { section: 'reading', state: 'in_progress', minutes: 60, review_minutes: 0, answered: 31 },
        { section: 'writing', state: 'not_started', minutes: 60, review_minutes: 0, answered: 0 },
      ],
    },
    work: {},
    refused: {
      listening: {
        questions: ['12', '13', '40'],
        answers: { '12': 'harbour', '13': 'ferry', '40': 'tide' },
        at: NOW - 60_000,
        code: 'late',
      },
    },
    ...extra,
  } as RoomRecord;
}

async function open(page: Page, lang: string, doc: RoomRecord, route: Record<string, string>) {
  await page.addInitScript(
    ([prefs, library]) => {
      localStorage.setItem('ielts.prefs.v1', prefs!);
      localStorage.setItem('ielts.library.v1', library!);
    },
    [
      JSON.stringify({ lang }),
      JSON.stringify({ format: 'ielts.library', version: 1, practice: [], rooms: [doc] }),
    ],
  );
  await page.goto(`${url}?nosplash`);
  await interactive(page);
  await goTo(page, route);
}

async function shot(page: Page, name: string): Promise<void> {
  if (!folder) return;
  mkdirSync(folder, { recursive: true });
  await page.evaluate(() => document.fonts.ready);
  await page.screenshot({ path: join(folder, `${name}.png`) });
}

const LANGS = ['uz', 'ru', 'en'] as const;

describe('a room with work that has not reached the centre', () => {
  test.each(LANGS)('sitting screen, a hand-in still being tried (%s)', async (lang) => {
    const page = await preview.newPage();
    const pending = record({
      handIns: {
        reading: { at: NOW - 90_000, reason: 'student', tries: 4, lastTry: NOW - 20_000 },
      },
    });
    await open(page, lang, pending, { screen: 'sitting', kind: 'room', id: ID });
    await page.locator('.hand-in-pending').waitFor();
    expect(
      await page.locator('.sitting-step[data-section="reading"]').getAttribute('data-state'),
    ).toBe('handed_in_here');
    // Nothing offers to start or continue the section handed in here.
    expect(await page.locator('.sitting-start').count()).toBe(0);
    const refused = page.locator('.refused-notice');
    expect(await refused.getAttribute('data-section')).toBe('listening');
    expect(await refused.getAttribute('data-questions')).toBe('12,13,40');
    expect(await refused.innerText()).toContain('12, 13, 40');
    const texts = await visibleTexts(page);
    // Every placeholder was filled and no key stands in for a text.
    expect(texts.filter((t) => /\{[a-z]+\}|room\.|sitting\./.test(t))).toEqual([]);
    if (lang === 'en') {
      expect(await page.locator('.hand-in-pending').innerText()).toContain(
        'Your centre can’t be reached — still trying to hand in',
      );
      expect(await refused.innerText()).toContain(
        'They arrived after the section closed, too late to count.',
      );
    }
    await shot(page, `room-hand-in-pending-${lang}`);
    await page.close();
  });

  test.each(LANGS)('sitting screen, a hand-in the centre refused (%s)', async (lang) => {
    const page = await preview.newPage();
    const refusedHandIn = record({
      handIns: {
        reading: {
          at: NOW - 90_000,
          reason: 'student',
          tries: 1,
          error: 'other_device',
          final: true,
        },
      },
      refused: undefined,
    });
    await open(page, lang, refusedHandIn, { screen: 'sitting', kind: 'room', id: ID });
    await page.locator('.hand-in-refused').waitFor();
    // The centre still has the section running: it shows so, and it can be continued.
    await page.locator('.sitting-start').waitFor();
    expect(
      await page.locator('.sitting-step[data-section="reading"]').getAttribute('data-state'),
    ).toBe('in_progress');
    if (lang === 'en') {
      expect(await page.locator('.hand-in-refused').innerText()).toContain(
        'This test is being sat on another computer.',
      );
    }
    await shot(page, `room-hand-in-refused-${lang}`);
    await page.close();
  });

  test.each(LANGS)('results of the attempt say which answers did not arrive (%s)', async (lang) => {
    const page = await preview.newPage();
    const done = record(
      {
        attempt: {
          ...record({}).attempt,
          status: 'submitted',
          sections: record({}).attempt.sections.map((s) => ({ ...s, state: 'submitted' as const })),
        },
      },
      'submitted',
    );
    await open(page, lang, done, { screen: 'results', kind: 'room', id: ID });
    const refused = page.locator('.results .refused-notice');
    await refused.waitFor();
    expect(await refused.getAttribute('data-questions')).toBe('12,13,40');
    await shot(page, `room-results-refused-${lang}`);
    await page.close();
  });
});
