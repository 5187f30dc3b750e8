import js from '@eslint/js';
import tseslint from 'typescript-eslint';
import reactHooks from 'eslint-plugin-react-hooks';
import layers from './eslint-layers.js';

// Modules that hold domain rules: plain records in, plain records out. No React, no DOM, no
// stores, no host.
const PURE_MODULES = [
  'library/document.ts',
  'library/read.ts',
  'library/serialise.ts',
  'library/summary.ts',
  'library/types.ts',
  'practice/rules.ts',
  'exam/clock.ts',
  'exam/navigation.ts',
  'exam/header.ts',
  'exam/navigatorRows.ts',
  'exam/review.ts',
  'exam/sitting.ts',
  'exam/questions/answers.ts',
  'exam/writing/words.ts',
  'results/review.ts',
  'centre/client.ts',
  'centre/errors.ts',
  'centre/link.ts',
  'practice/assessment.ts',
  'results/writingReportView.ts',
  'results/report/fonts.ts',
  'results/report/layout.ts',
  'screens/historyRows.ts',
  'room/rules.ts',
  'widgets/roomCode.ts',
  'screens/roomEntry.ts',
  'screens/notebookItems.ts',
];

/** What a pure module may not reach for: the page's globals and React. */
export const PAGE_GLOBALS = [
  'window',
  'document',
  'localStorage',
  'navigator',
  'location',
  'fetch',
];
export const REACT_IMPORTS = ['react', 'react-dom', 'react-dom/*'];

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**', '../e2e/node_modules/**'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    files: ['**/*.{ts,tsx}'],
    plugins: { 'react-hooks': reactHooks, layers },
    rules: {
      ...reactHooks.configs.recommended.rules,
      '@typescript-eslint/no-unused-vars': [
        'error',
        { argsIgnorePattern: '^_', ignoreRestSiblings: true },
      ],
      'layers/import-downward': 'error',
    },
  },
  {
    files: PURE_MODULES,
    ignores: ['**/*.test.ts'],
    rules: {
      '@typescript-eslint/no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              group: [...REACT_IMPORTS, 'lucide-react'],
              message: 'Domain rules stay free of React.',
            },
            {
              group: ['**/state/*', '**/widgets/*', '**/bridge/*', '**/shell/*', '**/screens/*'],
              message: 'Domain rules take plain records, not stores or the host.',
              // A record's type (a route, a call's answer) brings no store or host along.
              allowTypeImports: true,
            },
          ],
        },
      ],
      'no-restricted-globals': ['error', ...PAGE_GLOBALS],
    },
  },
);
