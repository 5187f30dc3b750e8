// The window's own operations. The interface draws the title bar itself, so minimise, maximise,
// close and dragging are commands to the host; a close request from the system comes back into
// the page, which may hold it while a room section is open.
import { callHost, hostPresent } from './channel';

export type CloseGuard = () => boolean;

export interface WindowControls {
  minimize(): void;
  toggleMaximize(): void;
  /** Asks for a close; it returns to the page as a close request. */
  close(): void;
  setFullscreen(on: boolean): void;
  guardClose(guard: CloseGuard | null): void;
  /**
   * `onClose` writes the library; when it fails, `onUnsaved` asks the candidate instead of
   * closing, since the newest work would be lost.
   */
  onCloseRequested(
    onClose: () => Promise<void>,
    onBlocked: () => void,
    onUnsaved: () => void,
  ): void;
  /** Closes at once, without a close request. */
  destroy(): void;
  startDrag(): void;
}

declare global {
  interface Window {
    __kestrelonCloseRequested?: () => Promise<void>;
  }
}

export interface CloseRequestSteps {
  readonly guard: () => CloseGuard | null;
  readonly onClose: () => Promise<void>;
  readonly onBlocked: () => void;
  readonly onUnsaved: () => void;
  readonly destroy: () => void;
}

/**
 * What a close request does: held by a guard that says no; otherwise save, then close, or ask
 * first when the save failed (closing then would lose the newest work).
 */
export async function handleCloseRequest(steps: CloseRequestSteps): Promise<void> {
  const guard = steps.guard();
  if (guard && !guard()) {
    steps.onBlocked();
    return;
  }
  try {
    await steps.onClose();
  } catch {
    steps.onUnsaved();
    return;
  }
  steps.destroy();
}

function command(name: string, args: Record<string, unknown> = {}): void {
  callHost<null>(name, args).catch(() => undefined);
}

function pageFullscreen(on: boolean): void {
  const root = document.documentElement;
  const change = on
    ? document.fullscreenElement
      ? null
      : root.requestFullscreen?.()
    : document.fullscreenElement
      ? document.exitFullscreen?.()
      : null;
  change?.catch(() => undefined);
}

export function createWindowControls(withHost: boolean): WindowControls {
  let guard: CloseGuard | null = null;
  if (!withHost) {
    return {
      minimize: () => undefined,
      toggleMaximize: () => undefined,
      close: () => undefined,
      setFullscreen: pageFullscreen,
      guardClose: () => undefined,
      onCloseRequested: () => undefined,
      destroy: () => undefined,
      startDrag: () => undefined,
    };
  }
  const destroy = (): void => command('window_destroy');
  return {
    minimize: () => command('window_minimize'),
    toggleMaximize: () => command('window_toggle_maximize'),
    close: () => command('window_close'),
    setFullscreen: (on) => command('window_set_fullscreen', { on }),
    guardClose: (next) => {
      guard = next;
    },
    onCloseRequested: (onClose, onBlocked, onUnsaved) => {
      window.__kestrelonCloseRequested = () =>
        handleCloseRequest({ guard: () => guard, onClose, onBlocked, onUnsaved, destroy });
    },
    destroy,
    startDrag: () => command('window_start_drag'),
  };
}

export const windowControls: WindowControls = createWindowControls(
  typeof location !== 'undefined' && hostPresent(),
);
