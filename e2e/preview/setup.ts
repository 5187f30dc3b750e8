// Serves the already built interface; building is the caller's job (npm run build).
import { existsSync } from 'node:fs';
import { resolve } from 'node:path';
import type { TestProject } from 'vitest/node';
import { serveStatic } from './server';

declare module 'vitest' {
  export interface ProvidedContext {
    previewUrl: string;
  }
}

export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  const dist = resolve(__dirname, '../../ui/dist');
  if (!existsSync(resolve(dist, 'index.html'))) {
    throw new Error('ui/dist is missing: run "npm run build" in ui/ first');
  }
  const { url, server } = await serveStatic([dist, resolve(__dirname, '../../assets')]);
  project.provide('previewUrl', url);
  return () => new Promise<void>((done) => server.close(() => done()));
}
