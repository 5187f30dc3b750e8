// The library as the application uses it: the library and save-state containers, the named
// operations that change the library, and writing it back through the host.
//
// Saving. Every change (once the stored document has been read) restarts a 450 ms timer, so a
// burst of changes gives one write; changes that never pause are still written 1,000 ms after the
// first of them that is not yet on disk. Writes go through one queue: at most one write is in flight,
// and a write asked for while another runs (the timer firing, or saveLibraryNow at closing) waits
// for it and then serialises the library as it is at that moment. The newest text therefore
// always lands last, and a queued write whose text equals the last one written skips itself.
// The text last written successfully is remembered, so after a failed write the next save (a new
// change or saveLibraryNow) writes again even when nothing changed. The document as read at boot
// counts as written.

import type { RoomAttempt } from '../../domain/protocol/attempt';
import type { SectionContent, SectionKey } from '../../domain/package/types';
import { foldedWait, realScheduler, type Scheduler } from '../state/scheduler';
import { createStore, type ObservableStore } from '../state/store';
import {
  EMPTY_LIBRARY,
  type MarkedRecord,
  changePractice,
  changeRoom,
  changeRoomWork,
  dropPractice,
  findPractice,
  findRoom,
  markUnderstood,
  understoodOf,
  putPractice,
  putRoomAttempt,
  putRoomContent,
} from './document';
import { readLibrary, type ReadResult } from './read';
import { libraryText, sameLibraryText, type LibraryText } from './serialise';
import type { Library, PracticeAttempt, RoomRecord, SaveState, SectionWork } from './types';

/** One question of one attempt, as the notebook marks it. */
export interface NotebookMark extends MarkedRecord {
  /** The section and the question number: "reading:12". */
  readonly key: string;
}

export const SAVE_DELAY_MS = 450;
/** No change waits longer than this for the disk, however long the candidate keeps typing. */
export const SAVE_LONGEST_MS = 1000;
const FIRST_RETRY_MS = 1000;
const LONGEST_RETRY_MS = 30_000;

/** The wait before the next try after `failedWrites` failed writes in a row: 1 s, doubling, 30 s at most. */
export function saveRetryDelay(failedWrites: number): number {
  const doublings = Math.max(0, Math.min(failedWrites - 1, 16));
  return Math.min(LONGEST_RETRY_MS, FIRST_RETRY_MS * 2 ** doublings);
}

/** Whether the newest work may be missing from the file: the last write failed. */
export function workUnsaved(state: SaveState): boolean {
  return (state.failedWrites ?? 0) > 0;
}

/** The part of the host bridge the library needs. */
export interface LibraryBridge {
  loadLibrary(): Promise<string | null>;
  /** `parts`, when given, yields the same document as UTF-8 pieces, cheaper to send than the text. */
  saveLibrary(text: string, parts?: () => readonly Uint8Array[]): Promise<void>;
}

export interface LibraryOptions {
  scheduler?: Scheduler;
  /** The developer console; failures are reported there and in the save state. */
  log?: (message: string, error: unknown) => void;
  /** The shell's containers, when it made them; otherwise new ones. */
  library?: ObservableStore<Library>;
  saveState?: ObservableStore<SaveState>;
}

export interface LibraryService {
  readonly library: ObservableStore<Library>;
  readonly saveState: ObservableStore<SaveState>;
  /** Reads the stored document once, at boot; the bridge is kept for every later write. */
  loadLibraryDocument(bridge: LibraryBridge): Promise<void>;
  saveLibraryNow(): Promise<void>;
  findPractice(id: string): PracticeAttempt | undefined;
  findRoom(attemptId: string): RoomRecord | undefined;
  upsertPractice(attempt: PracticeAttempt): void;
  updatePractice(id: string, change: (attempt: PracticeAttempt) => PracticeAttempt): void;
  /** Returns the undo: it puts the removed record back at the place its `createdAt` gives. */
  removePractice(id: string): () => void;
  upsertRoomAttempt(base: string, attempt: RoomAttempt): void;
  setRoomContent(attemptId: string, section: SectionKey, content: SectionContent): void;
  updateRoomWork(
    attemptId: string,
    section: SectionKey,
    change: (work: SectionWork) => SectionWork,
  ): void;
  /** Changes a room record's own fields: pending hand-ins, refused answers, the clock offset. */
  updateRoom(attemptId: string, change: (record: RoomRecord) => RoomRecord): void;
  /**
   * Marks questions of attempts as understood (or not) in the mistakes notebook. Returns the
   * undo, which gives back exactly the marks this call changed.
   */
  setUnderstood(marks: readonly NotebookMark[], understood: boolean): () => void;
  /** Stops listening to the library and drops a pending save (tests and teardown). */
  dispose(): void;
}

export function createLibrary(options: LibraryOptions = {}): LibraryService {
  const scheduler = options.scheduler ?? realScheduler;
  const log = options.log ?? ((message, error) => console.error(message, error));
  const library = options.library ?? createStore<Library>(EMPTY_LIBRARY);
  const saveState = options.saveState ?? createStore<SaveState>({ state: 'idle', at: 0 });

  // Set once the stored document has been read: before that nothing may be written, or an
  // early save (a close during boot) would replace the file with an empty library.
  let bridge: LibraryBridge | null = null;
  let lastWritten: LibraryText | null = null;
  let cancelTimer: (() => void) | null = null;
  // When the oldest change not yet taken up by a write was made; null when none waits.
  let pendingSince: number | null = null;
  // The end of the write queue; it never rejects, so a failed write does not block later ones.
  let queue: Promise<void> = Promise.resolve();

  function cancelScheduledSave(): void {
    cancelTimer?.();
    cancelTimer = null;
    pendingSince = null;
  }

  async function writeCurrent(): Promise<void> {
    // This write takes the newest text, so a save scheduled meanwhile has nothing left to do.
    cancelScheduledSave();
    const host = bridge;
    if (!host) return;
    const current = libraryText(library.get());
    if (sameLibraryText(current, lastWritten)) return;
    const failedWrites = saveState.get().failedWrites ?? 0;
    saveState.set({ state: 'saving', at: scheduler.now(), ...failures(failedWrites) });
    try {
      await host.saveLibrary(current.text, current.parts);
    } catch (error) {
      log('Saving failed', error);
      saveState.set({ state: 'error', at: scheduler.now(), failedWrites: failedWrites + 1 });
      retryLater(failedWrites + 1);
      throw error;
    }
    lastWritten = current;
    saveState.set({ state: 'saved', at: scheduler.now() });
  }

  const failures = (n: number): Pick<SaveState, 'failedWrites'> =>
    n > 0 ? { failedWrites: n } : {};

  // While writes keep failing (a full disk, a read-only file) the library is written again after
  // a growing wait, not only on the next change; a change meanwhile saves at its usual delay.
  function retryLater(failedWrites: number): void {
    if (cancelTimer) return;
    cancelTimer = scheduler.after(saveRetryDelay(failedWrites), () => {
      cancelTimer = null;
      saveLibraryNow().catch(() => undefined);
    });
  }

  function saveLibraryNow(): Promise<void> {
    cancelScheduledSave();
    const write = queue.then(writeCurrent);
    queue = write.catch(() => undefined);
    return write;
  }

  const unsubscribe = library.subscribe(() => {
    if (!bridge) return;
    const now = scheduler.now();
    const since = pendingSince ?? now;
    cancelScheduledSave();
    pendingSince = since;
    cancelTimer = scheduler.after(foldedWait(now, since, SAVE_DELAY_MS, SAVE_LONGEST_MS), () => {
      cancelTimer = null;
      pendingSince = null;
      // The save state shows a failure; nobody waits on a scheduled save.
      saveLibraryNow().catch(() => undefined);
    });
  });

  async function loadLibraryDocument(host: LibraryBridge): Promise<void> {
    let read: ReadResult;
    try {
      read = readLibrary(await host.loadLibrary());
    } catch (error) {
      read = { ok: false, library: EMPTY_LIBRARY, error };
    }
    library.set(read.library);
    // What was read counts as written: closing without a change writes nothing. After a failed
    // read this also keeps the unreadable file (which may hold every earlier attempt) in place
    // until the candidate really changes something.
    lastWritten = libraryText(read.library);
    if (!read.ok) {
      log('The local record could not be read', read.error);
      saveState.set({ state: 'error', at: scheduler.now() });
    }
    // Only from here on do changes schedule saves; reading itself never writes.
    bridge = host;
  }

  const change = (next: (current: Library) => Library) => library.set(next);

  return {
    library,
    saveState,
    loadLibraryDocument,
    saveLibraryNow,
    findPractice: (id) => findPractice(library.get(), id),
    findRoom: (attemptId) => findRoom(library.get(), attemptId),
    upsertPractice(attempt) {
      change((l) => putPractice(l, attempt, scheduler.now()));
    },
    updatePractice(id, update) {
      change((l) => changePractice(l, id, update, scheduler.now()));
    },
    removePractice(id) {
      const removed = findPractice(library.get(), id);
      if (!removed) return () => undefined;
      change((l) => dropPractice(l, id));
      return () => change((l) => putPractice(l, removed, scheduler.now()));
    },
    upsertRoomAttempt(base, attempt) {
      change((l) => putRoomAttempt(l, base, attempt, scheduler.now()));
    },
    setRoomContent(attemptId, section, content) {
      change((l) => putRoomContent(l, attemptId, section, content));
    },
    updateRoomWork(attemptId, section, update) {
      change((l) => changeRoomWork(l, attemptId, section, update, scheduler.now()));
    },
    updateRoom(attemptId, update) {
      change((l) => changeRoom(l, attemptId, update, scheduler.now()));
    },
    setUnderstood(marks, understood) {
      // The marks that really change, per record, so that the undo touches nothing else.
      const changes = new Map<string, { target: MarkedRecord; keys: string[] }>();
      const current = library.get();
      for (const mark of marks) {
        const record =
          mark.kind === 'practice' ? findPractice(current, mark.id) : findRoom(current, mark.id);
        if (!record || understoodOf(record).includes(mark.key) === understood) continue;
        const id = `${mark.kind}:${mark.id}`;
        const entry = changes.get(id) ?? { target: { kind: mark.kind, id: mark.id }, keys: [] };
        if (!entry.keys.includes(mark.key)) entry.keys.push(mark.key);
        changes.set(id, entry);
      }
      if (changes.size === 0) return () => undefined;
      const apply = (value: boolean) =>
        change((l) =>
          [...changes.values()].reduce(
            (next, c) => markUnderstood(next, c.target, c.keys, value),
            l,
          ),
        );
      apply(understood);
      return () => apply(!understood);
    },
    dispose() {
      unsubscribe();
      cancelScheduledSave();
    },
  };
}
