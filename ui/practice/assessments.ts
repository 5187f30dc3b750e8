// The application's one set of practice assessment loops, over the host's centre relay, the
// candidate's centre session and the library store. Every call tells the centre's reach whether
// the centre answered, which is how the screens know that Writing waits for a silent centre.
import { bridge } from '../bridge/bridge';
import { centreApi } from '../centre/client';
import { watchedTransport } from '../centre/reach';
import { currentCentreSession } from '../centre/session';
import { findPractice, updatePractice } from '../library/store';
import { realScheduler } from '../state/scheduler';
import { createAssessments } from './assessment';

export const practiceAssessments = createAssessments({
  api: centreApi(watchedTransport((method, url, options) => bridge.centre(method, url, options))),
  session: currentCentreSession,
  findPractice,
  updatePractice,
  scheduler: realScheduler,
  newRef: () => crypto.randomUUID(),
});
