// The centre's HTTP (and optionally HTTPS) listeners on loopback, with CORS for loopback pages,
// fault injection, the expiring media downloads, the admin endpoints and the protocol.
import { createReadStream } from 'node:fs';
import { join } from 'node:path';
import http, { type IncomingMessage, type ServerResponse } from 'node:http';
import https from 'node:https';
import type { AddressInfo, Socket } from 'node:net';
import { randomBytes } from 'node:crypto';
import { bearerToken, isLoopback, sameSecret, tokenDigest } from './auth';
import { runAdmin } from './admin';
import { findTest, isSectionKey, mediaOf } from './content';
import { Faults } from './faults';
import { matchRoute, runRoute, type ApiRequest } from './protocol';
import { CentreFailure, fail, failureBody, sendJson } from './replies';
import { Centre } from './rules';
import { Store } from './storage';

const MAX_BODY_BYTES = 1024 * 1024;
const LOOPBACK_ORIGIN = /^http:\/\/(127\.0\.0\.1|localhost)(:\d{1,5})?$/;

export interface CentreOptions {
  db: string;
  port?: number;
  httpsPort?: number;
  tls?: { cert: string | Buffer; key: string | Buffer };
  adminSecret?: string;
  /** Milliseconds the reference examiner takes to answer; kept in the database when given. */
  assessmentDelayMs?: number;
  /** Seconds a media link stays valid; kept in the database when given. */
  mediaLifetimeSeconds?: number;
  /** Minutes after a section closes during which late answers are judged; kept in the database when given. */
  lateGraceMinutes?: number;
}

export interface RunningCentre {
  base: string;
  httpsBase: string | null;
  port: number;
  httpsPort: number | null;
  adminSecret: string;
  centre: Centre;
  close: () => Promise<void>;
}

function readBody(req: IncomingMessage): Promise<Buffer> {
  return new Promise((resolve, reject) => {
    const chunks: Buffer[] = [];
    let size = 0;
    req.on('data', (chunk: Buffer) => {
      size += chunk.length;
      if (size > MAX_BODY_BYTES) {
        reject(new CentreFailure(413, 'payload_too_large'));
        req.destroy();
        return;
      }
      chunks.push(chunk);
    });
    req.on('end', () => resolve(Buffer.concat(chunks)));
    req.on('error', reject);
  });
}

async function jsonBody(req: IncomingMessage): Promise<Record<string, unknown>> {
  const raw = await readBody(req);
  if (raw.length === 0) return {};
  let value: unknown;
  try {
    value = JSON.parse(raw.toString('utf8'));
  } catch {
    fail(400, 'validation_error', { body: ['JSON text.'] });
  }
  if (!value || typeof value !== 'object' || Array.isArray(value))
    fail(400, 'validation_error', { body: ['A JSON object.'] });
  return value as Record<string, unknown>;
}

function corsHeaders(req: IncomingMessage): Record<string, string> {
  const origin = req.headers.origin;
  if (typeof origin !== 'string' || !LOOPBACK_ORIGIN.test(origin)) return {};
  return { 'Access-Control-Allow-Origin': origin, Vary: 'Origin' };
}

export async function startCentre(options: CentreOptions): Promise<RunningCentre> {
  const store = new Store(options.db);
  const centre = new Centre(store);
  if (options.assessmentDelayMs !== undefined)
    centre.assessments.delayMs = options.assessmentDelayMs;
  if (options.mediaLifetimeSeconds !== undefined)
    centre.media.lifetimeSeconds = options.mediaLifetimeSeconds;
  if (options.lateGraceMinutes !== undefined) centre.lateGrace.minutes = options.lateGraceMinutes;
  const faults = new Faults();
  const adminSecret = options.adminSecret || randomBytes(24).toString('base64url');
  const sockets = new Set<Socket>();

  const handler = (baseOf: () => string) => (req: IncomingMessage, res: ServerResponse) => {
    handle(req, res, baseOf()).catch((error: unknown) => {
      const failure =
        error instanceof CentreFailure ? error : new CentreFailure(500, 'server_error');
      if (!(error instanceof CentreFailure)) console.error('centre: unexpected failure', error);
      if (!res.headersSent)
        sendJson(res, failure.status, failureBody('code', failure), corsHeaders(req));
      else res.destroy();
    });
  };

  async function handle(req: IncomingMessage, res: ServerResponse, base: string): Promise<void> {
    const url = new URL(req.url ?? '/', 'http://centre.localhost');
    const path = url.pathname;
    const method = req.method ?? 'GET';

    if (path.startsWith('/admin/')) return admin(req, res, method, path);

    // A connection kept alive from before the centre went offline is cut like a new one.
    if (faults.offline()) return void req.socket.destroy();
    // A browser's preflight is answered as such: the per-request faults are meant for the call
    // itself, whose answer the application reads.
    const fault = method === 'OPTIONS' ? null : faults.take(path);
    if (fault?.kind === 'refuse') return void req.socket.destroy();
    if (fault?.kind === 'drop') {
      await readBody(req).catch(() => undefined);
      return void req.socket.destroy();
    }
    if (fault?.kind === 'hang') {
      await readBody(req).catch(() => undefined);
      return;
    }
    if (fault?.kind === 'status') {
      await readBody(req).catch(() => undefined);
      return sendJson(res, fault.status, { detail: 'Injected failure.' }, corsHeaders(req));
    }
    if (fault?.kind === 'delay') await new Promise((resolve) => setTimeout(resolve, fault.ms));

    const cors = corsHeaders(req);
    if (method === 'OPTIONS') {
      if (!cors['Access-Control-Allow-Origin'])
        return sendJson(res, 403, { code: 'forbidden', message: 'Origin not allowed.' });
      res.writeHead(204, {
        ...cors,
        'Access-Control-Allow-Methods': 'GET, POST, PUT',
        'Access-Control-Allow-Headers': 'Authorization, Content-Type, Idempotency-Key',
        'Access-Control-Max-Age': '600',
      });
      return void res.end();
    }

    const segments = path.split('/').slice(1);
    if (segments[0] === 'media' && method === 'GET')
      return media(res, segments.slice(1), url, cors);
    if (
      segments[0] !== 'public' ||
      segments[1] !== 'apps' ||
      segments[segments.length - 1] !== ''
    ) {
      return sendJson(res, 404, { detail: 'Not found.' }, cors);
    }
    let apiSegments: string[];
    try {
      apiSegments = segments.slice(2, -1).map((s) => decodeURIComponent(s));
    } catch {
      return sendJson(res, 404, { detail: 'Not found.' }, cors);
    }
    const { match, pathKnown } = matchRoute(method, apiSegments);
    if (!match)
      return sendJson(
        res,
        pathKnown ? 405 : 404,
        { detail: pathKnown ? 'Method not allowed.' : 'Not found.' },
        cors,
      );
    let candidateRow: ReturnType<Store['candidateByToken']> | undefined;
    const apiRequest: ApiRequest = {
      method,
      base,
      segments: apiSegments,
      query: url.searchParams,
      body: () => jsonBody(req),
      candidate: () => {
        if (candidateRow === undefined) {
          const token = bearerToken(req);
          candidateRow = token ? store.candidateByToken(tokenDigest(token)) : null;
        }
        return candidateRow ?? fail(401, 'unauthorized');
      },
      idempotencyKey:
        typeof req.headers['idempotency-key'] === 'string' ? req.headers['idempotency-key'] : null,
    };
    const answer = await runRoute(centre, apiRequest, match);
    sendJson(res, answer.status, answer.body, cors);
  }

  function media(
    res: ServerResponse,
    parts: string[],
    url: URL,
    cors: Record<string, string>,
  ): void {
    let attemptId: string, section: string, name: string;
    try {
      if (parts.length !== 3) throw new Error('shape');
      [attemptId, section, name] = parts.map((p) => decodeURIComponent(p)) as [
        string,
        string,
        string,
      ];
    } catch {
      return sendJson(res, 404, { detail: 'Not found.' }, cors);
    }
    const check = centre.media.check(
      attemptId,
      section,
      name,
      url.searchParams.get('expires'),
      url.searchParams.get('sig'),
      centre.clock.now(),
    );
    if (check === 'bad_signature')
      return sendJson(res, 403, { code: 'forbidden', message: 'This link is not valid.' }, cors);
    if (check === 'expired')
      return sendJson(
        res,
        410,
        { code: 'link_expired', message: 'This download link has expired.' },
        cors,
      );
    // The signature vouches for the names; the file is still looked up among the test's own
    // media, so nothing outside its folder can ever be named.
    const attempt = store.attempt(attemptId);
    const room = attempt ? store.room(attempt.room_code) : null;
    const test = room ? findTest(room.test_id) : null;
    const type = test && isSectionKey(section) ? mediaOf(test, section).get(name) : undefined;
    if (!test || type === undefined)
      return sendJson(res, 404, { code: 'not_found', message: 'Not found.' }, cors);
    const stream = createReadStream(join(test.mediaDir, name));
    stream.once('open', () => {
      res.writeHead(200, {
        'Content-Type': type || 'application/octet-stream',
        'Cache-Control': 'private, max-age=3600',
        ...cors,
      });
      stream.pipe(res);
    });
    stream.once('error', () => {
      if (!res.headersSent) sendJson(res, 404, { code: 'not_found', message: 'Not found.' }, cors);
      else res.destroy();
    });
  }

  async function admin(
    req: IncomingMessage,
    res: ServerResponse,
    method: string,
    path: string,
  ): Promise<void> {
    const token = bearerToken(req);
    if (!isLoopback(req.socket.remoteAddress) || !token || !sameSecret(token, adminSecret)) {
      return sendJson(res, 403, {
        code: 'forbidden',
        message: 'Admin access needs the admin secret from this computer.',
      });
    }
    try {
      const body = method === 'GET' || method === 'DELETE' ? {} : await jsonBody(req);
      let segments: string[];
      try {
        segments = path
          .slice('/admin/'.length)
          .split('/')
          .filter((s) => s !== '')
          .map((s) => decodeURIComponent(s));
      } catch {
        fail(404, 'not_found');
      }
      sendJson(res, 200, runAdmin({ centre, faults }, method, segments, body));
    } catch (error) {
      if (!(error instanceof CentreFailure)) throw error;
      sendJson(res, error.status, failureBody('code', error));
    }
  }

  const track = (server: http.Server | https.Server) => {
    server.on('connection', (socket: Socket) => {
      if (faults.offline()) return void socket.destroy();
      sockets.add(socket);
      socket.once('close', () => sockets.delete(socket));
    });
    server.on('secureConnection', (socket: Socket) => {
      sockets.add(socket);
      socket.once('close', () => sockets.delete(socket));
    });
  };

  const listen = (server: http.Server | https.Server, port: number) =>
    new Promise<number>((resolve, reject) => {
      server.once('error', reject);
      server.listen(port, '127.0.0.1', () => resolve((server.address() as AddressInfo).port));
    });

  let base = '';
  let httpsBase: string | null = null;
  const plain = http.createServer(handler(() => base));
  track(plain);
  const port = await listen(plain, options.port ?? 0);
  base = `http://centre.localhost:${port}/`;

  let secure: https.Server | null = null;
  let httpsPort: number | null = null;
  if (options.tls) {
    secure = https.createServer(
      { cert: options.tls.cert, key: options.tls.key },
      handler(() => httpsBase!),
    );
    track(secure);
    httpsPort = await listen(secure, options.httpsPort ?? 0);
    httpsBase = `https://centre.localhost:${httpsPort}/`;
  }

  const close = async () => {
    const closing = [plain, secure]
      .filter((s): s is http.Server => s !== null)
      .map((server) => new Promise<void>((resolve) => server.close(() => resolve())));
    // Hung requests and kept-alive connections would hold the close open.
    for (const socket of sockets) socket.destroy();
    await Promise.all(closing);
    store.close();
  };

  return { base, httpsBase, port, httpsPort, adminSecret, centre, close };
}
