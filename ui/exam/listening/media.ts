// In-memory copies of recordings. The web view's media player cannot play the application's own
// scheme, so every recording (the sound-check sample included) is fetched and played from an
// object address. Copies are kept per address for the life of the page.

const copies = new Map<string, Promise<string>>();

async function fetchCopy(address: string, fresh: boolean): Promise<string> {
  const response = await fetch(address, fresh ? { cache: 'reload' } : {});
  if (!response.ok) throw new Error(`media ${response.status}`);
  return URL.createObjectURL(await response.blob());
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
