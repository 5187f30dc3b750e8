// Connecting the real program to the reference centre through the host's relay (plain http on
// the centre's *.localhost name), on a private session bus with a real keyring or with none: the
// access code lands in the secret store or, without one, only in the owner-only file, and a
// restart is still connected without typing the code again.
import {
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { afterAll, beforeAll, describe, expect, test } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { clickWhenFree, connectWithLink, sidebarCentre } from './steps';
import { AppSession, sleep } from './webdriver';

const SECRET_ENV = resolve(import.meta.dirname, '../../host/tests/secret_env.sh');
let centre: RunningCentre;
const homes: string[] = [];

beforeAll(async () => {
  centre = await startCentre();
});
afterAll(async () => {
  await centre?.stop();
  for (const home of homes) rmSync(home, { recursive: true, force: true });
});

/** Every file under `folder`, with its bytes. */
function filesUnder(folder: string): { path: string; bytes: Buffer }[] {
  const out: { path: string; bytes: Buffer }[] = [];
  for (const entry of readdirSync(folder, { withFileTypes: true, recursive: true })) {
    if (!entry.isFile()) continue;
    const path = join(entry.parentPath, entry.name);
    out.push({ path, bytes: readFileSync(path) });
  }
  return out;
}

function holding(folder: string, token: string): string[] {
  return filesUnder(folder)
    .filter(
      (file) => file.bytes.includes(token) || file.bytes.includes(Buffer.from(token, 'utf16le')),
    )
    .map((file) => file.path.slice(folder.length + 1));
}

async function open(home: string, scenario: 'keyring' | 'no_service'): Promise<AppSession> {
  const app = await AppSession.start({
    dataDir: join(home, 'data'),
    driverWrapper: ['env', `KESTRELON_SECRET_HOME=${home}`, 'bash', SECRET_ENV, scenario],
  });
  await app.waitFor<boolean>(
    `return performance.getEntriesByName('ielts:interactive').length > 0;`,
  );
  await app.useLanguage('en');
  return app;
}

describe('connecting the real program to a centre', { timeout: 180_000 }, () => {
  test('with a keyring: the code is kept there, in no file the app writes, and a restart is still connected', async () => {
    const home = mkdtempSync(join(tmpdir(), 'kestrelon-keyring-'));
    homes.push(home);
    const candidate = centre.candidates[0]!;
    let app = await open(home, 'keyring');
    try {
      await connectWithLink(app, candidate.link);
      const card = await sidebarCentre(app);
      expect(card).toContain('Kestrelon Demo Centre');
      expect(card).toContain(candidate.name);
      // Give the web view a moment to write its storage, then look everywhere the app writes.
      await sleep(1500);
    } finally {
      await app.close();
    }
    const keyrings = join(home, 'home/.local/share/keyrings');
    expect(filesUnder(keyrings).length).toBeGreaterThan(0);
    expect(holding(join(home, 'data'), candidate.token)).toEqual([]);
    expect(holding(join(home, 'home/.local/share/kestrelon-ielts'), candidate.token)).toEqual([]);
    expect(holding(join(home, 'home/.cache'), candidate.token)).toEqual([]);

    app = await open(home, 'keyring');
    try {
      expect(await sidebarCentre(app)).toContain('Kestrelon Demo Centre');
    } finally {
      await app.close();
    }
  });

  test('without a secret service: the code is only in the owner-only file, and a restart is still connected', async () => {
    const home = mkdtempSync(join(tmpdir(), 'kestrelon-nokeyring-'));
    homes.push(home);
    const candidate = centre.candidates[1]!;
    let app = await open(home, 'no_service');
    try {
      await connectWithLink(app, candidate.link);
      expect(await sidebarCentre(app)).toContain(candidate.name);
      await sleep(1500);
    } finally {
      await app.close();
    }
    expect(holding(home, candidate.token)).toEqual(['data/centre-token']);
    expect(statSync(join(home, 'data/centre-token')).mode & 0o777).toBe(0o600);

    app = await open(home, 'no_service');
    try {
      expect(await sidebarCentre(app)).toContain(candidate.name);
      const shots = process.env.KESTRELON_SHOTS_DIR;
      if (shots) {
        mkdirSync(shots, { recursive: true });
        for (const lang of ['uz', 'ru', 'en'] as const) {
          await app.useLanguage(lang);
          await clickWhenFree(app, '.sidebar .centre-card');
          await app.waitFor<boolean>(`return !!document.querySelector('.centre-facts');`);
          await sleep(300);
          writeFileSync(join(shots, `app-centre-connected-${lang}.png`), await app.screenshot());
        }
      }
    } finally {
      await app.close();
    }
  });
});
