// Flexible resume points live in the web view's own storage, not in the library file: they are a
// convenience of this computer, not part of the candidate's work.
import type { ResumeStore } from './controller';
import { parseResumePoint } from './playback';

export const localResumeStore: ResumeStore = {
  read(key) {
    try {
      return parseResumePoint(localStorage.getItem(key));
    } catch {
      return null;
    }
  },
  write(key, point) {
    try {
      localStorage.setItem(key, JSON.stringify({ part: point.part, time: point.time }));
    } catch {
      // Without storage a reopening starts the part again; playback itself goes on.
    }
  },
  remove(key) {
    try {
      localStorage.removeItem(key);
    } catch {
      // Nothing stored can be left behind when storage is unavailable.
    }
  },
};
