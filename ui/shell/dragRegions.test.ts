// @vitest-environment jsdom
import { afterEach, describe, expect, test } from 'vitest';
import { DRAG_THRESHOLD_PX, dragStep, installDragRegions, type DragInput } from './dragRegions';

const press = (x: number, y: number): DragInput => ({ kind: 'press', x, y });
const move = (x: number, y: number, held = true): DragInput => ({ kind: 'move', x, y, held });
const end: DragInput = { kind: 'end' };

/** Runs the events from no press and gives after which of them (0-based) the move began. */
function begins(inputs: readonly DragInput[]): number[] {
  let state = null as ReturnType<typeof dragStep>['press'];
  const at: number[] = [];
  inputs.forEach((input, index) => {
    const step = dragStep(state, input);
    state = step.press;
    if (step.begin) at.push(index);
  });
  return at;
}

describe('when a press on a drag region becomes a window move', () => {
  test.each<[string, DragInput[], number[]]>([
    ['a click without movement never moves', [press(100, 20), end], []],
    ['a tremor under the threshold is still a click', [press(100, 20), move(103, 22), end], []],
    ['the threshold along x begins it', [press(100, 20), move(100 + DRAG_THRESHOLD_PX, 20)], [1]],
    ['the threshold along y, upwards, begins it', [press(100, 20), move(100, 20 - 4)], [1]],
    ['small steps that add up begin it once', [press(0, 0), move(2, 0), move(4, 1)], [2]],
    ['once per press: later movement changes nothing', [press(0, 0), move(9, 0), move(30, 0)], [1]],
    ['movement after the release never begins it', [press(0, 0), end, move(50, 50)], []],
    [
      'movement with the button already up (its release unseen) never begins it',
      [press(0, 0), move(50, 50, false), move(60, 60)],
      [],
    ],
    ['movement without any press never begins it', [move(50, 50), move(90, 90)], []],
    [
      'a new press starts afresh from its own point',
      [press(0, 0), end, press(40, 0), move(42, 0), move(44, 0)],
      [4],
    ],
  ])('%s', (_, inputs, expected) => {
    expect(begins(inputs)).toEqual(expected);
  });
});

describe('the drag regions of a page', () => {
  let uninstall: () => void = () => undefined;
  afterEach(() => {
    uninstall();
    document.body.innerHTML = '';
  });

  function page(): { starts: () => number; header: Element; button: Element } {
    document.body.innerHTML =
      '<header data-drag-region><span class="empty">x</span><button>b</button></header><main></main>';
    let count = 0;
    uninstall = installDragRegions(document, () => {
      count += 1;
    });
    return {
      starts: () => count,
      header: document.querySelector('.empty')!,
      button: document.querySelector('button')!,
    };
  }

  const mouse = (target: Element, type: string, x: number, y: number, buttons = 1, button = 0) =>
    target.dispatchEvent(
      new MouseEvent(type, {
        bubbles: true,
        cancelable: true,
        clientX: x,
        clientY: y,
        buttons,
        button,
      }),
    );

  test('a click keeps the focus where it was and starts nothing; a press that moves starts one move', () => {
    const { starts, header } = page();
    const field = document.createElement('input');
    document.querySelector('main')!.append(field);
    field.focus();
    const allowed = mouse(header, 'mousedown', 10, 10);
    expect(allowed).toBe(false);
    mouse(header, 'mouseup', 10, 10, 0);
    mouse(header, 'mousemove', 80, 40, 0);
    expect(starts()).toBe(0);
    expect(document.activeElement).toBe(field);

    mouse(header, 'mousedown', 10, 10);
    mouse(header, 'mousemove', 12, 11);
    expect(starts()).toBe(0);
    mouse(header, 'mousemove', 30, 11);
    mouse(header, 'mousemove', 60, 11);
    expect(starts()).toBe(1);
  });

  test('presses on controls, with other buttons, or a lost window start nothing', () => {
    const { starts, header, button } = page();
    expect(mouse(button, 'mousedown', 10, 10)).toBe(true);
    mouse(button, 'mousemove', 60, 10);
    mouse(header, 'mousedown', 10, 10, 2, 2);
    mouse(header, 'mousemove', 60, 10, 2);
    mouse(header, 'mousedown', 10, 10);
    window.dispatchEvent(new Event('blur'));
    mouse(header, 'mousemove', 60, 10);
    expect(starts()).toBe(0);
  });
});
