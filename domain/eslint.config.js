// The domain package follows the interface's lint rules, and all of it is pure: plain records in,
// plain records out, no React, no page, no host.
import config, { PAGE_GLOBALS, REACT_IMPORTS } from '../ui/eslint.config.js';

export default [
  ...config,
  {
    files: ['**/*.ts'],
    rules: {
      '@typescript-eslint/no-restricted-imports': [
        'error',
        { patterns: [{ group: REACT_IMPORTS, message: 'The domain stays free of React.' }] },
      ],
      'no-restricted-globals': ['error', ...PAGE_GLOBALS],
    },
  },
];
