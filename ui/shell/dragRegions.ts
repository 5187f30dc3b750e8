// The custom title bar: a primary press on a drag region (not on a control inside it) becomes a
// window move only once the pointer has travelled a few pixels with the button still held; the
// host then moves the window. A click without movement moves nothing, and a press that ends
// (release, another button, the window losing the pointer) is forgotten, so no move can start
// after the button is up.
const CONTROLS = 'button, a, input, select, textarea, [role="button"], [data-no-drag]';

/** How far, in CSS pixels along either axis, the pointer must travel before the window follows. */
export const DRAG_THRESHOLD_PX = 4;

/** A press on a drag region waiting to become a move, or nothing. */
export type DragPress = { readonly x: number; readonly y: number } | null;

export type DragInput =
  /** The primary button went down on a drag region, at these page coordinates. */
  | { readonly kind: 'press'; readonly x: number; readonly y: number }
  /** The pointer moved; `held` is whether the primary button is down now. */
  | { readonly kind: 'move'; readonly x: number; readonly y: number; readonly held: boolean }
  /** The button went up, or the window lost the pointer or the focus. */
  | { readonly kind: 'end' };

export interface DragStep {
  readonly press: DragPress;
  /** Hand the pointer to the host now. */
  readonly begin: boolean;
}

/**
 * One event of a press on a drag region. The move begins on the first movement of at least
 * `DRAG_THRESHOLD_PX` with the button held; it begins once per press, and never without a press
 * still held.
 */
export function dragStep(press: DragPress, input: DragInput): DragStep {
  if (input.kind === 'press') return { press: { x: input.x, y: input.y }, begin: false };
  if (input.kind === 'end' || press === null || !input.held) return { press: null, begin: false };
  const far =
    Math.abs(input.x - press.x) >= DRAG_THRESHOLD_PX ||
    Math.abs(input.y - press.y) >= DRAG_THRESHOLD_PX;
  return far ? { press: null, begin: true } : { press, begin: false };
}

/** Whether a press on `target` may become a window move. */
function onDragRegion(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  if (target.closest(CONTROLS)) return false;
  return target.closest('[data-drag-region]') !== null;
}

export function installDragRegions(target: Document, startDrag: () => void): () => void {
  let press: DragPress = null;
  const apply = (input: DragInput): void => {
    const step = dragStep(press, input);
    press = step.press;
    if (step.begin) startDrag();
  };
  const onMouseDown = (event: MouseEvent): void => {
    if (event.button !== 0) {
      apply({ kind: 'end' });
      return;
    }
    if (!onDragRegion(event.target)) {
      apply({ kind: 'end' });
      return;
    }
    // No text selection and no change of focus: the field being answered keeps the keyboard.
    event.preventDefault();
    apply({ kind: 'press', x: event.clientX, y: event.clientY });
  };
  const onMouseMove = (event: MouseEvent): void => {
    if (press === null) return;
    apply({ kind: 'move', x: event.clientX, y: event.clientY, held: (event.buttons & 1) === 1 });
  };
  const onEnd = (): void => apply({ kind: 'end' });
  const view = target.defaultView;
  target.addEventListener('mousedown', onMouseDown);
  target.addEventListener('mousemove', onMouseMove);
  target.addEventListener('mouseup', onEnd);
  view?.addEventListener('blur', onEnd);
  return () => {
    target.removeEventListener('mousedown', onMouseDown);
    target.removeEventListener('mousemove', onMouseMove);
    target.removeEventListener('mouseup', onEnd);
    view?.removeEventListener('blur', onEnd);
  };
}
