// The installed program's self-test against the reference centre, with the access code given the
// two ways that keep it off the command line.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterAll, beforeAll, expect, test } from 'vitest';
import { startCentre, type RunningCentre } from '../centre';
import { APP_BINARY } from './webdriver';

let centre: RunningCentre;
let home: string;
beforeAll(async () => {
  centre = await startCentre();
  home = mkdtempSync(join(tmpdir(), 'kestrelon-selftest-'));
});
afterAll(async () => {
  await centre?.stop();
  rmSync(home, { recursive: true, force: true });
});

function selftest(args: string[], extra: { env?: Record<string, string>; input?: string } = {}) {
  const run = spawnSync(APP_BINARY, ['--selftest', ...args], {
    env: { ...process.env, XDG_DATA_HOME: home, ...extra.env },
    input: extra.input ?? '',
    encoding: 'utf8',
    timeout: 60_000,
  });
  return { status: run.status, out: run.stdout };
}

test.each(['environment', 'stdin'] as const)('passes with the token from %s', (via) => {
  const token = centre.candidates[0]!.token;
  const run =
    via === 'stdin'
      ? selftest([centre.base, '-', 'KL-4827'], { input: `${token}\n` })
      : selftest([centre.base, '', 'KL-4827'], { env: { KESTRELON_IELTS_TOKEN: token } });
  expect(run.out).toContain('selftest passed');
  expect(run.status).toBe(0);
  expect(run.out.includes(token)).toBe(false);
});

test('a code the centre does not know fails the self-test', () => {
  const run = selftest([centre.base, '-'], { input: 'not-a-code\n' });
  expect(run.out).toContain('selftest FAILED');
  expect(run.status).toBe(1);
});
