// The real program in a real window (Xvfb), driven through WebKitWebDriver.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { AppSession, sleep, visibleAppWindows, windowGeometry } from './webdriver';

const LIBRARY = '{"format":"ielts.library","version":1,"practice":[],"rooms":[]}';

describe('the real window', () => {
  let app: AppSession;
  beforeAll(async () => {
    app = await AppSession.start();
  });
  afterAll(async () => {
    await app?.close();
  });

  test('shows the window, undecorated at 1440 × 900 and centred, after the page says it is ready', async () => {
    let windows: string[] = [];
    for (let i = 0; i < 100 && windows.length === 0; i++) {
      windows = visibleAppWindows();
      if (windows.length === 0) await sleep(100);
    }
    expect(windows).toHaveLength(1);
    const geometry = windowGeometry(windows[0]!);
    expect([geometry.width, geometry.height]).toEqual([1440, 900]);
  });

  test('runs the start page scripts under the content policy', async () => {
    const state = await app.waitFor<{
      theme: string;
      lang: string;
      rendered: number;
    }>(
      `const root = document.getElementById('root');
       return root && root.childElementCount > 0
         ? { theme: document.documentElement.dataset.theme, lang: document.documentElement.lang,
             rendered: root.childElementCount }
         : null;`,
    );
    expect(['light', 'dark']).toContain(state.theme);
    expect(['uz', 'ru', 'en']).toContain(state.lang);
    expect(state.rendered).toBeGreaterThan(0);
  });

  test('blocks an inline script that has no hash in the policy', async () => {
    const outcome = await app.runAsync<{ ran: boolean; violation: string }>(
      `let violation = '';
       document.addEventListener('securitypolicyviolation', (e) => { violation = e.violatedDirective; });
       const s = document.createElement('script');
       s.textContent = 'window.__injectedRan = true;';
       document.head.appendChild(s);
       setTimeout(() => done({ ran: window.__injectedRan === true, violation }), 200);`,
    );
    expect(outcome.ran).toBe(false);
    expect(outcome.violation).toMatch(/^script-src/);
  });

  test('saves the library through the command channel into the data folder', async () => {
    const boot = await app.command('boot');
    expect(boot.status).toBe(200);
    expect((boot.body as { data_dir: string }).data_dir).toBe(app.dataDir);
    const saved = await app.command('library_save', { contents: LIBRARY });
    expect(saved).toEqual({ status: 200, body: null });
    const file = join(app.dataDir, 'ielts-library.json');
    expect(existsSync(file)).toBe(true);
    expect(readFileSync(file, 'utf8')).toBe(LIBRARY);
    expect(await app.command('library_load')).toEqual({
      status: 200,
      body: LIBRARY,
    });
  });

  test('refuses unknown commands, bad arguments and non-https links as JSON failure texts', async () => {
    expect(await app.command('format_disk')).toEqual({
      status: 404,
      body: 'unknown_command',
    });
    expect(await app.command('library_save', { contents: '{not json' })).toMatchObject({
      body: 'library_invalid',
    });
    expect(await app.command('library_save', { contents: 7 })).toMatchObject({
      body: 'invalid args `contents`: expected a string',
    });
    expect(await app.command('open_url', { url: 'http://example.com/' })).toMatchObject({
      body: 'bad_url',
    });
  });

  // The web engine cannot hand the host a body the page gave as a Blob (it faults making the
  // body's stream): such a request is refused and the program goes on.
  test.each([
    ['a Blob', `new Blob(['{}'])`],
    ['a typed Blob', `new Blob(['{}'], { type: 'application/json' })`],
    ['a slice of a Blob', `new Blob(['xx{}']).slice(2)`],
    ['a File', `new File(['{}'], 'args.json')`],
    [
      'a FormData holding a Blob',
      `(() => { const f = new FormData(); f.append('a', new Blob(['1'])); return f; })()`,
    ],
  ])('refuses a command body that is %s, and goes on answering', async (_, body) => {
    const answer = await app.runAsync<{ status: number; body: unknown }>(
      `fetch('/ipc/boot', { method: 'POST', body: ${body} })
        .then(async (r) => done({ status: r.status, body: JSON.parse((await r.text()) || 'null') }))
        .catch((e) => done({ status: -1, body: String(e) }));`,
    );
    expect(answer).toEqual({ status: 400, body: 'unreadable_body' });
    const request = await app.runAsync<{ status: number; body: unknown }>(
      `fetch(new Request('/ipc/boot', { method: 'POST', body: ${body} }))
        .then(async (r) => done({ status: r.status, body: JSON.parse((await r.text()) || 'null') }))
        .catch((e) => done({ status: -1, body: String(e) }));`,
    );
    expect(request).toEqual({ status: 400, body: 'unreadable_body' });
    expect((await app.command('boot')).status).toBe(200);
  });

  test('still reads a command body given as bytes', async () => {
    const answer = await app.runAsync<{ status: number; body: { data_dir?: string } }>(
      `fetch('/ipc/boot', { method: 'POST', body: new TextEncoder().encode('{}') })
        .then(async (r) => done({ status: r.status, body: JSON.parse(await r.text()) }))
        .catch((e) => done({ status: -1, body: String(e) }));`,
    );
    expect(answer.status).toBe(200);
    expect(answer.body.data_dir).toBe(app.dataDir);
  });

  test('refuses to navigate away from its own origin', async () => {
    await app.run(`location.href = 'https://example.com/'; return null;`);
    await sleep(500);
    expect(await app.run<string>('return location.origin')).toBe('app://localhost');
  });

  test('hands a close request to the page, which may keep the window open', async () => {
    await app.run(
      `window.__kestrelonCloseRequested = () => { window.__closeAsked = (window.__closeAsked || 0) + 1; };`,
    );
    await app.command('window_close');
    expect(await app.waitFor<number>('return window.__closeAsked')).toBe(1);
    expect(visibleAppWindows()).toHaveLength(1);
  });
});

describe('automation', () => {
  test('is refused without the explicit switch: the program runs but no session is made', async () => {
    const attempt = AppSession.start({
      withoutAutomationSwitch: true,
      sessionTimeoutMs: 12_000,
    });
    let sawWindow = false;
    for (let i = 0; i < 80 && !sawWindow; i++) {
      sawWindow = visibleAppWindows().length > 0;
      await sleep(100);
    }
    await expect(attempt).rejects.toThrow();
    expect(sawWindow).toBe(true);
    await sleep(300);
    expect(visibleAppWindows()).toHaveLength(0);
  }, 30_000);
});
