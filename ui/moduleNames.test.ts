// No two modules in one folder may share a name up to letter case: an import written without its
// extension ('./room') resolves to either 'room.ts' or 'Room.tsx' on a case-insensitive file
// system, so the same source could build differently on another computer.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { describe, expect, test } from 'vitest';

const MODULE = /\.(?:[cm]?[jt]sx?)$/;
const SKIPPED = new Set(['node_modules', 'dist']);

/** The groups of module file names in one folder that are the same name up to letter case. */
function caseClashes(names: readonly string[]): string[][] {
  const byName = new Map<string, string[]>();
  for (const name of names) {
    if (!MODULE.test(name)) continue;
    const key = name.replace(MODULE, '').toLowerCase();
    byName.set(key, [...(byName.get(key) ?? []), name]);
  }
  return [...byName.values()].filter((group) => group.length > 1).map((group) => group.sort());
}

/** Every clash under a folder, each file named by its path from `base`. */
function clashesUnder(folder: string, base: string): string[][] {
  const entries = readdirSync(folder, { withFileTypes: true });
  const own = caseClashes(entries.filter((entry) => entry.isFile()).map((entry) => entry.name)).map(
    (group) => group.map((name) => path.relative(base, path.join(folder, name))),
  );
  const below = entries
    .filter(
      (entry) => entry.isDirectory() && !SKIPPED.has(entry.name) && !entry.name.startsWith('.'),
    )
    .flatMap((entry) => clashesUnder(path.join(folder, entry.name), base));
  return [...own, ...below];
}

describe('module names up to letter case', () => {
  test.each([
    [['Room.tsx', 'room.ts'], [['Room.tsx', 'room.ts']]],
    [['Room.test.tsx', 'room.test.ts', 'Room.tsx'], [['Room.test.tsx', 'room.test.ts']]],
    [['history.ts', 'HISTORY.js'], [['HISTORY.js', 'history.ts']]],
    [['Room.tsx', 'roomEntry.ts', 'Room.test.tsx', 'roomEntry.test.ts'], []],
    [['sitting.css', 'Sitting.tsx', 'README.md', 'readme.ts'], []],
  ])('%j clash as %j', (names, expected) => {
    expect(caseClashes(names)).toEqual(expected);
  });

  test('no folder of the interface, the domain, the centre or the browser tests holds two such modules', () => {
    const base = path.join(__dirname, '..');
    const clashes = [
      ...clashesUnder(__dirname, base),
      ...clashesUnder(path.join(base, 'e2e'), base),
      ...clashesUnder(path.join(base, 'domain'), base),
      ...clashesUnder(path.join(base, 'tools', 'centre'), base),
    ];
    expect(clashes).toEqual([]);
  });
});
