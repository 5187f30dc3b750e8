// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { describe, expect, test } from 'vitest';
import { saveStateStore } from '../library/store';
import { installDomRoot } from '../widgets/testing/domRoot';
import { SaveFailedNotice } from './SaveFailedNotice';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

describe('the notice that the newest work is not saved', () => {
  test.each([
    ['saved', { state: 'saved', at: 1 }, false],
    ['a write failed', { state: 'error', at: 1, failedWrites: 1 }, true],
    ['a retry is running', { state: 'saving', at: 1, failedWrites: 2 }, true],
    ['the file could not be read at start', { state: 'error', at: 1 }, false],
  ] as const)('%s', (_name, state, shown) => {
    act(() => saveStateStore.set(state));
    act(() => root.render(<SaveFailedNotice />));
    const alert = host.querySelector('[role="alert"]');
    expect(alert !== null).toBe(shown);
    if (shown) {
      expect(alert?.textContent).toContain('Your newest work is not saved on this computer');
      expect([...host.querySelectorAll('button')].map((b) => b.textContent)).toEqual([
        'Open the data folder',
        'Try again now',
      ]);
    }
  });

  test('goes away once a write lands', () => {
    act(() => saveStateStore.set({ state: 'error', at: 1, failedWrites: 1 }));
    act(() => root.render(<SaveFailedNotice />));
    expect(host.querySelector('[role="alert"]')).not.toBeNull();
    act(() => saveStateStore.set({ state: 'saved', at: 2 }));
    expect(host.querySelector('[role="alert"]')).toBeNull();
  });
});
