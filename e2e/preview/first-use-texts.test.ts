// What first-time users read, in the browser preview: a room code typed on the home screen before
// the computer is connected leads to Settings and, once connected, on to the room; a refused
// access code is asked for again on Settings itself; the practice card speaks of a recording only
// when Listening is chosen; the home card names no variant; the Listening instructions and the
// sound check say where the volume slider really is; the Uzbek settings say "Yozish". Each page
// is photographed in Uzbek, Russian and English when KESTRELON_SHOTS_DIR is set.
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { newCandidate } from '../rooms';
import { openPreview, type Preview } from './browser';
import { loadEnglish } from './exam';
import { goTo, interactive, switchLanguage, visibleTexts } from './helpers';

const url = inject('previewUrl');
const shots = process.env.KESTRELON_SHOTS_DIR;
let preview: Preview;
let centre: RunningCentre;

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
});
afterAll(async () => {
  await Promise.all([preview?.close(), centre?.stop()]);
});

/** The page as it is in Uzbek, Russian and English, ending in English. */
async function shoot(page: Page, name: string): Promise<void> {
  if (!shots) return;
  for (const lang of ['UZ', 'RU', 'EN'] as const) {
    await switchLanguage(page, lang);
    await page.screenshot({ path: join(shots, `${name}-${lang.toLowerCase()}.png`) });
  }
}

const cellValues = (page: Page, scope: string) =>
  page
    .locator(`${scope} .room-entry-cell`)
    .evaluateAll((all) => all.map((c) => (c as HTMLInputElement).value));

describe('a room code typed before this computer is connected', () => {
  test('leads to Settings with the code kept, and on to the room once connected', async () => {
    const page = await preview.newPage();
    await loadEnglish(page, url);
    const candidate = await newCandidate(centre, 'Malika Yusupova');

    // Typed on the home screen, as the student in class did.
    await page.locator('.home-join .room-entry-cell').first().click();
    await page.keyboard.type('4827');
    await page.keyboard.press('Enter');
    await page.locator('.room-night-connect').waitFor();
    expect(await cellValues(page, '.room-find')).toEqual(['4', '8', '2', '7']);
    expect(await page.getByRole('button', { name: 'Find the room' }).count()).toBe(0);
    await shoot(page, 'room-not-connected');

    await page.getByRole('button', { name: 'Connect in Settings' }).click();
    await page.locator('.settings').waitFor();
    expect(await page.locator('.go-on-to-room').innerText()).toBe(
      'Room KL-4827 is kept: once this computer is connected, you can go on to it from here.',
    );
    // The address field is where the typing goes.
    expect(
      await page.evaluate(() => document.activeElement?.closest('.centre-field')?.textContent),
    ).toContain('Connection link or centre address');
    await shoot(page, 'settings-room-kept');

    await page.getByLabel('Connection link or centre address').fill(candidate.link);
    await page.getByRole('button', { name: 'Connect', exact: true }).click();
    const goOn = page.getByRole('button', { name: 'Go on to room KL-4827' });
    await goOn.waitFor();
    await shoot(page, 'settings-go-on');
    await goOn.click();
    await page.locator('.room-ticket').waitFor();
    expect(await page.locator('.room-ticket .room-badge').innerText()).toBe('KL-4827');
    // The kept code has done its work: Settings no longer offers it.
    await goTo(page, { screen: 'settings' });
    await page.locator('.settings').waitFor();
    expect(await page.locator('.go-on-to-room').count()).toBe(0);
    await page.close();
  });
});

describe('texts on Settings, the practice card and the sitting screen', () => {
  test('a refused access code is asked for again here, not "in Settings"', async () => {
    const page = await preview.newPage();
    await loadEnglish(page, url);
    await goTo(page, { screen: 'settings' });
    await page.locator('.settings').waitFor();
    const link = `kestrelon-ielts://connect?base=${encodeURIComponent(centre.base)}&code=not-a-code`;
    await page.getByLabel('Connection link or centre address').fill(link);
    await page.getByRole('button', { name: 'Connect', exact: true }).click();
    const error = page.locator('.centre-error');
    await error.waitFor();
    expect(await error.innerText()).toBe(
      'Your centre didn’t accept this access code. Check the code with your centre and enter it again above.',
    );
    await shoot(page, 'settings-refused-code');
    await page.close();
  });

  test('the Uzbek settings call Writing "Yozish", as every other screen does', async () => {
    const page = await preview.newPage();
    await loadEnglish(page, url);
    await goTo(page, { screen: 'settings' });
    await page.locator('.settings').waitFor();
    await switchLanguage(page, 'UZ');
    const texts = (await visibleTexts(page)).join('\n');
    expect(texts).toContain('Yozish');
    expect(texts.includes('Writing')).toBe(false);
    await page.close();
  });

  test('the practice card: a recording only with Listening; the home card names no variant', async () => {
    const page = await preview.newPage();
    await loadEnglish(page, url);
    const home = await page.locator('.home-grid, main').first().innerText();
    expect(home.includes('Academic test')).toBe(false);
    expect(await page.getByText('A full test or one section at a time').count()).toBe(1);
    await shoot(page, 'home-practice-card');

    await goTo(page, { screen: 'practice' });
    const card = page.locator('.practice-card').first();
    await card.waitFor();
    const conditions = () =>
      card.locator('.practice-options.two .practice-option-text > span').allInnerTexts();
    expect(await conditions()).toEqual([
      'The real times; the recording plays once, without pause.',
      'No clock; pause and replay the recording as you like.',
    ]);
    await card.getByRole('radio', { name: /^Writing/ }).click();
    expect(await conditions()).toEqual([
      'The real times, with the clock running from the start.',
      'No clock; take the time you need.',
    ]);
    await shoot(page, 'practice-writing-only');
    await page.close();
  });

  test('the Listening instructions and the sound check say where the slider is', async () => {
    const page = await preview.newPage();
    await loadEnglish(page, url);
    await goTo(page, { screen: 'practice' });
    await page.locator('.practice-card').first().waitFor();
    await page
      .locator('.practice-card')
      .first()
      .getByRole('radio', { name: /^Listening/ })
      .click();
    await page.locator('.practice-card').first().locator('.practice-foot .button').click();
    await page.locator('.sound-check').waitFor();
    const instructions = await page.locator('.sitting-instructions').innerText();
    expect(instructions).toContain('the volume slider is in the recording bar at the top');
    expect(/control at the top|above/.test(instructions)).toBe(false);
    expect(await page.locator('.sound-check-body').innerText()).toBe(
      'Put your headphones on and play the sample. Adjust the volume with the slider beside it until you hear it clearly.',
    );
    // The slider is indeed beside the sample's button, below the instructions.
    const [list, button, slider] = await Promise.all(
      [
        '.sitting-instructions',
        '.sound-check .recording-button',
        '.sound-check input[type="range"]',
      ].map((selector) => page.locator(selector).boundingBox()),
    );
    expect(slider!.y).toBeGreaterThan(list!.y + list!.height);
    expect(slider!.x).toBeGreaterThan(button!.x + button!.width);
    // The sitting screen has no sidebar: each language is set and the screen opened again.
    if (shots) {
      const id = await page.evaluate(
        () =>
          (
            JSON.parse(localStorage.getItem('ielts.library.v1') ?? '{}') as {
              practice: { id: string }[];
            }
          ).practice[0]!.id,
      );
      for (const lang of ['uz', 'ru', 'en']) {
        await page.evaluate((code) => {
          const key = 'ielts.prefs.v1';
          const prefs = JSON.parse(localStorage.getItem(key) ?? '{}') as Record<string, unknown>;
          localStorage.setItem(key, JSON.stringify({ ...prefs, lang: code }));
          location.reload();
        }, lang);
        await interactive(page);
        await goTo(page, { screen: 'sitting', kind: 'practice', id });
        await page.locator('.sound-check').waitFor();
        await page.screenshot({ path: join(shots, `sitting-sound-check-${lang}.png`) });
      }
    }
    await page.close();
  });
});
