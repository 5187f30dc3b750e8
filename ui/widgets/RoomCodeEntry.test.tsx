// @vitest-environment jsdom
import { act, useState } from 'react';
import type { Root } from 'react-dom/client';
import { describe, expect, test, vi } from 'vitest';
import { RoomCodeEntry } from './RoomCodeEntry';
import { installDomRoot, pressKey } from './testing/domRoot';

let host: HTMLDivElement;
let root: Root;

installDomRoot((h, r) => {
  host = h;
  root = r;
});

const changes: string[] = [];

function Owner({ start, onSubmit }: { start: string; onSubmit: () => void }) {
  const [value, setValue] = useState(start);
  return (
    <RoomCodeEntry
      value={value}
      onChange={(next) => {
        changes.push(next);
        setValue(next);
      }}
      onSubmit={onSubmit}
      tone="night"
      invalid
      autoFocus
    />
  );
}

function show(start = '', onSubmit = () => undefined) {
  changes.length = 0;
  act(() => root.render(<Owner start={start} onSubmit={onSubmit} />));
}

const cells = () => [...host.querySelectorAll<HTMLInputElement>('.room-entry-cell')];
const cell = (n: number): HTMLInputElement => {
  const input = cells()[n - 1];
  if (!input) throw new Error(`no cell ${n}`);
  return input;
};
const shown = () => cells().map((input) => input.value);
const focused = () => cells().indexOf(document.activeElement as HTMLInputElement) + 1;

/** What the web view does when a key is typed: the field's content changes, then `input`. */
function typeContent(input: HTMLInputElement, content: string) {
  const setter = Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value')?.set;
  act(() => {
    setter?.call(input, content);
    input.dispatchEvent(new Event('input', { bubbles: true }));
  });
}

function paste(input: HTMLInputElement, text: string) {
  const event = new Event('paste', { bubbles: true, cancelable: true });
  Object.defineProperty(event, 'clipboardData', { value: { getData: () => text } });
  act(() => {
    input.dispatchEvent(event);
  });
  return event;
}

describe('RoomCodeEntry', () => {
  test('a labelled group of four numeric cells after the printed prefix, focused on showing', () => {
    show('48');
    const group = host.querySelector('[role="group"]');
    expect(group?.getAttribute('aria-label')).toBe('Room code');
    expect(group?.className).toContain('tone-night');
    expect(group?.getAttribute('data-invalid')).toBe('true');
    expect(group?.textContent).toBe('KL–');
    expect(cells().map((c) => c.getAttribute('aria-label'))).toEqual([
      'Room code 1',
      'Room code 2',
      'Room code 3',
      'Room code 4',
    ]);
    for (const input of cells()) {
      expect(input.inputMode).toBe('numeric');
      expect(input.maxLength).toBe(6);
      expect(input.autocomplete).toBe('off');
    }
    expect(shown()).toEqual(['4', '8', '', '']);
    expect(cells().map((c) => c.hasAttribute('data-filled'))).toEqual([true, true, false, false]);
    expect(focused()).toBe(1);
  });

  test('typing moves along the cells; typing over a middle cell replaces the rest', () => {
    show();
    typeContent(cell(1), '4');
    typeContent(cell(2), '8');
    typeContent(cell(3), '2');
    typeContent(cell(4), '7');
    expect(shown()).toEqual(['4', '8', '2', '7']);
    expect(focused()).toBe(4);
    // The caret sat after the 8 in the second cell: the 8 is taken out, the 9 stays.
    typeContent(cell(2), '89');
    expect(shown()).toEqual(['4', '9', '', '']);
    expect(focused()).toBe(3);
    typeContent(cell(3), 'x');
    expect(changes).toEqual(['4', '48', '482', '4827', '49']);
  });

  test.each([1, 2, 3, 4])('pasting "KL-4827" into cell %d fills every cell', (n) => {
    show('1');
    const event = paste(cell(n), 'KL-4827');
    expect(event.defaultPrevented).toBe(true);
    expect(shown()).toEqual(['4', '8', '2', '7']);
    expect(focused()).toBe(4);
  });

  test('Backspace in an empty cell takes the digit before it; arrows stop at the ends; Enter submits', () => {
    const submit = vi.fn();
    show('12', submit);
    act(() => cell(3).focus());
    pressKey(cell(3), { key: 'Backspace' });
    expect(shown()).toEqual(['1', '', '', '']);
    expect(focused()).toBe(2);
    pressKey(cell(2), { key: 'ArrowLeft' });
    pressKey(cell(1), { key: 'ArrowLeft' });
    expect(focused()).toBe(1);
    pressKey(cell(1), { key: 'ArrowRight' });
    expect(focused()).toBe(2);
    pressKey(cell(2), { key: 'Enter' });
    expect(submit).toHaveBeenCalledOnce();
  });

  test('clearing a cell closes the gap', () => {
    show('4827');
    typeContent(cell(2), '');
    expect(shown()).toEqual(['4', '2', '7', '']);
    expect(focused()).toBe(2);
  });
});
