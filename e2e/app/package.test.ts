// The Debian package as a user's system meets it: built by tools/package.sh (or the one named by
// KESTRELON_DEB, which is then not rebuilt), read back with dpkg-deb, accepted by apt, and
// extracted into a throw-away root whose program passes its self-test against the reference
// centre and opens a window of the class its desktop entry names.
import { execFileSync, spawn, spawnSync, type ChildProcess } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { sleep } from './webdriver';

const ROOT = resolve(import.meta.dirname, '../..');
const APP_ID = 'com.kestrelon.ielts';
const NAME = 'kestrelon-ielts';
const ICON_SIZES = [16, 24, 32, 48, 64, 128, 256, 512];
const BUILD_LIMIT_MS = 300_000;

const version = /^project\([^)]*VERSION ([0-9.]+)/m.exec(
  readFileSync(join(ROOT, 'host/CMakeLists.txt'), 'utf8'),
)?.[1];
const arch = execFileSync('dpkg', ['--print-architecture'], { encoding: 'utf8' }).trim();

let deb: string;
let scratch: string;
let root: string;
let centre: RunningCentre | undefined;

function run(command: string, args: string[], input = '') {
  const done = spawnSync(command, args, { encoding: 'utf8', input, timeout: 60_000 });
  return { status: done.status, out: done.stdout, err: done.stderr };
}

beforeAll(() => {
  const given = process.env.KESTRELON_DEB;
  if (given) {
    deb = resolve(given);
  } else {
    const built = spawnSync('bash', [join(ROOT, 'tools/package.sh'), '--no-setup'], {
      cwd: ROOT,
      encoding: 'utf8',
      timeout: BUILD_LIMIT_MS,
    });
    if (built.status !== 0)
      throw new Error(`tools/package.sh failed:\n${built.stdout}\n${built.stderr}`);
    deb = built.stdout.trim().split('\n').at(-1)!;
  }
  if (!existsSync(deb)) throw new Error(`no package at ${deb}`);
  scratch = mkdtempSync(join(tmpdir(), 'kestrelon-package-'));
  root = join(scratch, 'root');
  execFileSync('dpkg-deb', ['-x', deb, root]);
}, BUILD_LIMIT_MS);

afterAll(async () => {
  await centre?.stop();
  if (scratch) rmSync(scratch, { recursive: true, force: true });
});

/** A desktop entry's keys of its [Desktop Entry] group. */
function desktopEntry(text: string): Map<string, string> {
  const keys = new Map<string, string>();
  let inGroup = false;
  for (const line of text.split('\n')) {
    if (line.startsWith('[')) inGroup = line.trim() === '[Desktop Entry]';
    else if (inGroup && line.includes('=')) {
      const at = line.indexOf('=');
      keys.set(line.slice(0, at).trim(), line.slice(at + 1).trim());
    }
  }
  return keys;
}

const installed = (path: string) => join(root, path);
const desktopPath = `usr/share/applications/${APP_ID}.desktop`;
const metainfoPath = `usr/share/metainfo/${APP_ID}.metainfo.xml`;

describe('the package file', () => {
  test('is named by its version and architecture, which its control fields carry', () => {
    expect(version).toMatch(/^\d+\.\d+\.\d+$/);
    expect(deb.endsWith(`/${NAME}_${version}_${arch}.deb`)).toBe(true);
    const info = run('dpkg-deb', ['--info', deb]);
    expect(info.status).toBe(0);
    expect(info.out).toMatch(new RegExp(`^ Package: ${NAME}$`, 'm'));
    expect(info.out).toMatch(new RegExp(`^ Version: ${version!.replaceAll('.', '\\.')}$`, 'm'));
    expect(info.out).toMatch(new RegExp(`^ Architecture: ${arch}$`, 'm'));
    expect(info.out).toMatch(/^ Description: \S/m);
    expect(info.out).toMatch(/^ Maintainer: .+ <[^>]+@[^>]+>$/m);
  });

  test('depends on the libraries the program links and the GStreamer plugins it loads', () => {
    const field = (name: string) =>
      run('dpkg-deb', ['--field', deb, name])
        .out.replace(/\n/g, ' ')
        .split(',')
        .map((entry) => entry.trim().split(/[\s(]/)[0]!)
        .filter(Boolean);
    const depends = field('Depends');
    for (const needed of [
      'libc6',
      'libgtk-3-0',
      'libwebkit2gtk-4.1-0',
      'libsecret-1-0',
      'libcurl4',
      'libssl3',
      'libsimdjson14',
      'libbrotli1',
      // oggdemux and opusdec for the recordings, the automatic audio output
      'gstreamer1.0-plugins-base',
      'gstreamer1.0-plugins-good',
    ])
      expect(depends).toContain(needed);
    expect(new Set(depends).size).toBe(depends.length);
    expect(field('Recommends')).toEqual(['gnome-keyring']);
  });

  test('lists exactly the installed files, owned by root, with their modes', () => {
    const listing = run('dpkg-deb', ['--contents', deb]);
    expect(listing.status).toBe(0);
    const files = new Map<string, { mode: string; owner: string }>();
    for (const line of listing.out.split('\n').filter(Boolean)) {
      const [mode, owner, , , , path] = line.split(/\s+/);
      expect(owner).toBe('root/root');
      if (!mode!.startsWith('d'))
        files.set(path!.replace(/^\.\//, ''), { mode: mode!, owner: owner! });
      else expect(mode).toBe('drwxr-xr-x');
    }
    const expected = [
      `usr/bin/${NAME}`,
      desktopPath,
      metainfoPath,
      `usr/share/man/man1/${NAME}.1.gz`,
      `usr/share/doc/${NAME}/copyright`,
      ...ICON_SIZES.map((s) => `usr/share/icons/hicolor/${s}x${s}/apps/${APP_ID}.png`),
      `usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`,
    ];
    expect([...files.keys()].sort()).toEqual(expected.sort());
    for (const [path, { mode }] of files)
      expect(mode, path).toBe(path === `usr/bin/${NAME}` ? '-rwxr-xr-x' : '-rw-r--r--');
  });

  test('is accepted by apt on this system, its dependencies all known', () => {
    const simulated = run('apt-get', ['install', '--simulate', '-q', deb]);
    expect(/^E:/m.test(simulated.err)).toBe(false);
    expect(simulated.out).toMatch(
      new RegExp(`^Inst ${NAME} \\(${version!.replaceAll('.', '\\.')} `, 'm'),
    );
    expect(simulated.status).toBe(0);
  });
});

describe('the installed files', () => {
  test('the desktop entry validates and starts the packaged program with its icon', () => {
    const validated = run('desktop-file-validate', [installed(desktopPath)]);
    expect(validated.out + validated.err).toBe('');
    expect(validated.status).toBe(0);
    const entry = desktopEntry(readFileSync(installed(desktopPath), 'utf8'));
    expect(entry.get('Type')).toBe('Application');
    expect(entry.get('Terminal')).toBe('false');
    expect(entry.get('Categories')?.split(';')).toContain('Education');
    expect(entry.get('Exec')?.split(' ')[0]).toBe(NAME);
    expect(existsSync(installed(`usr/bin/${NAME}`))).toBe(true);
    expect(entry.get('Icon')).toBe(APP_ID);
  });

  test('the metainfo validates and describes this release of this desktop entry', () => {
    const validated = run('appstreamcli', [
      'validate',
      '--no-net',
      '--pedantic',
      installed(metainfoPath),
    ]);
    expect(/^[EW]:/m.test(validated.out + validated.err)).toBe(false);
    expect(validated.status).toBe(0);
    const xml = readFileSync(installed(metainfoPath), 'utf8');
    expect(/<id>([^<]+)<\/id>/.exec(xml)?.[1]).toBe(APP_ID);
    const launchable = /<launchable type="desktop-id">([^<]+)<\/launchable>/.exec(xml)?.[1];
    expect(launchable).toBe(`${APP_ID}.desktop`);
    expect(existsSync(installed(`usr/share/applications/${launchable}`))).toBe(true);
    expect(/<binary>([^<]+)<\/binary>/.exec(xml)?.[1]).toBe(NAME);
    // Releases run newest first: the first is the packaged version.
    expect(/<release version="([^"]+)"/.exec(xml)?.[1]).toBe(version);
  });

  test('the icon is there at every standard size, each PNG as large as its folder says', () => {
    for (const size of ICON_SIZES) {
      const png = readFileSync(
        installed(`usr/share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png`),
      );
      expect(png.subarray(1, 4).toString('latin1')).toBe('PNG');
      // IHDR: width and height follow the signature and the chunk's length and type.
      expect([png.readUInt32BE(16), png.readUInt32BE(20)], `${size} px`).toEqual([size, size]);
    }
    const svg = readFileSync(
      installed(`usr/share/icons/hicolor/scalable/apps/${APP_ID}.svg`),
      'utf8',
    );
    expect(svg).toMatch(/<svg[\s>]/);
  });

  test('the manual page renders cleanly, for this version, with every switch of the program', () => {
    const page = installed(`usr/share/man/man1/${NAME}.1.gz`);
    const shown = spawnSync('man', ['--warnings', '-l', page], {
      encoding: 'utf8',
      env: { ...process.env, MANWIDTH: '100' },
      timeout: 60_000,
    });
    expect(shown.stderr).toBe('');
    expect(shown.status).toBe(0);
    const text = shown.stdout;
    expect(text).toContain(`Kestrelon IELTS ${version}`);
    // The switches the program reads are the ones its command line parser compares against.
    const parser = readFileSync(join(ROOT, 'host/src/lib/command_line.cpp'), 'utf8');
    const switches = [...parser.matchAll(/"(--[a-z][a-z-]*)"/g)].map((m) => m[1]!);
    expect(new Set(switches)).toEqual(
      new Set(['--selftest', '--help', '--version', '--automation']),
    );
    for (const name of new Set(switches)) expect(text).toContain(name);
  });

  test('the copyright file is in the machine-readable format', () => {
    const text = readFileSync(installed(`usr/share/doc/${NAME}/copyright`), 'utf8');
    expect(text).toMatch(
      /^Format: https:\/\/www\.debian\.org\/doc\/packaging-manuals\/copyright-format\/1\.0\/$/m,
    );
    expect(text).toMatch(/^Files: \*$/m);
    expect(text).toMatch(/^License: \S+/m);
  });
});

describe('the extracted program', () => {
  const program = () => installed(`usr/bin/${NAME}`);

  function selftest(args: string[], extra: { env?: Record<string, string>; input?: string } = {}) {
    const done = spawnSync(program(), ['--selftest', ...args], {
      env: { ...process.env, XDG_DATA_HOME: join(scratch, 'xdg-data'), ...extra.env },
      input: extra.input ?? '',
      encoding: 'utf8',
      timeout: 60_000,
    });
    return { status: done.status, out: done.stdout };
  }

  test('passes its self-test against the reference centre, the token from stdin or the environment', async () => {
    centre = await startCentre();
    const token = centre.candidates[0]!.token;
    const fromStdin = selftest([centre.base, '-', 'KL-4827'], { input: `${token}\n` });
    expect(fromStdin.out).toMatch(/^ok +centre reachable: 200$/m);
    expect(fromStdin.out).toMatch(/^ok +room lookup: 200$/m);
    expect(fromStdin.out).toContain('selftest passed');
    expect(fromStdin.status).toBe(0);
    const fromEnv = selftest([centre.base, '', 'KL-4827'], {
      env: { KESTRELON_IELTS_TOKEN: token },
    });
    expect(fromEnv.out).toContain('selftest passed');
    expect(fromEnv.status).toBe(0);
    expect(fromStdin.out.includes(token) || fromEnv.out.includes(token)).toBe(false);
  });

  test('fails its self-test with a code the centre does not know', async () => {
    centre ??= await startCentre();
    const refused = selftest([centre.base, '-'], { input: 'not-a-code\n' });
    expect(refused.out).toContain('selftest FAILED');
    expect(refused.status).toBe(1);
  });

  test("opens a window whose class is the desktop entry's StartupWMClass", async () => {
    const entry = desktopEntry(readFileSync(installed(desktopPath), 'utf8'));
    const home = join(scratch, 'window');
    const child: ChildProcess = spawn(program(), [], {
      env: {
        ...process.env,
        KESTRELON_IELTS_DIR: join(home, 'data'),
        XDG_DATA_HOME: join(home, 'xdg-data'),
        XDG_CACHE_HOME: join(home, 'xdg-cache'),
      },
      stdio: 'ignore',
    });
    const exited = new Promise((done) => child.once('exit', done));
    try {
      let window: string | undefined;
      while (window === undefined && child.exitCode === null) {
        const found = run('xdotool', ['search', '--onlyvisible', '--pid', String(child.pid)]);
        window = found.out.split('\n').find(Boolean);
        if (window === undefined) await sleep(100);
      }
      expect(window, 'the program ended before it showed a window').toBeDefined();
      const wmClass = run('xprop', ['-id', window!, 'WM_CLASS']).out;
      // WM_CLASS(STRING) = "instance", "class"
      const [instance] = [...wmClass.matchAll(/"([^"]*)"/g)].map((m) => m[1]);
      expect(instance).toBe(entry.get('StartupWMClass'));
    } finally {
      child.kill('SIGTERM');
      await exited;
    }
  });
});
