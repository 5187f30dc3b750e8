// Starts the reference centre: `node --import tsx tools/centre/src/main.ts [flags]`.
// The first line on standard output is one JSON object telling the base addresses, the admin
// secret and, with --demo, the candidates' connection links; tools read that line.
import { readFileSync } from 'node:fs';
import { homedir } from 'node:os';
import { join } from 'node:path';
import { parseArgs } from 'node:util';
import { DEMO_CENTRE_NAME, seedDemo } from './demo';
import { connectionLink } from './link';
import { LATE_GRACE_RANGE } from './late';
import { MEDIA_LIFETIME_RANGE } from './media';
import { startCentre } from './server';

function usage(message: string): never {
  process.stderr.write(
    `${message}\nusage: main.ts [--db FILE] [--port N] [--https-port N --tls-cert FILE --tls-key FILE] [--admin-secret S] [--assessment-delay-ms N] [--media-lifetime-seconds N] [--late-grace-minutes N] [--demo]\n`,
  );
  process.exit(2);
}

function port(text: string | undefined, flag: string, fallback: number): number {
  if (text === undefined) return fallback;
  const n = Number(text);
  return Number.isInteger(n) && n >= 0 && n <= 65535 ? n : usage(`${flag} needs a port number`);
}

async function main(): Promise<void> {
  let parsed;
  try {
    parsed = parseArgs({
      options: {
        db: { type: 'string' },
        port: { type: 'string' },
        'https-port': { type: 'string' },
        'tls-cert': { type: 'string' },
        'tls-key': { type: 'string' },
        'admin-secret': { type: 'string' },
        'assessment-delay-ms': { type: 'string' },
        'media-lifetime-seconds': { type: 'string' },
        'late-grace-minutes': { type: 'string' },
        demo: { type: 'boolean', default: false },
      },
      strict: true,
    });
  } catch (error) {
    usage((error as Error).message);
  }
  const v = parsed.values;
  const dataHome = process.env.XDG_DATA_HOME || join(homedir(), '.local', 'share');
  const db = v.db ?? join(dataHome, 'kestrelon-centre', 'centre.sqlite');
  if (Boolean(v['tls-cert']) !== Boolean(v['tls-key']))
    usage('--tls-cert and --tls-key go together');
  const tls =
    v['tls-cert'] && v['tls-key']
      ? { cert: readFileSync(v['tls-cert']), key: readFileSync(v['tls-key']) }
      : undefined;
  const delayText = v['assessment-delay-ms'];
  const delay = delayText === undefined ? undefined : Number(delayText);
  if (delay !== undefined && !(Number.isInteger(delay) && delay >= 0))
    usage('--assessment-delay-ms needs a whole number');
  const lifetimeText = v['media-lifetime-seconds'];
  const lifetime = lifetimeText === undefined ? undefined : Number(lifetimeText);
  const { min, max } = MEDIA_LIFETIME_RANGE;
  if (
    lifetime !== undefined &&
    !(/^\d+$/.test(lifetimeText!) && lifetime >= min && lifetime <= max)
  ) {
    usage(`--media-lifetime-seconds needs a whole number from ${min} to ${max}`);
  }
  const graceText = v['late-grace-minutes'];
  const grace = graceText === undefined ? undefined : Number(graceText);
  if (
    grace !== undefined &&
    !(/^\d+$/.test(graceText!) && grace >= LATE_GRACE_RANGE.min && grace <= LATE_GRACE_RANGE.max)
  ) {
    usage(
      `--late-grace-minutes needs a whole number from ${LATE_GRACE_RANGE.min} to ${LATE_GRACE_RANGE.max}`,
    );
  }

  const running = await startCentre({
    db,
    port: port(v.port, '--port', 0),
    httpsPort: port(v['https-port'], '--https-port', 0),
    tls,
    adminSecret: v['admin-secret'] || process.env.KESTRELON_CENTRE_ADMIN_SECRET || undefined,
    assessmentDelayMs: delay,
    mediaLifetimeSeconds: lifetime,
    lateGraceMinutes: grace,
  });
  // Installed before the ready line, so a tool may stop the centre as soon as it reads it.
  const stop = () => {
    running.close().then(
      () => process.exit(0),
      () => process.exit(1),
    );
  };
  process.once('SIGTERM', stop);
  process.once('SIGINT', stop);
  const linkBase = running.httpsBase ?? running.base;
  const candidates = v.demo
    ? seedDemo(running.centre).map((c) => ({
        ...c,
        link: connectionLink(linkBase, c.token, DEMO_CENTRE_NAME, c.name),
      }))
    : [];
  const ready = {
    ready: true,
    base: running.base,
    https_base: running.httpsBase,
    admin_secret: running.adminSecret,
    candidates,
  };
  process.stdout.write(`${JSON.stringify(ready)}\n`);
  process.stdout.write(
    `Kestrelon reference centre on ${running.base}${running.httpsBase ? ` and ${running.httpsBase}` : ''} (database ${db})\n`,
  );
  for (const c of candidates) {
    process.stdout.write(
      `\n${c.name}: paste this connection link into the app's settings:\n${c.link}\n`,
    );
  }
  if (v.demo)
    process.stdout.write(
      '\nRooms: KL-4827 (open now), KL-5930 (opens tomorrow). Stop with Ctrl+C.\n',
    );
}

main().catch((error: unknown) => {
  process.stderr.write(`centre could not start: ${(error as Error).message}\n`);
  process.exit(1);
});
