// @vitest-environment jsdom
import { act, useState } from 'react';
import type { Root } from 'react-dom/client';
import { describe, expect, test, vi } from 'vitest';
import { CloseConfirm } from './CloseConfirm';
import { Modal } from './Modal';
import { uiFlagsStore } from './state';
import { installDomRoot } from './testing/domRoot';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

const key = (target: Element, init: KeyboardEventInit) =>
  act(() => {
    target.dispatchEvent(
      new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init }),
    );
  });
const active = () => (document.activeElement as HTMLElement | null)?.textContent ?? null;

function Opener({ autofocus, dismissable }: { autofocus: boolean; dismissable: boolean }) {
  const [open, setOpen] = useState(false);
  return (
    <>
      <button onClick={() => setOpen(true)}>open</button>
      {open ? (
        <Modal title="Title" onClose={() => setOpen(false)} dismissable={dismissable}>
          <button disabled>disabled</button>
          <button>first</button>
          <input aria-label="field" />
          <button data-autofocus={autofocus || undefined}>last</button>
        </Modal>
      ) : null}
    </>
  );
}

function openWith(autofocus: boolean, dismissable = true) {
  act(() => root.render(<Opener autofocus={autofocus} dismissable={dismissable} />));
  const opener = host.querySelector('button') as HTMLButtonElement;
  opener.focus();
  act(() => opener.click());
  return opener;
}

describe('modal dialog', () => {
  test.each([
    [false, 'first'],
    [true, 'last'],
  ])('with autofocus marked %s, focus moves to %s', (autofocus, focused) => {
    openWith(autofocus);
    expect(active()).toBe(focused);
    const dialog = host.querySelector('[role="dialog"]');
    expect(dialog?.getAttribute('aria-labelledby')).toBe(host.querySelector('h2')?.id);
  });

  test('Tab and Shift+Tab cycle within the dialog', () => {
    openWith(true);
    const dialog = host.querySelector('[role="dialog"]') as HTMLElement;
    key(dialog, { key: 'Tab' });
    expect(active()).toBe('first');
    key(dialog, { key: 'Tab', shiftKey: true });
    expect(active()).toBe('last');
  });

  test.each([
    ['Escape', (dialog: HTMLElement) => key(dialog, { key: 'Escape' })],
    [
      'a press on the overlay',
      (dialog: HTMLElement) =>
        act(() => {
          dialog.parentElement?.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
        }),
    ],
  ])('%s closes it and focus returns to the opener', (_name, dismiss) => {
    const opener = openWith(false);
    dismiss(host.querySelector('[role="dialog"]') as HTMLElement);
    expect(host.querySelector('[role="dialog"]')).toBeNull();
    expect(document.activeElement).toBe(opener);
  });

  test('a press inside the dialog, or Escape when not dismissable, keeps it open', () => {
    openWith(false, false);
    const dialog = host.querySelector('[role="dialog"]') as HTMLElement;
    act(() => {
      dialog.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    key(dialog, { key: 'Escape' });
    act(() => {
      dialog.parentElement?.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    });
    expect(host.querySelector('[role="dialog"]')).not.toBeNull();
  });
});

describe('close confirmation', () => {
  const buttonNamed = (text: string) =>
    [...host.querySelectorAll('button')].find((b) => b.textContent === text) as HTMLButtonElement;

  test('shows only while confirmClose is set, with "Stay in the test" focused', () => {
    act(() => root.render(<CloseConfirm closeAnyway={() => undefined} />));
    expect(host.querySelector('[role="dialog"]')).toBeNull();
    act(() => uiFlagsStore.set({ confirmClose: true }));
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
    act(() => uiFlagsStore.set({ confirmClose: true }));
    stay();
    expect(uiFlagsStore.get().confirmClose).toBe(false);
    expect(closeAnyway).not.toHaveBeenCalled();
  });

  test('"Close the app" closes', () => {
    const closeAnyway = vi.fn();
    act(() => root.render(<CloseConfirm closeAnyway={closeAnyway} />));
    act(() => uiFlagsStore.set({ confirmClose: true }));
    act(() => buttonNamed('Close the app').click());
    expect(closeAnyway).toHaveBeenCalledOnce();
  });
});
