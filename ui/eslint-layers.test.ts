// The lint rules that keep the folders in their layers, run through ESLint itself.
import { ESLint } from 'eslint';
import path from 'node:path';
import { describe, expect, test } from 'vitest';

// The domain package and the centre's server are linted with their own configurations, which
// take the interface's.
const linters = new Map<string, ESLint>();
function linterIn(folder: string): ESLint {
  if (!linters.has(folder)) {
    linters.set(folder, new ESLint({ cwd: path.join(__dirname, '..', folder) }));
  }
  return linters.get(folder)!;
}

async function lint(file: string, code: string, folder = 'ui') {
  const [result] = await linterIn(folder).lintText(code, {
    filePath: path.join(__dirname, '..', folder, file),
  });
  return result?.messages ?? [];
}

async function ruleIds(file: string, code: string, folder = 'ui'): Promise<string[]> {
  return (await lint(file, code, folder)).map((message) => message.ruleId ?? message.message);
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
    ['exam/x.ts', "const m = import('../../domain/package/' + 'views');", []],
    ['exam/x.ts', 'const m = import(name);', []],
    ['exam/x.ts', "const u = new URL('../screens/logo.svg', import.meta.url);", upward],
    ['exam/x.ts', "const u = new URL('../../domain/package/views.ts', import.meta.url);", []],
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
      'room/rules.ts',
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

describe('the domain package, the interface and the centre', () => {
  test.each([
    ['ui', 'exam/x.ts', "import { answerKey } from '../../domain/package/answerKey';", []],
    ['ui', 'state/x.ts', "import type { RoomAttempt } from '../../domain/protocol/attempt';", []],
    ['ui', 'room/x.ts', "import { Centre } from '../../tools/centre/src/rules';", ['uiToCentre']],
    ['domain', 'scoring/x.ts', "import { markSection } from './marking';", []],
    ['domain', 'scoring/x.ts', "import { t } from '../../ui/i18n/messages';", ['upward']],
    [
      'domain',
      'package/x.ts',
      "import { Centre } from '../../tools/centre/src/rules';",
      ['outside'],
    ],
    [
      'tools/centre',
      'src/x.ts',
      "import { sectionBand } from '../../../domain/scoring/bands';",
      [],
    ],
    ['tools/centre', 'src/x.ts', "import { Store } from './storage';", []],
    [
      'tools/centre',
      'src/x.ts',
      "import { roundBand } from '../../../ui/results/x';",
      ['centreToUi'],
    ],
    ['tools/centre', 'src/x.ts', 'const m = import(`../../../ui/${name}`);', ['centreToUi']],
    ['tools/centre', 'src/x.ts', "import { startCentre } from '../../../e2e/centre';", ['outside']],
    ['tools/centre', 'x.test.ts', "import { startCentre } from '../../e2e/centre';", []],
    [
      'tools/centre',
      'src/x.ts',
      "const u = new URL('../../../assets/practice/', import.meta.url);",
      [],
    ],
  ])('%s: %s: %s', async (where, file, line, expected) => {
    const messages = await lint(file, `${line}\nexport const used = 1;\n`, where);
    const found = messages.filter((m) => m.ruleId === 'layers/import-downward');
    expect(found.map((m) => m.messageId)).toEqual(expected);
  });

  test('the domain package refuses the page and React', async () => {
    const ids = await ruleIds(
      'package/x.ts',
      "import { useState } from 'react';\nexport const x = [useState, window.innerWidth];",
      'domain',
    );
    expect(ids).toEqual(['@typescript-eslint/no-restricted-imports', 'no-restricted-globals']);
  });
});
