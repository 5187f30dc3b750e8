// A proxy of the tests' own between the program and the reference centre: the program is given
// the proxy's address as its centre, and the test decides, request by request, whether the
// centre can be reached. It also keeps a log of every request, so a test can check what the
// program sent and what it was answered.
//
// Faults (each optionally only for requests whose path contains a text or matches a pattern,
// and only for some methods; the first rule that matches decides, none means pass):
// - refuse: the connection is reset at once (before the request is read when the rule has no
//   filter, else as soon as its head is read);
// - hang: the request is read and never answered, until the rules change; then those
//   connections are cut;
// - status: answered with that status (503, 429 …) and a body without a code;
// - delay: forwarded after `ms`;
// - rewrite: forwarded, and the centre's JSON answer replaced by the text `rewrite` makes of it
//   (the status and headers stay the centre's): a centre that answers well-formed HTTP with
//   a body the program cannot use.
//
// The centre writes its own address into the media links it hands out; the proxy writes its own
// over it in every JSON answer, so that the recordings also come through it.
import http, { type IncomingMessage, type ServerResponse } from 'node:http';
import type { AddressInfo, Socket } from 'node:net';

export type FaultKind = 'refuse' | 'hang' | 'status' | 'delay' | 'rewrite';

export interface FaultRule {
  readonly kind: FaultKind;
  /** A text the path must contain, or a pattern it must match; every path when absent. */
  readonly path?: string | RegExp;
  /** Methods the rule applies to (upper case); every method when absent. */
  readonly methods?: readonly string[];
  /** For `status`: the status to answer (default 503). */
  readonly status?: number;
  /** For `delay`: milliseconds before the request is forwarded. */
  readonly ms?: number;
  /** For `rewrite`: the body text sent in place of the centre's answer (given parsed). */
  readonly rewrite?: (answer: unknown, status: number, method: string) => string;
}

export type Outcome = number | 'refused' | 'hung' | 'cut' | 'unreachable';

export interface LoggedRequest {
  readonly method: string;
  /** The path with its query. */
  readonly path: string;
  /** When its head arrived (ms since 1970, this computer's clock). */
  readonly at: number;
  /** The centre's status, the injected one, or what became of the connection. */
  outcome: Outcome | null;
  /** When the outcome was settled. */
  endedAt: number | null;
  /** The fault that met it, if any. */
  fault: FaultKind | null;
  /** The request body, parsed when it is JSON (answers, device ids, hand-ins). */
  body: unknown;
  /** The centre's answer, parsed, when it was JSON. */
  answer: unknown;
}

export interface FaultProxy {
  /** The proxy's base address, on the centre's loopback name: `http://centre.localhost:PORT/`. */
  readonly base: string;
  readonly port: number;
  /** Every request that reached the proxy, oldest first. */
  readonly log: readonly LoggedRequest[];
  /** Lets everything through (and cuts the connections left hanging). */
  pass(): void;
  /** Puts these rules in place of the present ones (and cuts the connections left hanging). */
  set(...rules: FaultRule[]): void;
  /**
   * Waits for the first request that `test` accepts among those logged from index `since` on
   * (`log.length` before the step that should cause it; the present end of the log by default).
   */
  waitFor(
    test: (entry: LoggedRequest) => boolean,
    options?: { timeoutMs?: number; since?: number },
  ): Promise<LoggedRequest>;
  close(): Promise<void>;
}

const matches = (rule: FaultRule, method: string, path: string): boolean =>
  (rule.methods === undefined || rule.methods.includes(method)) &&
  (rule.path === undefined ||
    (typeof rule.path === 'string' ? path.includes(rule.path) : rule.path.test(path)));

function parsed(text: string): unknown {
  if (text === '') return null;
  try {
    return JSON.parse(text) as unknown;
  } catch {
    return text;
  }
}

function readAll(stream: IncomingMessage): Promise<Buffer> {
  return new Promise((done, fail) => {
    const chunks: Buffer[] = [];
    stream.on('data', (c: Buffer) => chunks.push(c));
    stream.once('end', () => done(Buffer.concat(chunks)));
    stream.once('error', fail);
  });
}

const HOP_BY_HOP = new Set([
  'connection',
  'keep-alive',
  'proxy-connection',
  'transfer-encoding',
  'upgrade',
  'te',
  'trailer',
  'content-length',
]);

function endToEnd(headers: http.IncomingHttpHeaders): http.OutgoingHttpHeaders {
  const out: http.OutgoingHttpHeaders = {};
  for (const [name, value] of Object.entries(headers)) {
    if (value !== undefined && !HOP_BY_HOP.has(name)) out[name] = value;
  }
  return out;
}

/** Starts a proxy on a free loopback port in front of the centre listening on `centrePort`. */
export async function startFaultProxy(centrePort: number | string): Promise<FaultProxy> {
  const target = Number(centrePort);
  let rules: readonly FaultRule[] = [];
  const log: LoggedRequest[] = [];
  const sockets = new Set<Socket>();
  const hanging = new Set<{ socket: Socket; entry: LoggedRequest }>();
  let port = 0;
  // The centre's own address as its answers write it, and the proxy's in its place.
  const theirs = () => [`//centre.localhost:${target}/`, `//127.0.0.1:${target}/`];
  const ours = () => `//centre.localhost:${port}/`;

  const settle = (entry: LoggedRequest, outcome: Outcome) => {
    entry.outcome = outcome;
    entry.endedAt = Date.now();
  };
  const reset = (socket: Socket) => {
    if (typeof socket.resetAndDestroy === 'function') socket.resetAndDestroy();
    else socket.destroy();
  };

  const forward = (
    req: IncomingMessage,
    res: ServerResponse,
    entry: LoggedRequest,
    body: Buffer,
    rewrite?: FaultRule['rewrite'],
  ) => {
    const upstream = http.request(
      {
        host: '127.0.0.1',
        port: target,
        method: req.method,
        path: req.url,
        // The Host the program sent (the proxy's name and port) goes on unchanged.
        headers: { ...endToEnd(req.headers), 'content-length': body.length },
        // A fresh connection each time: a kept one the centre has just closed would fail the
        // call, a fault nobody asked for.
        agent: false,
      },
      (answer) => {
        const type = String(answer.headers['content-type'] ?? '');
        const headers = endToEnd(answer.headers);
        if (!type.includes('json') || answer.headers['content-encoding']) {
          settle(entry, answer.statusCode ?? 0);
          if (answer.headers['content-length'])
            headers['content-length'] = answer.headers['content-length'];
          res.writeHead(answer.statusCode ?? 502, headers);
          answer.pipe(res);
          return;
        }
        readAll(answer)
          .then((bytes) => {
            let text = bytes.toString('utf8');
            for (const address of theirs()) text = text.split(address).join(ours());
            entry.answer = parsed(text);
            if (rewrite) text = rewrite(entry.answer, answer.statusCode ?? 0, entry.method);
            const out = Buffer.from(text, 'utf8');
            settle(entry, answer.statusCode ?? 0);
            res.writeHead(answer.statusCode ?? 502, { ...headers, 'content-length': out.length });
            res.end(out);
          })
          .catch(() => {
            settle(entry, 'unreachable');
            res.destroy();
          });
      },
    );
    upstream.once('error', () => {
      // The centre cannot be reached (killed, restarting): the program meets a cut connection.
      settle(entry, 'unreachable');
      res.destroy();
    });
    upstream.end(body);
  };

  const server = http.createServer((req, res) => {
    const method = req.method ?? 'GET';
    const path = req.url ?? '/';
    const entry: LoggedRequest = {
      method,
      path,
      at: Date.now(),
      outcome: null,
      endedAt: null,
      fault: null,
      body: null,
      answer: null,
    };
    log.push(entry);
    const rule = rules.find((r) => matches(r, method, path));
    entry.fault = rule?.kind ?? null;
    if (rule?.kind === 'refuse') {
      settle(entry, 'refused');
      reset(req.socket);
      return;
    }
    readAll(req)
      .then(async (body) => {
        entry.body = parsed(body.toString('utf8'));
        if (rule?.kind === 'hang') {
          settle(entry, 'hung');
          hanging.add({ socket: req.socket, entry });
          return;
        }
        if (rule?.kind === 'status') {
          const status = rule.status ?? 503;
          const text = JSON.stringify({ detail: 'Injected failure.' });
          settle(entry, status);
          res.writeHead(status, {
            'content-type': 'application/json',
            'content-length': Buffer.byteLength(text),
          });
          res.end(text);
          return;
        }
        if (rule?.kind === 'delay') await new Promise((r) => setTimeout(r, rule.ms ?? 0));
        forward(req, res, entry, body, rule?.kind === 'rewrite' ? rule.rewrite : undefined);
      })
      .catch(() => {
        settle(entry, 'cut');
        req.socket.destroy();
      });
  });
  // A refusal with no filter resets every new connection before a byte is read.
  server.on('connection', (socket: Socket) => {
    if (rules.some((r) => r.kind === 'refuse' && r.path === undefined && r.methods === undefined)) {
      log.push({
        method: '',
        path: '',
        at: Date.now(),
        outcome: 'refused',
        endedAt: Date.now(),
        fault: 'refuse',
        body: null,
        answer: null,
      });
      reset(socket);
      return;
    }
    sockets.add(socket);
    socket.once('close', () => sockets.delete(socket));
  });
  server.keepAliveTimeout = 30_000;

  await new Promise<void>((done, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => done());
  });
  port = (server.address() as AddressInfo).port;

  const cutHanging = () => {
    for (const hung of hanging) {
      settle(hung.entry, 'cut');
      hung.socket.destroy();
    }
    hanging.clear();
  };

  return {
    base: `http://centre.localhost:${port}/`,
    port,
    log,
    pass() {
      rules = [];
      cutHanging();
    },
    set(...next) {
      rules = next;
      cutHanging();
    },
    async waitFor(test, options = {}) {
      const deadline = Date.now() + (options.timeoutMs ?? 15_000);
      const from = options.since ?? log.length;
      for (;;) {
        const found = log.slice(from).find(test);
        if (found) return found;
        if (Date.now() > deadline) throw new Error('the proxy saw no such request in time');
        await new Promise((r) => setTimeout(r, 50));
      }
    },
    async close() {
      rules = [];
      cutHanging();
      for (const socket of sockets) socket.destroy();
      await new Promise<void>((done) => server.close(() => done()));
    },
  };
}
