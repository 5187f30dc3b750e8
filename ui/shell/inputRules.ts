// Browser accelerators that would reload, print or inspect the page mid-test are swallowed, and
// the browser's context menu shows only where text is typed.

export interface KeyChord {
  readonly key: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
}

export function isSwallowedKey({ key, ctrlKey, metaKey, shiftKey }: KeyChord): boolean {
  if (key === 'F5') return true;
  if (!ctrlKey && !metaKey) return false;
  const k = key.toLowerCase();
  if (k === 'r' || k === 'p') return true;
  return k === 'i' && shiftKey;
}

export function allowsContextMenu(target: EventTarget | null): boolean {
  return target instanceof Element && target.closest('input, textarea') !== null;
}

export function installInputRules(target: Window): () => void {
  const onKeyDown = (event: KeyboardEvent): void => {
    if (!isSwallowedKey(event)) return;
    event.preventDefault();
    event.stopPropagation();
  };
  const onContextMenu = (event: MouseEvent): void => {
    if (!allowsContextMenu(event.target)) event.preventDefault();
  };
  target.addEventListener('keydown', onKeyDown, true);
  target.addEventListener('contextmenu', onContextMenu, true);
  return () => {
    target.removeEventListener('keydown', onKeyDown, true);
    target.removeEventListener('contextmenu', onContextMenu, true);
  };
}
