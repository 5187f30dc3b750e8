// The custom title bar: a primary press on a drag region (not on a control inside it) hands the
// pointer to the host, which moves the window.
const CONTROLS = 'button, a, input, select, textarea, [role="button"], [data-no-drag]';

export function installDragRegions(target: Document, startDrag: () => void): () => void {
  const onMouseDown = (event: MouseEvent): void => {
    if (event.button !== 0 || !(event.target instanceof Element)) return;
    if (event.target.closest(CONTROLS)) return;
    if (!event.target.closest('[data-drag-region]')) return;
    event.preventDefault();
    startDrag();
  };
  target.addEventListener('mousedown', onMouseDown);
  return () => target.removeEventListener('mousedown', onMouseDown);
}
