// The program beside the web engine's floor (build/bench/bench_floor_window: one window, one web
// view, a one-line page), started alternately under Xvfb. For each start: the time from exec to
// a visible window of that process (the same criterion for both: xdotool finds a viewable
// window carrying its pid), and the RSS and PSS of the whole process tree 5 s after exec, also
// split by process kind. Prints medians (min, max) and the program ÷ floor ratios, then where
// the web processes' memory sits (smaps_rollup fields and the largest mappings).
//   xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- node host/bench/floor.mjs [runs]
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
const binaries = {
  floor: process.env.KESTRELON_FLOOR_BINARY ?? join(root, 'build', 'bench', 'bench_floor_window'),
  app: process.env.KESTRELON_BINARY ?? join(root, 'build', 'kestrelon-ielts'),
};
const runs = Number(process.argv[2] ?? 10);
const sampleAt = 5000; // ms after exec
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const safeList = (p) => { try { return readdirSync(p); } catch { return []; } };
const safeRead = (p) => { try { return readFileSync(p, 'utf8'); } catch { return ''; } };

function descendants(pid) {
  const out = [];
  for (const task of safeList(`/proc/${pid}/task`)) {
    for (const child of safeRead(`/proc/${pid}/task/${task}/children`).split(/\s+/).filter(Boolean))
      out.push(Number(child), ...descendants(Number(child)));
  }
  return out;
}

function kindOf(pid, rootPid) {
  if (pid === rootPid) return 'ui';
  const exe = basename(safeRead(`/proc/${pid}/cmdline`).split('\0')[0] ?? '');
  if (exe === 'WebKitWebProcess') return 'web';
  if (exe === 'WebKitNetworkProcess') return 'network';
  return exe || 'gone';
}

// smaps_rollup fields in MiB.
function rollup(pid) {
  const fields = {};
  for (const [, name, kb] of safeRead(`/proc/${pid}/smaps_rollup`).matchAll(/^(\w+):\s+(\d+) kB/gm))
    fields[name] = Number(kb) / 1024;
  return fields;
}

// Pss of one process grouped by mapping: the file's name, or [heap], [anon], [stack] ...
function mappings(pid) {
  const groups = new Map();
  let name = '';
  for (const line of safeRead(`/proc/${pid}/smaps`).split('\n')) {
    const head = /^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$/.exec(line);
    if (head) { name = head[1] ? basename(head[1]) : '[anon]'; continue; }
    const pss = /^Pss:\s+(\d+) kB/.exec(line);
    if (pss) groups.set(name, (groups.get(name) ?? 0) + Number(pss[1]) / 1024);
  }
  return [...groups].sort((a, b) => b[1] - a[1]);
}

function visibleWindow(pid) {
  try {
    return execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { stdio: ['ignore', 'pipe', 'ignore'] })
      .toString().trim() !== '';
  } catch { return false; }
}

async function once(which, keepMaps) {
  const scratch = mkdtempSync(join(tmpdir(), `kestrelon-floor-${which}-`));
  const env = {
    ...process.env,
    KESTRELON_IELTS_TRACE: '1',
    KESTRELON_IELTS_DIR: join(scratch, 'data'),
    XDG_DATA_HOME: join(scratch, 'xdg'),
    XDG_CACHE_HOME: join(scratch, 'cache'),
    XDG_CONFIG_HOME: join(scratch, 'config'),
  };
  const started = performance.now();
  const child = spawn(binaries[which], [], { env, stdio: ['ignore', 'pipe', 'pipe'] });
  // Each side's own ready line (the fixture's floor_ready, the program's app_ready) only says
  // when to start looking; the figure is the first poll that finds a viewable window.
  let signalled = false;
  const watch = (stream) => {
    let text = '';
    stream.on('data', (chunk) => {
      text += chunk;
      if (/floor_ready|kestrelon: app_ready/.test(text)) signalled = true;
    });
  };
  watch(child.stdout);
  watch(child.stderr);
  let visible = NaN;
  while (performance.now() - started < 15000) {
    const now = performance.now() - started;
    if (signalled || now > 1000) {
      if (visibleWindow(child.pid)) { visible = performance.now() - started; break; }
      await sleep(signalled ? 5 : 25);
    } else {
      await sleep(5);
    }
  }
  const wait = sampleAt - (performance.now() - started);
  if (wait > 0) await sleep(wait);
  const pids = [child.pid, ...descendants(child.pid)];
  const byKind = {};
  let rss = 0;
  let pss = 0;
  const rollups = {};
  const maps = {};
  for (const pid of pids) {
    const fields = rollup(pid);
    const kind = kindOf(pid, child.pid);
    byKind[kind] = (byKind[kind] ?? 0) + (fields.Pss ?? 0);
    rss += fields.Rss ?? 0;
    pss += fields.Pss ?? 0;
    if (kind === 'web' || kind === 'ui') {
      rollups[kind] = fields;
      if (keepMaps) maps[kind] = mappings(pid);
    }
  }
  child.kill('SIGTERM');
  await new Promise((done) => (child.exitCode !== null ? done() : child.once('exit', done)));
  // The web and network processes leave once the UI process has gone; let them before the next start.
  for (let i = 0; i < 100 && pids.some((pid) => safeRead(`/proc/${pid}/stat`) !== ''); i++) await sleep(20);
  rmSync(scratch, { recursive: true, force: true });
  return { visible, rss, pss, byKind, rollups, maps, processes: pids.length };
}

const median = (xs) => {
  const s = xs.filter((x) => !Number.isNaN(x)).sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const spread = (xs, digits = 0) =>
  `${median(xs).toFixed(digits)} (${Math.min(...xs).toFixed(digits)}–${Math.max(...xs).toFixed(digits)})`;

await once('floor', false); // warm the file cache for both
await once('app', false);
const results = { floor: [], app: [] };
for (let i = 0; i < runs; i++) {
  // Alternate which goes first in each pair, so neither always follows the other.
  const order = i % 2 ? ['app', 'floor'] : ['floor', 'app'];
  for (const which of order) {
    const r = await once(which, i === runs - 1);
    results[which].push(r);
    console.log(`run ${i + 1} ${which.padEnd(5)} visible ${r.visible.toFixed(0).padStart(5)} ms  RSS ${r.rss.toFixed(0).padStart(4)} MiB  PSS ${r.pss.toFixed(0).padStart(4)} MiB  (${r.processes} processes)`);
  }
}

const col = (label, f, digits = 0) => {
  const floor = results.floor.map(f);
  const app = results.app.map(f);
  const ratio = median(app) / median(floor);
  console.log(`${label.padEnd(28)} ${spread(floor, digits).padStart(20)} ${spread(app, digits).padStart(20)} ${(Number.isFinite(ratio) ? ratio.toFixed(2) : '–').padStart(8)}`);
};
console.log(`\nmedians (min–max) of ${runs} alternated runs; memory ${sampleAt / 1000} s after exec, MiB`);
console.log(`${''.padEnd(28)} ${'floor'.padStart(20)} ${'program'.padStart(20)} ${'÷'.padStart(8)}`);
col('exec to visible window, ms', (r) => r.visible);
col('RSS, whole tree', (r) => r.rss);
col('PSS, whole tree', (r) => r.pss);
const kinds = [...new Set([...results.floor, ...results.app].flatMap((r) => Object.keys(r.byKind)))];
for (const kind of kinds) col(`  PSS ${kind}`, (r) => r.byKind[kind] ?? 0);

console.log('\nsmaps_rollup of the UI and web processes (medians, MiB)');
const fields = ['Rss', 'Pss', 'Pss_Anon', 'Pss_File', 'Pss_Shmem', 'Private_Dirty', 'Private_Clean', 'Shared_Clean', 'Anonymous'];
for (const kind of ['ui', 'web']) {
  for (const field of fields) col(`  ${kind} ${field}`, (r) => r.rollups[kind]?.[field] ?? 0);
}

console.log('\nlargest mappings by PSS in the last run (MiB)');
for (const which of ['floor', 'app']) {
  for (const kind of ['web', 'ui']) {
    const top = (results[which].at(-1)?.maps[kind] ?? []).slice(0, 8);
    console.log(`  ${which} ${kind}: ${top.map(([n, v]) => `${n} ${v.toFixed(1)}`).join(', ')}`);
  }
}
