// In-memory copies of recordings. The web view's media player cannot play the application's own
// scheme, so every recording (the sound-check sample included) is fetched and played from an
// object address. Copies are kept per address for the life of the page.
import { oggStreamSeconds } from './oggOpus';

const copies = new Map<string, Promise<string>>();
/** Seconds of each in-memory copy that is an Ogg Opus recording, by its object address. */
const seconds = new Map<string, number>();

async function fetchCopy(address: string, fresh: boolean): Promise<string> {
  const response = await fetch(address, fresh ? { cache: 'reload' } : {});
  if (!response.ok) throw new Error(`media ${response.status}`);
  return keepInMemory(await response.arrayBuffer(), response.headers.get('Content-Type') ?? '');
}

/**
 * An object address for bytes fetched elsewhere (a room's recordings come through the host), with
 * the length measured as for every other copy. `forget` frees it again.
 */
export function keepInMemory(bytes: ArrayBuffer, type: string): string {
  const copy = URL.createObjectURL(new Blob([bytes], type ? { type } : {}));
  const length = oggStreamSeconds(new Uint8Array(bytes));
  if (length !== null) seconds.set(copy, length);
  return copy;
}

export function forgetInMemory(address: string): void {
  seconds.delete(address);
  URL.revokeObjectURL(address);
}

/** The length measured from the stream when the in-memory copy at `address` was made. */
export function recordingSeconds(address: string): number | null {
  return seconds.get(address) ?? null;
}

/**
 * The object address of an in-memory copy of `address`, or the plain address when it cannot be
 * fetched (the player's repair then tries again). `fresh` fetches past every cache, for a copy
 * that failed to play.
 */
export function inMemoryCopy(address: string, fresh = false): Promise<string> {
  const known = copies.get(address);
  if (known !== undefined && !fresh) return known;
  const pending = fetchCopy(address, fresh).catch(() => {
    // A failed fetch is not kept, so that the next request tries again.
    if (copies.get(address) === pending) copies.delete(address);
    return address;
  });
  copies.set(address, pending);
  return pending;
}

/** The sound-check sample's address inside the application. */
export const SOUND_CHECK_SAMPLE = './practice/soundcheck.ogg';
