import { describe, expect, test } from 'vitest';
import type { SaveState } from '../library/types';
import { shownSyncState } from './syncState';

const save = (state: SaveState['state'], failedWrites?: number): SaveState => ({
  state,
  at: 1,
  ...(failedWrites === undefined ? {} : { failedWrites }),
});

describe('the save indicator', () => {
  test.each<
    [string, 'practice' | 'room', 'local' | 'saving' | 'saved' | 'offline', SaveState, string]
  >([
    ['practice, saved', 'practice', 'local', save('saved'), 'local'],
    ['practice, while writing', 'practice', 'local', save('saving'), 'local'],
    ['practice, the write failed', 'practice', 'local', save('error', 1), 'failed'],
    [
      'practice, a retry in flight after failures',
      'practice',
      'local',
      save('saving', 3),
      'failed',
    ],
    ['practice, the file could not be read at start', 'practice', 'local', save('error'), 'local'],
    ['room, offline', 'room', 'offline', save('saved'), 'offline'],
    ['room, uploaded', 'room', 'saved', save('error', 2), 'saved'],
  ])('%s', (_name, kind, sync, state, shown) => {
    expect(shownSyncState(kind, sync, state)).toBe(shown);
  });
});
