// Interface-wide containers owned by the shell itself.
import { createStore } from '../state/store';

export interface UiFlags {
  /** The close confirmation is showing. */
  readonly confirmClose: boolean;
  /** Closing was held because the last write of the library failed. */
  readonly closeUnsaved: boolean;
}

export const uiFlagsStore = createStore<UiFlags>({ confirmClose: false, closeUnsaved: false });

export function setUiFlags(change: Partial<UiFlags>): void {
  uiFlagsStore.set((flags) => ({ ...flags, ...change }));
}
