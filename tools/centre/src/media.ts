// Expiring media links. A link names the attempt, the section and the file, carries its expiry
// on the centre's clock, and is signed with a key made at start: the address alone grants
// access (the application sends no token for downloads), and only until it expires.
import { createHmac, randomBytes, timingSafeEqual } from 'node:crypto';

export const MEDIA_LIFETIME_SECONDS = 3600;

export type LinkCheck = 'ok' | 'bad_signature' | 'expired';

export class MediaSigner {
  private readonly key = randomBytes(32);

  private signature(attemptId: string, section: string, name: string, expires: number): Buffer {
    return createHmac('sha256', this.key).update(`${attemptId}\n${section}\n${name}\n${expires}`).digest();
  }

  /** The path and query of a link, relative to the centre's base address. */
  link(attemptId: string, section: string, name: string, now: number): string {
    const expires = Math.floor(now / 1000) + MEDIA_LIFETIME_SECONDS;
    const sig = this.signature(attemptId, section, name, expires).toString('hex');
    const path = [attemptId, section, name].map(encodeURIComponent).join('/');
    return `media/${path}?expires=${expires}&sig=${sig}`;
  }

  check(attemptId: string, section: string, name: string, expiresText: string | null, sigText: string | null, now: number): LinkCheck {
    if (!expiresText || !/^\d{1,12}$/.test(expiresText) || !sigText || !/^[0-9a-f]{64}$/.test(sigText)) {
      return 'bad_signature';
    }
    const expires = Number(expiresText);
    const given = Buffer.from(sigText, 'hex');
    if (!timingSafeEqual(given, this.signature(attemptId, section, name, expires))) return 'bad_signature';
    return now >= expires * 1000 ? 'expired' : 'ok';
  }
}
