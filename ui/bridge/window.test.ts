import { describe, expect, test } from 'vitest';
import { handleCloseRequest } from './window';

describe('a close request', () => {
  test.each([
    ['without a guard', null, true, ['save', 'destroy']],
    ['with a guard that allows it', (): boolean => true, true, ['save', 'destroy']],
    ['with a guard that holds it', (): boolean => false, true, ['blocked']],
    ['when the last write fails', null, false, ['save', 'unsaved']],
  ] as const)('%s', async (_name, guard, saves, expected) => {
    const steps: string[] = [];
    await handleCloseRequest({
      guard: () => guard,
      onClose: async () => {
        steps.push('save');
        if (!saves) throw 'library_too_large';
      },
      onBlocked: () => steps.push('blocked'),
      onUnsaved: () => steps.push('unsaved'),
      destroy: () => steps.push('destroy'),
    });
    expect(steps).toEqual(expected);
  });

  test('waits for the write before destroying the window', async () => {
    const steps: string[] = [];
    let finish: () => void = () => undefined;
    const done = handleCloseRequest({
      guard: () => null,
      onClose: () => new Promise<void>((resolve) => (finish = resolve)),
      onBlocked: () => steps.push('blocked'),
      onUnsaved: () => steps.push('unsaved'),
      destroy: () => steps.push('destroy'),
    });
    await Promise.resolve();
    expect(steps).toEqual([]);
    finish();
    await done;
    expect(steps).toEqual(['destroy']);
  });
});
