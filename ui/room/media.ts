// A room section's files: the centre hands out temporary links with each package, the files are
// downloaded through the host before the section opens and kept in memory for the rest of the
// run, and a file that fails later is downloaded again on fresh links. Link fetches are shared
// per section, downloads and repairs per file, so parallel requests make one network call.
import type { CentreResult } from '../centre/client';
import type { MediaProgress } from '../exam/examState';
import type { SectionKey } from '../../domain/package/types';
import type { Scheduler } from '../state/scheduler';
import { linkSet, linkSetValid, type MediaLinkSet } from './rules';

/** A package entry as the centre sends it (`package` lists them, `start` returns one). */
export interface PackageEntry {
  section?: unknown;
  content?: unknown;
  media?: unknown;
  media_expires_in?: unknown;
  listening_policy?: unknown;
}

export interface MediaServices {
  readonly scheduler: Scheduler;
  /** The attempt's `package` call. */
  fetchPackage(id: string): Promise<CentreResult>;
  /** The bytes behind a link; rejects on any failure. */
  fetchBytes(url: string): Promise<ArrayBuffer>;
  /** An in-memory copy of the bytes and its address. */
  keep(bytes: ArrayBuffer, contentType: string): string;
  release(address: string): void;
  setProgress(progress: MediaProgress | null): void;
  /**
   * Keeps a downloaded file on this computer, so the section can reopen without the centre;
   * resolves false when it could not be kept.
   */
  store?(
    id: string,
    section: SectionKey,
    name: string,
    bytes: ArrayBuffer,
    contentType: string,
  ): Promise<boolean>;
  /** A file kept by `store`, or null. */
  load?(
    id: string,
    section: SectionKey,
    name: string,
  ): Promise<{ bytes: ArrayBuffer; contentType: string } | null>;
}

export const RETRY_WAIT_MS = 1500;

/** The entry for `section` among the `sections` of a package answer. */
export function packageEntry(data: unknown, section: SectionKey): PackageEntry | undefined {
  const sections: unknown = (data as { sections?: unknown } | null)?.sections;
  if (!Array.isArray(sections)) return undefined;
  return sections.find(
    (entry: unknown): entry is PackageEntry =>
      typeof entry === 'object' && entry !== null && (entry as PackageEntry).section === section,
  );
}

export type RoomMedia = ReturnType<typeof createRoomMedia>;

export function createRoomMedia(services: MediaServices) {
  const { scheduler } = services;
  const sets = new Map<string, MediaLinkSet>();
  const linkFetches = new Map<string, Promise<MediaLinkSet | null>>();
  const copies = new Map<string, string>();
  const downloads = new Map<string, Promise<string | null>>();
  const repairs = new Map<string, Promise<string | null>>();
  let generation = 0;

  const sectionKey = (id: string, section: SectionKey) => `${id}\n${section}`;
  const fileKey = (id: string, name: string) => `${id}\n${name}`;
  const wait = (ms: number) => new Promise<void>((resolve) => scheduler.after(ms, resolve));

  function recordLinks(
    id: string,
    section: SectionKey,
    entry: PackageEntry | undefined,
    requestedAt: number,
  ): MediaLinkSet {
    generation += 1;
    const set = linkSet(entry, requestedAt, generation);
    sets.set(sectionKey(id, section), set);
    return set;
  }

  function freshLinks(
    id: string,
    section: SectionKey,
    olderThan: number,
  ): Promise<MediaLinkSet | null> {
    const key = sectionKey(id, section);
    const current = sets.get(key);
    if (current && linkSetValid(current, scheduler.now()) && current.generation > olderThan) {
      return Promise.resolve(current);
    }
    const running = linkFetches.get(key);
    if (running) return running;
    const fetching = (async () => {
      const requestedAt = scheduler.now();
      const answer = await services.fetchPackage(id);
      if (!answer.ok) return null;
      const entry = packageEntry(answer.data, section);
      return entry ? recordLinks(id, section, entry, requestedAt) : null;
    })().finally(() => linkFetches.delete(key));
    linkFetches.set(key, fetching);
    return fetching;
  }

  async function tryDownload(
    id: string,
    section: SectionKey,
    set: MediaLinkSet | null | undefined,
    name: string,
  ): Promise<string | null> {
    const link = set?.links[name];
    if (!link || !linkSetValid(set, scheduler.now())) return null;
    try {
      const bytes = await services.fetchBytes(link.url);
      const address = services.keep(bytes, link.content_type);
      copies.set(fileKey(id, name), address);
      // A copy that cannot be kept only means the section needs the centre to reopen.
      if (services.store)
        await services.store(id, section, name, bytes, link.content_type).catch(() => false);
      return address;
    } catch {
      return null;
    }
  }

  async function download(
    id: string,
    section: SectionKey,
    name: string,
    forced: boolean,
  ): Promise<string | null> {
    const kept = copies.get(fileKey(id, name));
    if (kept !== undefined) return kept;
    let set: MediaLinkSet | null | undefined = sets.get(sectionKey(id, section));
    if (forced || !linkSetValid(set, scheduler.now())) {
      set = await freshLinks(id, section, set?.generation ?? 0);
    }
    let address = await tryDownload(id, section, set, name);
    if (address === null && !forced) {
      set = (await freshLinks(id, section, set?.generation ?? 0)) ?? set;
      address = await tryDownload(id, section, set, name);
    }
    if (address === null) {
      await wait(RETRY_WAIT_MS);
      const usable = linkSetValid(set, scheduler.now())
        ? set
        : await freshLinks(id, section, set?.generation ?? 0);
      address = await tryDownload(id, section, usable, name);
    }
    return address;
  }

  /** The file's in-memory address, downloading it when needed; null when it cannot be had. */
  function downloadMedia(
    id: string,
    section: SectionKey,
    name: string,
    forced = false,
  ): Promise<string | null> {
    const key = fileKey(id, name);
    const running = downloads.get(key);
    if (running && !forced) return running;
    const pending = download(id, section, name, forced).finally(() => {
      if (downloads.get(key) === pending) downloads.delete(key);
    });
    downloads.set(key, pending);
    return pending;
  }

  /** Records the entry's links and downloads all its files at once, counting them as they end. */
  async function prepareMedia(
    id: string,
    section: SectionKey,
    entry: PackageEntry | undefined,
    requestedAt: number,
  ): Promise<Record<string, string>> {
    const names = Object.keys(recordLinks(id, section, entry, requestedAt).links);
    let done = 0;
    services.setProgress({ done, total: names.length });
    try {
      const addresses = await Promise.all(
        names.map(async (name) => {
          const address = await downloadMedia(id, section, name);
          done += 1;
          services.setProgress({ done, total: names.length });
          return address;
        }),
      );
      const files: Record<string, string> = {};
      names.forEach((name, index) => {
        const address = addresses[index];
        if (address) files[name] = address;
      });
      return files;
    } finally {
      services.setProgress(null);
    }
  }

  /**
   * The section's files from the copies kept on this computer, for a section reopened without
   * the centre; null when any of them is missing (the section then needs the centre).
   */
  async function openKept(
    id: string,
    section: SectionKey,
    names: readonly string[],
  ): Promise<Record<string, string> | null> {
    const files: Record<string, string> = {};
    for (const name of names) {
      const key = fileKey(id, name);
      const inMemory = copies.get(key);
      if (inMemory !== undefined) {
        files[name] = inMemory;
        continue;
      }
      const kept = services.load ? await services.load(id, section, name) : null;
      if (!kept) return null;
      const address = services.keep(kept.bytes, kept.contentType);
      copies.set(key, address);
      files[name] = address;
    }
    return files;
  }

  /** A file that failed to play: its replacement, downloaded once however often it is asked for. */
  function repairMedia(
    id: string,
    section: SectionKey,
    name: string,
    failed: string,
  ): Promise<string | null> {
    const key = fileKey(id, name);
    const running = repairs.get(key);
    if (running) return running;
    const kept = copies.get(key);
    if (kept !== undefined && kept !== failed) return Promise.resolve(kept);
    if (kept !== undefined) {
      copies.delete(key);
      services.release(kept);
    }
    const pending = downloadMedia(id, section, name, true).finally(() => repairs.delete(key));
    repairs.set(key, pending);
    return pending;
  }

  return {
    recordLinks,
    freshLinks,
    downloadMedia,
    prepareMedia,
    repairMedia,
    openKept,
    /** The section's current link set (tests and the repair path read it). */
    linkSetOf: (id: string, section: SectionKey) => sets.get(sectionKey(id, section)),
  };
}
