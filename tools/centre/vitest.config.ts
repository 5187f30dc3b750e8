import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['*.test.ts'],
    // Each file starts its own centres on free ports; files run side by side.
    testTimeout: 15_000,
    hookTimeout: 20_000,
  },
});
