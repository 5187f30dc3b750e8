// The host's boot facts once `boot` has answered: nothing until then, and nothing for good if it
// failed. The centre calls of a room carry the device id from here.
import { createStore } from '../state/store';
import type { BootFacts } from './bridge';

export const bootFactsStore = createStore<BootFacts | null>(null);

/** This computer's device id, or undefined before boot (or without a host that answered). */
export function currentDeviceId(): string | undefined {
  const id = bootFactsStore.get()?.device_id;
  return typeof id === 'string' && id !== '' ? id : undefined;
}
