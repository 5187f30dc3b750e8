// The lint rules that keep the folders in their layers, run through ESLint itself.
import { ESLint } from 'eslint';
import path from 'node:path';
import { describe, expect, test } from 'vitest';

const eslint = new ESLint({ cwd: __dirname });

async function ruleIds(file: string, code: string): Promise<string[]> {
  const [result] = await eslint.lintText(code, { filePath: path.join(__dirname, file) });
  return (result?.messages ?? []).map((message) => message.ruleId ?? message.message);
}

describe('layer rule', () => {
  test.each([
    ['state/x.ts', "import { t } from '../i18n/messages';", ['layers/import-downward']],
    ['i18n/x.ts', "import { navigate } from '../state/route';", []],
    [
      'exam/x.ts',
      "import { practiceTest } from '../practice/builtin/catalogue';",
      ['layers/import-downward'],
    ],
    ['exam/reading/x.ts', "import { Modal } from '../../widgets/Modal';", []],
    ['library/x.ts', "import { startCentre } from '../centre/session';", []],
    [
      'practice/x.ts',
      "export { ResultsScreen } from '../results/ResultsScreen';",
      ['layers/import-downward'],
    ],
    ['results/x.ts', "const m = import('../shell/App');", ['layers/import-downward']],
    [
      'practice/x.ts',
      "import { refreshAttempt } from '../room/rooms';",
      ['layers/import-downward'],
    ],
    ['room/x.ts', "import type { SittingRow } from '../exam/sitting';", []],
    ['screens/x.ts', "import { boot } from '../shell/boot';", []],
    [
      'widgets/x.ts',
      "import { helper } from '../../e2e/preview/helpers';",
      ['layers/import-downward'],
    ],
  ])('%s: %s', async (file, line, expected) => {
    const ids = await ruleIds(file, `${line}\nexport const used = 1;\n`);
    expect(ids.filter((id) => id.startsWith('layers/'))).toEqual(expected);
  });
});

describe('layer rule: built import paths and files named by URL', () => {
  const upward = ['layers/import-downward'];
  test.each([
    ['results/x.ts', 'const m = import(`../shell/${name}`);', upward],
    ['results/x.ts', 'const m = import(`../shell/App`);', upward],
    ['results/x.ts', 'const m = import(`./tabs/${name}`);', []],
    ['results/x.ts', 'const m = import(`../${folder}/App`);', upward],
    ['results/x.ts', 'const m = import(`..${rest}`);', upward],
    ['exam/x.ts', "const m = import('../practice/' + name);", upward],
    ['exam/x.ts', "const m = import('../package/' + 'views');", []],
    ['exam/x.ts', 'const m = import(name);', []],
    ['exam/x.ts', "const u = new URL('../screens/logo.svg', import.meta.url);", upward],
    ['exam/x.ts', "const u = new URL('../package/views.ts', import.meta.url);", []],
    ['exam/x.ts', 'const u = new URL(`../../assets/${n}.ogg`, import.meta.url);', upward],
    ['exam/x.ts', "const u = new URL('%2e%2e/shell/App.tsx', import.meta.url);", upward],
    ['exam/x.ts', "const u = new URL('..\\\\shell\\\\App.tsx', import.meta.url);", upward],
    ['exam/x.ts', "const u = new URL('shell.svg?v=../../x', import.meta.url);", []],
    ['exam/x.ts', "const u = new URL('../shell/App.tsx', 'https://example.org/');", []],
    ['bridge/x.ts', "const w = new Worker(new URL('./saveWorker.ts', import.meta.url));", []],
    [
      'results/report/x.ts',
      "const u = new URL('../../node_modules/@fontsource/x/a.woff', import.meta.url);",
      [],
    ],
    [
      'practice/builtin/x.test.ts',
      "const u = new URL('../../../assets/practice/', import.meta.url);",
      [],
    ],
    ['practice/x.test.ts', "const u = new URL('../shell/App.tsx', import.meta.url);", upward],
  ])('%s: %s', async (file, line, expected) => {
    const ids = await ruleIds(file, `${line}\nexport const used = 1;\n`);
    expect(ids.filter((id) => id.startsWith('layers/'))).toEqual(expected);
  });
});

describe('pure modules', () => {
  test.each([
    [
      'scoring/bands.ts',
      "import { useState } from 'react';",
      '@typescript-eslint/no-restricted-imports',
    ],
    [
      'library/summary.ts',
      "import { libraryStore } from '../library/store';\nimport { navigate } from '../state/route';",
      '@typescript-eslint/no-restricted-imports',
    ],
    [
      'centre/link.ts',
      "import { bridge } from '../bridge/bridge';",
      '@typescript-eslint/no-restricted-imports',
    ],
    ['exam/writing/words.ts', 'export const size = window.innerWidth;', 'no-restricted-globals'],
  ])('%s refuses %s', async (file, code, rule) => {
    expect(await ruleIds(file, code)).toContain(rule);
  });

  test('a pure module may name a record type from a store or the bridge', async () => {
    const ids = await ruleIds(
      'screens/historyRows.ts',
      "import type { Route } from '../state/route';\nexport const x = (r: Route) => r;",
    );
    expect(ids).toEqual([]);
  });

  test('a screen may use React and the stores', async () => {
    const ids = await ruleIds(
      'results/x.tsx',
      "import { useState } from 'react';\nimport { navigate } from '../state/route';\nexport const x = [useState, navigate];",
    );
    expect(ids).toEqual([]);
  });
});
