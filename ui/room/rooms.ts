// The application's one room synchronisation, over the host's centre relay and media fetch, the
// candidate's centre session, the library store and the exam player.
import { bridge } from '../bridge/bridge';
import { centreApi } from '../centre/client';
import { currentCentreSession } from '../centre/session';
import { mediaProgressStore, sectionWorkStore, syncStatusStore } from '../exam/examState';
import { forgetInMemory, keepInMemory } from '../exam/listening/media';
import { closeExam, openExam } from '../exam/session';
import { preferencesStore } from '../i18n/apply';
import { feedbackLanguageOf } from '../i18n/preferences';
import { library } from '../library/store';
import { navigate } from '../state/route';
import { realScheduler } from '../state/scheduler';
import { createRoomMedia } from './media';
import { createRoomSync } from './sync';

const api = centreApi((method, url, options) => bridge.centre(method, url, options));

export const roomMedia = createRoomMedia({
  scheduler: realScheduler,
  fetchPackage: async (id) => {
    const session = currentCentreSession();
    const record = library.findRoom(id);
    if (!session || !record)
      return { ok: false, error: { code: 'not_connected', message: '', status: 0 } };
    return api.package({ base: record.base, token: session.token }, id);
  },
  fetchBytes: (url) => bridge.media(url),
  keep: keepInMemory,
  release: forgetInMemory,
  setProgress: (progress) => mediaProgressStore.set(progress),
});

export const roomSync = createRoomSync({
  api,
  scheduler: realScheduler,
  media: roomMedia,
  session: currentCentreSession,
  library,
  feedbackLanguage: () => feedbackLanguageOf(preferencesStore.get()),
  exam: {
    open: (session, work, controller) => openExam(session, work, controller),
    close: closeExam,
    showWork: (work) => sectionWorkStore.set(work),
    setStatus: (status) => syncStatusStore.set(status),
  },
  navigate,
});

export const { lookupRoom, joinRoom, refreshAttempt, startRoomSection, submitRoomAttempt } =
  roomSync;

export { nextRoomSection } from './rules';
