// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { describe, expect, test, vi } from 'vitest';
import { activeText as active, installDomRoot, pressKey as key } from '../widgets/testing/domRoot';
import { CloseConfirm } from './CloseConfirm';
import { setUiFlags, uiFlagsStore } from './state';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

describe('close confirmation', () => {
  const buttonNamed = (text: string) =>
    [...host.querySelectorAll('button')].find((b) => b.textContent === text) as HTMLButtonElement;

  test('shows only while confirmClose is set, with "Stay in the test" focused', () => {
    act(() => root.render(<CloseConfirm closeAnyway={() => undefined} />));
    expect(host.querySelector('[role="dialog"]')).toBeNull();
    act(() => setUiFlags({ confirmClose: true }));
    expect(host.querySelector('h2')?.textContent).toBe('The test is still running');
    expect(active()).toBe('Stay in the test');
    expect((host.querySelector('.modal') as HTMLElement).style.width).toBe('460px');
  });

  test.each([
    ['Stay in the test', () => act(() => buttonNamed('Stay in the test').click())],
    ['Escape', () => key(host.querySelector('[role="dialog"]') as HTMLElement, { key: 'Escape' })],
  ])('%s clears the flag and keeps the window', (_name, stay) => {
    const closeAnyway = vi.fn();
    act(() => root.render(<CloseConfirm closeAnyway={closeAnyway} />));
    act(() => setUiFlags({ confirmClose: true }));
    stay();
    expect(uiFlagsStore.get().confirmClose).toBe(false);
    expect(closeAnyway).not.toHaveBeenCalled();
  });

  test('"Close the app" closes', () => {
    const closeAnyway = vi.fn();
    act(() => root.render(<CloseConfirm closeAnyway={closeAnyway} />));
    act(() => setUiFlags({ confirmClose: true }));
    act(() => buttonNamed('Close the app').click());
    expect(closeAnyway).toHaveBeenCalledOnce();
  });

  test('after a failed save it says the newest work is not saved, and either answer clears it', () => {
    const closeAnyway = vi.fn();
    act(() => root.render(<CloseConfirm closeAnyway={closeAnyway} />));
    act(() => setUiFlags({ closeUnsaved: true }));
    expect(host.querySelector('h2')?.textContent).toBe('Your newest work is not saved');
    expect(active()).toBe('Stay in the app');
    act(() => buttonNamed('Stay in the app').click());
    expect(uiFlagsStore.get().closeUnsaved).toBe(false);
    expect(host.querySelector('[role="dialog"]')).toBeNull();
    act(() => setUiFlags({ closeUnsaved: true }));
    act(() => buttonNamed('Close without saving').click());
    expect(closeAnyway).toHaveBeenCalledOnce();
  });
});
