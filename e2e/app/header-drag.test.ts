// The exam header as a window drag area, pressed with the X server's own pointer (xdotool): a
// click on an empty spot moves nothing and leaves the pointer and the keyboard with the page, so
// the next click and typing reach the answer field; a press that moves carries the window along
// and lets go at the release. Run under Xvfb without a window manager (the program's own move);
// with KESTRELON_WM=openbox a window manager is started on the display first.
import { execFileSync, spawn, type ChildProcess } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { libraryText, practiceAttempt } from '../attempts';
import { startInEnglish } from './steps';
import { sleep, visibleAppWindows, windowGeometry, type AppSession } from './webdriver';

const ID = '6f2a8a42-1d7e-4a44-9d55-0c3b1f7e9d01';

function library(): string {
  const attempt = practiceAttempt(
    ID,
    { sections: ['reading'], candidate: 'Dilnoza' },
    Date.now() - 60_000,
  );
  return libraryText(attempt);
}

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

function rootProperty(name: string): string {
  try {
    return execFileSync('xprop', ['-root', name], { encoding: 'utf8' });
  } catch {
    return '';
  }
}

let app: AppSession;
let wm: ChildProcess | null = null;
let windowId = '';

/** Where a point of the page (CSS pixels from the view's top left) is on the screen. */
function onScreen(point: { x: number; y: number }): { x: number; y: number } {
  const at = windowGeometry(windowId);
  return { x: Math.round(at.x + point.x), y: Math.round(at.y + point.y) };
}

/** A spot of the header that holds no control: between the candidate's lines and the centre. */
function emptyHeaderSpot(): Promise<{ x: number; y: number }> {
  return app.run(
    `const header = document.querySelector('.exam-header').getBoundingClientRect();
     const who = document.querySelector('.exam-head-who').getBoundingClientRect();
     const centre = document.querySelector('.exam-head-centre').getBoundingClientRect();
     const x = (who.right + centre.left) / 2;
     const y = header.top + header.height / 2;
     const hit = document.elementFromPoint(x, y);
     if (!hit || hit.closest('button, input, a, select, textarea')) return null;
     return { x, y };`,
  );
}

function fieldCentre(): Promise<{ x: number; y: number }> {
  return app.run(
    `const r = document.querySelector('input[data-question="1"]').getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2 };`,
  );
}

const fieldValue = (): Promise<string> =>
  app.run(`return document.querySelector('input[data-question="1"]').value;`);

beforeAll(async () => {
  if (process.env.KESTRELON_WM) {
    wm = spawn(process.env.KESTRELON_WM, [], { stdio: 'ignore' });
    // The window manager announces itself on the root window once it runs.
    for (let i = 0; !/window id/.test(rootProperty('_NET_SUPPORTING_WM_CHECK')); i++) {
      if (i > 150) throw new Error(`${process.env.KESTRELON_WM} did not start`);
      await sleep(100);
    }
  }
  app = await startInEnglish(library());
  await app.waitFor<boolean>(`return !!document.querySelector('.home-resume .resume-row button');`);
  await app.click('.home-resume .resume-row button');
  await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
  await app.click('.sitting-start');
  await app.waitFor<boolean>(
    `return !!document.querySelector('.exam[data-section="reading"] input[data-question="1"]');`,
  );
  [windowId = ''] = visibleAppWindows();
  if (!windowId) throw new Error('no visible window');
});
afterAll(async () => {
  await app?.close();
  wm?.kill();
});

async function clickAt(point: { x: number; y: number }): Promise<void> {
  xdotool('mousemove', '--sync', String(point.x), String(point.y));
  xdotool('click', '1');
  await sleep(300);
}

describe('the exam header under the real pointer', () => {
  test('a click on an empty spot moves nothing; typing goes on into the field, and the next click and typing reach it', async () => {
    const before = windowGeometry(windowId);
    const field = onScreen(await fieldCentre());
    await clickAt(field);
    xdotool('type', '--delay', '40', 'st');
    await app.waitFor<boolean>(
      `return document.querySelector('input[data-question="1"]').value === 'st';`,
      5000,
    );

    const spot = await emptyHeaderSpot();
    expect(spot === null).toBe(false);
    const header = onScreen(spot!);
    await clickAt(header);
    // Moving the pointer afterwards must not carry the window along.
    xdotool('mousemove', '--sync', String(header.x + 60), String(header.y + 40));
    await sleep(300);
    expect(windowGeometry(windowId)).toEqual(before);
    // The keyboard stayed with the page and its field.
    xdotool('type', '--delay', '40', 'orm');
    await app.waitFor<boolean>(
      `return document.querySelector('input[data-question="1"]').value === 'storm';`,
      5000,
    );

    await clickAt(field);
    xdotool('key', 'End');
    xdotool('type', '--delay', '40', 's');
    await app.waitFor<boolean>(
      `return document.querySelector('input[data-question="1"]').value === 'storms';`,
      5000,
    );
    expect(await fieldValue()).toBe('storms');
    expect(windowGeometry(windowId)).toEqual(before);
  });

  test('a press that moves carries the window, lets go at the release, and the page answers after', async () => {
    const before = windowGeometry(windowId);
    const header = onScreen((await emptyHeaderSpot())!);
    xdotool('mousemove', '--sync', String(header.x), String(header.y));
    xdotool('mousedown', '1');
    // Small steps, as a hand moves; the window follows once the press has travelled.
    for (let step = 1; step <= 10; step++) {
      xdotool('mousemove', '--sync', String(header.x + step * 8), String(header.y + step * 5));
      await sleep(60);
    }
    await sleep(300);
    xdotool('mouseup', '1');
    await sleep(300);
    const moved = windowGeometry(windowId);
    expect(moved.x - before.x).toBeGreaterThan(40);
    expect(moved.y - before.y).toBeGreaterThan(20);
    // After the release the window stays put whatever the pointer does.
    xdotool('mousemove', '--sync', String(header.x + 200), String(header.y + 150));
    await sleep(300);
    expect(windowGeometry(windowId)).toEqual(moved);

    await clickAt(onScreen(await fieldCentre()));
    xdotool('key', 'ctrl+a');
    xdotool('type', '--delay', '40', 'sheep');
    await app.waitFor<boolean>(
      `return document.querySelector('input[data-question="1"]').value === 'sheep';`,
      5000,
    );
  });
});
