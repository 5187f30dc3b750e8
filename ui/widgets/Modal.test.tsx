// @vitest-environment jsdom
import { act, useState } from 'react';
import type { Root } from 'react-dom/client';
import { describe, expect, test } from 'vitest';
import { Modal } from './Modal';
import { activeText as active, installDomRoot, pressKey as key } from './testing/domRoot';

let host: HTMLDivElement;
let root: Root;
installDomRoot((h, r) => {
  host = h;
  root = r;
});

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
