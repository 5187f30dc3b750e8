import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The built files are embedded in the host's executable; every name carries a content hash
// so that the asset table can be rebuilt only when something really changed.
export default defineConfig({
  root: '.',
  base: '/',
  publicDir: false,
  plugins: [react()],
  // The library's save worker is a module, as the page's own code is.
  worker: { format: 'es' },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    target: 'es2022',
  },
  test: {
    // The domain package below the interface has its tests run here too.
    include: ['**/*.test.ts', '**/*.test.tsx', '../domain/**/*.test.ts'],
    // Browser tests live in ../e2e and run through vitest.e2e.config.ts against the built files.
    exclude: ['node_modules/**', 'dist/**', '../e2e/**', 'e2e/**'],
  },
});
