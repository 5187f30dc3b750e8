// What the save indicator shows. A room follows its upload queue; practice work lives only in
// the library file, so it is "saved on this computer" unless the last write of that file failed.
import type { SaveState } from '../library/types';
import { workUnsaved } from '../library/library';
import type { AttemptKind } from '../state/route';
import type { SyncStatus } from './examState';

export type ShownSyncState = SyncStatus['state'] | 'failed';

export function shownSyncState(
  kind: AttemptKind,
  sync: SyncStatus['state'],
  save: SaveState,
): ShownSyncState {
  if (kind === 'room') return sync;
  return workUnsaved(save) ? 'failed' : 'local';
}
