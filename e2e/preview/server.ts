// A tiny static server for the built interface: the files of ui/dist, then those of assets/, at
// the root of one loopback origin, as the host serves them from its asset table.
import { createServer, type Server } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, sep } from 'node:path';

const TYPES: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript',
  '.css': 'text/css',
  '.svg': 'image/svg+xml',
  '.woff': 'font/woff',
  '.woff2': 'font/woff2',
  '.ogg': 'audio/ogg',
  '.json': 'application/json',
};

async function firstFile(roots: readonly string[], path: string): Promise<Buffer | null> {
  for (const root of roots) {
    const full = normalize(join(root, path));
    if (!full.startsWith(root + sep)) return null;
    try {
      return await readFile(full);
    } catch {
      // Not in this root: try the next.
    }
  }
  return null;
}

export async function serveStatic(
  roots: readonly string[],
): Promise<{ url: string; server: Server }> {
  const server = createServer((request, response) => {
    const path = decodeURIComponent(new URL(request.url ?? '/', 'http://x').pathname);
    const file = path === '/' ? '/index.html' : path;
    void firstFile(roots, file).then((bytes) => {
      if (!bytes) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {
        'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream',
      });
      response.end(bytes);
    });
  });
  await new Promise<void>((resolve) => server.listen(0, '127.0.0.1', resolve));
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return { url: `http://127.0.0.1:${port}/`, server };
}
