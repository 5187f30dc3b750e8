// The application's one set of practice assessment loops, over the host's centre relay, the
// candidate's centre session and the library store.
import { bridge } from '../bridge/bridge';
import { centreApi } from '../centre/client';
import { currentCentreSession } from '../centre/session';
import { findPractice, updatePractice } from '../library/store';
import { realScheduler } from '../state/scheduler';
import { createAssessments } from './assessment';

export const practiceAssessments = createAssessments({
  api: centreApi((method, url, options) => bridge.centre(method, url, options)),
  session: currentCentreSession,
  findPractice,
  updatePractice,
  scheduler: realScheduler,
  newRef: () => crypto.randomUUID(),
});
