// Browser tests against the built interface in the browser preview. The global setup serves
// ui/dist as it is; it builds nothing.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const here = (path: string): string => fileURLToPath(new URL(path, import.meta.url));

export default defineConfig({
  root: here('..'),
  resolve: {
    alias: { 'playwright-core': here('./node_modules/playwright-core/index.mjs') },
  },
  test: {
    include: ['e2e/preview/**/*.test.ts'],
    globalSetup: [here('../e2e/preview/setup.ts')],
    testTimeout: 60_000,
    hookTimeout: 60_000,
    fileParallelism: false,
  },
});
