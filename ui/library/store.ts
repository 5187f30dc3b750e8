// The application's one library: its two containers and the operations bound to them. The boot
// sequence calls loadLibraryDocument with the host bridge; everything else only changes the
// library through these operations.

import { createLibrary } from './library';

export const library = createLibrary();

export const libraryStore = library.library;
export const saveStateStore = library.saveState;

export const {
  loadLibraryDocument,
  saveLibraryNow,
  findPractice,
  findRoom,
  upsertPractice,
  updatePractice,
  removePractice,
  upsertRoomAttempt,
  setRoomContent,
  updateRoomWork,
  setUnderstood,
} = library;
