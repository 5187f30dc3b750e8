// Typing in the real window with a library of 1,000 attempts (about 14 MB as a file): a gap field
// of Reading and the Writing editor of a practice attempt, whose work the library keeps, so every
// keystroke replaces a record and every pause in typing writes the whole library through the
// host. This web view has no long-task API, so the page measures two things itself:
//   - the gaps between animation frames while the keys arrive (a frame held up by a task shows
//     as a gap; at 60 frames a second an undisturbed gap is 16.7 ms), and
//   - the time from each key event to the end of the next frame drawn after it.
// Keys are typed in words (60 ms apart) with a pause of 700 ms after each, long enough for the
// library's save (450 ms after the last change) to run while the frames are watched.
// Prints, per field: median, p95 and longest of both, the frames that came later than 33 ms
// (one missed frame), and the saves the host received.
// Run (after npm run build in ui/ and the host build), in ui/:
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- \
//     npx vitest bench --run -c vitest.app.config.ts e2e/app/typing
import { mkdtempSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, bench, describe } from 'vitest';
import { buildLibrary } from '../../ui/bench/bigLibrary';
import { putPractice } from '../../ui/library/document';
import { practice } from '../../ui/library/fixtures';
import { serialiseLibrary } from '../../ui/library/serialise';
import { AppSession, sleep } from './webdriver';

const WORDS = 'the northern entrance of the old market hall was rebuilt after the flood'.split(' ');
const ONE_FRAME_MS = 1000 / 60;

interface Figures {
  gaps: number[];
  keyToFrame: number[];
  saves: number;
}
const collected: [string, Figures][] = [];

function stats(values: number[]): string {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (q: number) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? 0;
  return `median ${at(0.5).toFixed(1)} ms, p95 ${at(0.95).toFixed(1)} ms, longest ${at(1).toFixed(1)} ms`;
}

afterAll(() => {
  for (const [label, figures] of collected) {
    const late = figures.gaps.filter((gap) => gap > 2 * ONE_FRAME_MS);
    console.log(
      `${label}: ${figures.keyToFrame.length} keys, ${figures.saves} saves of the library\n` +
        `  key event to the end of the next frame: ${stats(figures.keyToFrame)}\n` +
        `  gaps between frames (${figures.gaps.length}): ${stats(figures.gaps)}; ` +
        `later than 33 ms: ${late.length}` +
        (late.length ? ` (${late.map((gap) => gap.toFixed(0)).join(', ')} ms)` : '') +
        `; longest stall beyond one frame: ${Math.max(0, Math.max(...figures.gaps) - ONE_FRAME_MS).toFixed(1)} ms ` +
        `(÷ the 16 ms budget = ${(Math.max(0, Math.max(...figures.gaps) - ONE_FRAME_MS) / 16).toFixed(2)})`,
    );
  }
});

function libraryFile(section: 'reading' | 'writing'): string {
  const now = Date.now();
  const target = practice({
    id: '9f0c2b4e-5d6a-4b7c-8e9f-0a1b2c3d4e5f',
    sections: [section],
    conditions: 'exam',
    candidate: '',
    createdAt: now,
    updatedAt: now,
    feedbackLanguage: 'en',
  });
  return serialiseLibrary(putPractice(buildLibrary().library, target, now));
}

async function typeWith(section: 'reading' | 'writing'): Promise<Figures> {
  const dataDir = mkdtempSync(join(tmpdir(), 'kestrelon-typing-'));
  const file = join(dataDir, 'ielts-library.json');
  writeFileSync(file, libraryFile(section));
  console.log(`library file: ${(statSync(file).size / 1_000_000).toFixed(1)} MB`);
  const app = await AppSession.start({ dataDir });
  try {
    await app.waitFor<boolean>(
      `return !document.getElementById('splash') &&
         performance.getEntriesByName('ielts:interactive').length > 0 &&
         !!document.querySelector('.home-resume button');`,
      30_000,
    );
    await app.run(`document.querySelector('.home-resume button').click();`);
    await app.waitFor<boolean>(`return !!document.querySelector('.sitting-start');`);
    await app.run(`document.querySelector('.sitting-start').click();`);
    const field =
      section === 'reading'
        ? `document.querySelector('.exam input[data-question="1"], .exam [data-question="1"] input')`
        : `document.querySelector('.exam textarea')`;
    await app.waitFor<boolean>(`const f = ${field}; return !!f && !f.disabled;`);
    // Let the opening settle (the first save of the started attempt included).
    await sleep(1500);
    await app.run(
      `const field = ${field};
       field.focus();
       const figures = { gaps: [], keyToFrame: [] };
       window.__typing = figures;
       let last = 0;
       const frame = (now) => {
         if (last) figures.gaps.push(now - last);
         last = now;
         if (!window.__typingDone) requestAnimationFrame(frame);
       };
       requestAnimationFrame(frame);
       document.addEventListener('keydown', (event) => {
         const start = performance.now();
         requestAnimationFrame(() => {
           // A message posted from the frame's callback arrives once the frame has been drawn.
           const channel = new MessageChannel();
           channel.port1.onmessage = () => figures.keyToFrame.push(performance.now() - start);
           channel.port2.postMessage(null);
         });
       }, true);
`,
    );
    // The saves are counted at the file: each one replaces it.
    let saves = 0;
    let written = statSync(file).mtimeMs;
    const watch = setInterval(() => {
      const now = statSync(file).mtimeMs;
      if (now !== written) saves += 1;
      written = now;
    }, 50);
    for (let round = 0; round < 2; round += 1) {
      for (const word of WORDS) {
        for (const key of `${word} `) {
          await app.keys(key);
          await sleep(60);
        }
        await sleep(700);
      }
    }
    await app.run(`window.__typingDone = true;`);
    await sleep(200);
    clearInterval(watch);
    return { ...(await app.run<Figures>(`return window.__typing;`)), saves };
  } finally {
    await app.close();
    rmSync(dataDir, { recursive: true, force: true });
  }
}

describe('typing with a 1,000-attempt library in the real window', () => {
  for (const [label, section] of [
    ['Reading gap field', 'reading'],
    ['Writing editor', 'writing'],
  ] as const) {
    bench(
      label,
      async () => {
        collected.push([label, await typeWith(section)]);
      },
      { iterations: 1, warmupIterations: 0, time: 0, warmupTime: 0 },
    );
  }
});
