// Expiring media links. A link names the attempt, the section and the file, carries its expiry
// on the centre's clock, and is signed with the centre's key: the address alone grants access
// (the application sends no token for downloads), and only until it expires. The key and the
// lifetime are kept in the database, so links handed out before a restart still work after it.
import { createHmac, randomBytes, timingSafeEqual } from 'node:crypto';
import type { Store } from './storage';

export const MEDIA_LIFETIME_SECONDS = 3600;
/** The lifetimes the admin endpoint and the command line accept. */
export const MEDIA_LIFETIME_RANGE = { min: 10, max: 86_400 } as const;

export type LinkCheck = 'ok' | 'bad_signature' | 'expired';

export class MediaSigner {
  private readonly key: Buffer;

  constructor(private readonly store: Store) {
    const stored = store.meta('media_key');
    if (stored !== null && /^[0-9a-f]{64}$/.test(stored)) {
      this.key = Buffer.from(stored, 'hex');
    } else {
      this.key = randomBytes(32);
      store.setMeta('media_key', this.key.toString('hex'));
    }
  }

  /** Seconds a link stays valid from the moment it is handed out. */
  get lifetimeSeconds(): number {
    const stored = Number(this.store.meta('media_lifetime_seconds'));
    return Number.isSafeInteger(stored) && stored > 0 ? stored : MEDIA_LIFETIME_SECONDS;
  }

  set lifetimeSeconds(seconds: number) {
    this.store.setMeta('media_lifetime_seconds', String(seconds));
  }

  private signature(attemptId: string, section: string, name: string, expires: number): Buffer {
    return createHmac('sha256', this.key)
      .update(`${attemptId}\n${section}\n${name}\n${expires}`)
      .digest();
  }

  /** The path and query of a link, relative to the centre's base address. */
  link(
    attemptId: string,
    section: string,
    name: string,
    now: number,
    lifetimeSeconds = this.lifetimeSeconds,
  ): string {
    const expires = Math.floor(now / 1000) + lifetimeSeconds;
    const sig = this.signature(attemptId, section, name, expires).toString('hex');
    const path = [attemptId, section, name].map(encodeURIComponent).join('/');
    return `media/${path}?expires=${expires}&sig=${sig}`;
  }

  check(
    attemptId: string,
    section: string,
    name: string,
    expiresText: string | null,
    sigText: string | null,
    now: number,
  ): LinkCheck {
    if (
      !expiresText ||
      !/^\d{1,12}$/.test(expiresText) ||
      !sigText ||
      !/^[0-9a-f]{64}$/.test(sigText)
    ) {
      return 'bad_signature';
    }
    const expires = Number(expiresText);
    const given = Buffer.from(sigText, 'hex');
    if (!timingSafeEqual(given, this.signature(attemptId, section, name, expires)))
      return 'bad_signature';
    return now >= expires * 1000 ? 'expired' : 'ok';
  }
}
