// Start-up and memory of the real program under Xvfb: process start to the page's app_ready
// (median of N runs), then the memory of the host and its web processes once the page has
// loaded, as proportional set size (PSS) and resident size (RSS).
//   xvfb-run -a dbus-run-session -- node host/bench/startup.mjs [runs] [ENV=VALUE ...]
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
const binary = process.env.KESTRELON_BINARY ?? join(root, 'build', 'kestrelon-ielts');
const runs = Number(process.argv[2] ?? 10);
const extraEnv = Object.fromEntries(process.argv.slice(3).map((kv) => kv.split('=')));
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

function children(pid) {
  const out = [];
  for (const task of safeList(`/proc/${pid}/task`)) {
    const text = safeRead(`/proc/${pid}/task/${task}/children`);
    for (const child of text.split(/\s+/).filter(Boolean)) out.push(Number(child), ...children(Number(child)));
  }
  return out;
}
const safeList = (p) => { try { return readdirSync(p); } catch { return []; } };
const safeRead = (p) => { try { return readFileSync(p, 'utf8'); } catch { return ''; } };

function memoryOf(pids) {
  let pss = 0;
  let rss = 0;
  for (const pid of pids) {
    const rollup = safeRead(`/proc/${pid}/smaps_rollup`);
    pss += Number(/^Pss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
    rss += Number(/^Rss:\s+(\d+)/m.exec(rollup)?.[1] ?? 0);
  }
  return { pss: pss / 1024, rss: rss / 1024 };
}

async function once() {
  const scratch = mkdtempSync(join(tmpdir(), 'kestrelon-bench-'));
  const started = performance.now();
  const child = spawn(binary, [], {
    env: {
      ...process.env,
      KESTRELON_IELTS_TRACE: '1',
      KESTRELON_IELTS_DIR: join(scratch, 'data'),
      XDG_DATA_HOME: join(scratch, 'xdg'),
      XDG_CACHE_HOME: join(scratch, 'cache'),
      ...extraEnv,
    },
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const moments = {};
  const ready = await new Promise((done) => {
    let text = '';
    child.stderr.on('data', (chunk) => {
      text += chunk;
      for (const [, name] of text.matchAll(/kestrelon: (\w+)/g)) moments[name] ??= performance.now() - started;
      if (moments.app_ready !== undefined) done(moments.app_ready);
    });
    setTimeout(() => done(NaN), 15000);
  });
  await sleep(3000); // the page settles: fonts, the splash, the first screen
  const memory = memoryOf([child.pid, ...children(child.pid)]);
  child.kill('SIGTERM');
  await new Promise((done) => child.once('exit', done));
  rmSync(scratch, { recursive: true, force: true });
  return { ready, moments, ...memory };
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};

await once(); // warm the file cache
const results = [];
for (let i = 0; i < runs; i++) results.push(await once());
const ready = results.map((r) => r.ready);
console.log(`settings: ${JSON.stringify(extraEnv)}`);
console.log(`start to app_ready: median ${median(ready).toFixed(0)} ms (min ${Math.min(...ready).toFixed(0)}, max ${Math.max(...ready).toFixed(0)}) over ${runs} runs`);
for (const name of ['context', 'display', 'window', 'first_request']) {
  const xs = results.map((r) => r.moments[name]).filter((x) => x !== undefined);
  if (xs.length) console.log(`  ${name}: median ${median(xs).toFixed(0)} ms`);
}
console.log(`memory after load: median PSS ${median(results.map((r) => r.pss)).toFixed(0)} MB, RSS ${median(results.map((r) => r.rss)).toFixed(0)} MB`);
