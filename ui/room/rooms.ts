// The application's one room synchronisation, over the host's centre relay and media fetch, the
// candidate's centre session, the library store and the exam player.
import { bridge } from '../bridge/bridge';
import { currentDeviceId } from '../bridge/bootFacts';
import { centreApi } from '../centre/client';
import { watchedTransport } from '../centre/reach';
import { currentCentreSession } from '../centre/session';
import { mediaProgressStore, sectionWorkStore, syncStatusStore } from '../exam/examState';
import { forgetInMemory, keepInMemory } from '../exam/listening/media';
import { closeExam, handInSection, openExam } from '../exam/session';
import { preferencesStore } from '../i18n/apply';
import { feedbackLanguageOf } from '../i18n/preferences';
import { library } from '../library/store';
import { navigate, routeStore } from '../state/route';
import { showToast } from '../state/toasts';
import { messagesStore } from '../i18n/messages';
import { realScheduler } from '../state/scheduler';
import { createRoomMedia } from './media';
import { createRoomSync } from './sync';

// Every call tells the centre's reach whether the centre answered (what the results say of
// Writing waiting for it).
const api = centreApi(
  watchedTransport((method, url, options) => bridge.centre(method, url, options)),
);

export const roomMedia = createRoomMedia({
  scheduler: realScheduler,
  fetchPackage: async (id) => {
    const session = currentCentreSession();
    const record = library.findRoom(id);
    if (!session || !record)
      return { ok: false, error: { code: 'not_connected', message: '', status: 0 } };
    const device = currentDeviceId();
    return api.package(
      { base: record.base, token: session.token, ...(device ? { device } : {}) },
      id,
    );
  },
  fetchBytes: (url) => bridge.media(url),
  keep: keepInMemory,
  release: forgetInMemory,
  setProgress: (progress) => mediaProgressStore.set(progress),
  // Kept in the data folder so that the section reopens without the centre; the record lists
  // what is kept.
  store: async (id, section, name, bytes, contentType) => {
    const kept = await bridge.storeRoomMedia(id, section, name, bytes, contentType);
    if (kept) {
      library.updateRoom(id, (r) =>
        r.media?.[section]?.[name] === contentType
          ? r
          : {
              ...r,
              media: { ...r.media, [section]: { ...r.media?.[section], [name]: contentType } },
            },
      );
    }
    return kept;
  },
  load: async (id, section, name) => {
    const contentType = library.findRoom(id)?.media?.[section]?.[name];
    const bytes = contentType ? await bridge.loadRoomMedia(id, section, name) : null;
    return bytes && contentType ? { bytes, contentType } : null;
  },
});

export const roomSync = createRoomSync({
  api,
  scheduler: realScheduler,
  media: roomMedia,
  session: currentCentreSession,
  deviceId: currentDeviceId,
  library: { ...library, rooms: () => library.library.get().rooms },
  feedbackLanguage: () => feedbackLanguageOf(preferencesStore.get()),
  exam: {
    open: (session, work, controller) => openExam(session, work, controller),
    close: closeExam,
    showWork: (work) => sectionWorkStore.set(work),
    setStatus: (status) => syncStatusStore.set(status),
    handIn: (reason) => handInSection(reason).catch(() => undefined),
  },
  dropMedia: (id, section) => {
    if (!library.findRoom(id)?.media?.[section]) return;
    library.updateRoom(id, (r) => {
      const media = { ...r.media };
      delete media[section];
      return { ...r, media };
    });
    void bridge.dropRoomMedia(id, section);
  },
  tellRefused: (code) => {
    const m = messagesStore.get()?.m;
    if (!m) return;
    const why = m.room.refusedWhy[code as keyof typeof m.room.refusedWhy] ?? '';
    showToast(`${m.room.refusedTitle}. ${why}`, { tone: 'error', ms: 10_000 });
  },
  tellUnusable: () => {
    const m = messagesStore.get()?.m;
    if (m) showToast(m.errors.bad_answer, { tone: 'error', ms: 10_000 });
  },
  navigate,
  currentRoute: () => routeStore.get(),
});

export const {
  lookupRoom,
  joinRoom,
  refreshAttempt,
  startRoomSection,
  submitRoomAttempt,
  resumeHandIns,
} = roomSync;

export { nextRoomSection } from './rules';
