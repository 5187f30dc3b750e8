// Connecting the app to a centre in the browser preview, against the reference centre over real
// HTTP (cross-origin, through the centre's CORS answers).
import { afterAll, beforeAll, describe, expect, inject, test } from 'vitest';
import type { Page } from 'playwright-core';
import { startCentre, type RunningCentre } from '../centre';
import { openPreview, type Preview } from './browser';
import { openReady, switchLanguage } from './helpers';

const url = inject('previewUrl');
let preview: Preview;
let centre: RunningCentre;

beforeAll(async () => {
  [preview, centre] = await Promise.all([openPreview(), startCentre()]);
});
afterAll(async () => {
  await Promise.all([preview?.close(), centre?.stop()]);
});

async function settingsPage(): Promise<Page> {
  const page = await preview.newPage();
  await page.goto(`${url}?nosplash`);
  await page.evaluate(() => localStorage.clear());
  await openReady(page, url);
  await switchLanguage(page, 'EN');
  await page.getByRole('button', { name: 'Settings', exact: true }).click();
  await page.getByRole('heading', { name: 'Your centre' }).waitFor();
  return page;
}

const sidebarCard = (page: Page) => page.locator('.sidebar .centre-card');

describe('your centre', () => {
  test('a connection link connects; the sidebar names the centre and the candidate; disconnecting asks first', async () => {
    const page = await settingsPage();
    const candidate = centre.candidates[0]!;
    await page.getByLabel('Connection link or centre address').fill(candidate.link);
    await expect
      .poll(() => page.getByText('the address and the access code are in it').count())
      .toBe(1);
    await page.getByRole('button', { name: 'Connect', exact: true }).click();

    await sidebarCard(page).waitFor();
    const link = new URL(candidate.link.replace('kestrelon-ielts://', 'https://'));
    expect(await sidebarCard(page).innerText()).toContain(link.searchParams.get('centre'));
    expect(await sidebarCard(page).innerText()).toContain(candidate.name);
    expect(await page.locator('.settings').innerText()).toContain(centre.base);
    const stored = await page.evaluate(() => JSON.stringify({ ...localStorage }));
    expect(stored.includes(candidate.token)).toBe(false);
    expect(stored).toContain(centre.base);

    await page.getByRole('button', { name: 'Disconnect' }).click();
    const dialog = page.getByRole('dialog', { name: 'Disconnect from your centre?' });
    await dialog.getByRole('button', { name: 'Stay connected' }).click();
    expect(await sidebarCard(page).count()).toBe(1);
    await page.getByRole('button', { name: 'Disconnect' }).click();
    await dialog.getByRole('button', { name: 'Disconnect' }).click();
    await expect.poll(() => sidebarCard(page).count()).toBe(0);
    // The address stays to connect again with a new code.
    expect(await page.getByLabel('Connection link or centre address').inputValue()).toBe(
      centre.base,
    );
    await page.close();
  });

  test('a wrong access code is refused with the centre’s reason and nothing is kept', async () => {
    const page = await settingsPage();
    await page.getByLabel('Connection link or centre address').fill(centre.base);
    await page.getByLabel('Access code').fill('not-a-real-code');
    await page.getByRole('button', { name: 'Connect', exact: true }).click();
    const alert = page.getByRole('alert');
    await alert.waitFor();
    expect(await alert.innerText()).toContain('didn’t accept this access code');
    expect(await sidebarCard(page).count()).toBe(0);
    expect(await page.evaluate(() => localStorage.getItem('ielts.centre.v1'))).toBeNull();
    await page.close();
  });

  test.each([
    ['http://centre.example.uz/', 'code', 'That address isn’t secure (https is required).'],
    ['https://centre.example.uz/', '', 'Enter the access code your centre gave you.'],
    ['kestrelon-ielts://connect?code=abc', '', 'Enter your centre’s address.'],
  ])('%s with code “%s” is refused before any request: %s', async (address, code, text) => {
    const page = await settingsPage();
    await page.getByLabel('Connection link or centre address').fill(address);
    if (!address.startsWith('kestrelon')) await page.getByLabel('Access code').fill(code);
    await page.getByRole('button', { name: 'Connect', exact: true }).click();
    expect(await page.getByRole('alert').innerText()).toBe(text);
    await page.close();
  });

  test('a centre whose connection drops gives the connection message', async () => {
    const page = await settingsPage();
    await centre.admin('POST', '/admin/faults', {
      kind: 'drop',
      path_prefix: '/public/apps/ielts/attempts/',
      count: 10,
    });
    try {
      await page.getByLabel('Connection link or centre address').fill(centre.base);
      await page.getByLabel('Access code').fill(centre.candidates[0]!.token);
      await page.getByRole('button', { name: 'Connect', exact: true }).click();
      expect(await page.getByRole('alert').innerText()).toContain('Can’t reach your centre');
      expect(await sidebarCard(page).count()).toBe(0);
      await page.close();
    } finally {
      await centre.admin('DELETE', '/admin/faults');
    }
  });
});
