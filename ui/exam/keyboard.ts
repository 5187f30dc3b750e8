// The exam screen's shortcuts. Letters are compared without regard to case, and the physical key
// is consulted too, because Alt with a letter types another character on some keyboards.

export type ExamShortcut = 'next' | 'previous' | 'flag' | 'review' | 'highlight';

export interface KeyPress {
  readonly key: string;
  readonly code?: string;
  readonly altKey: boolean;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly shiftKey: boolean;
}

/** The keys as the tooltips show them. */
export const SHORTCUT_KEYS = {
  next: 'Alt+→',
  previous: 'Alt+←',
  flag: 'Alt+F',
  review: 'Alt+R',
} as const;

function letter(press: KeyPress): string {
  if (press.code?.startsWith('Key') && press.code.length === 4)
    return press.code.charAt(3).toLowerCase();
  return press.key.toLowerCase();
}

/** The shortcut a key press asks for, or null. Ctrl+H (Command+H) counts only in Reading. */
export function shortcutOf(press: KeyPress, reading: boolean): ExamShortcut | null {
  if (press.altKey && !press.ctrlKey && !press.metaKey && !press.shiftKey) {
    if (press.key === 'ArrowRight') return 'next';
    if (press.key === 'ArrowLeft') return 'previous';
    const l = letter(press);
    if (l === 'f') return 'flag';
    if (l === 'r') return 'review';
    return null;
  }
  if (reading && (press.ctrlKey || press.metaKey) && !press.altKey && !press.shiftKey) {
    return letter(press) === 'h' ? 'highlight' : null;
  }
  return null;
}

// Reading's passage pane owns the selection; it lends the frame its "highlight the selection".
let highlightSelection: (() => void) | null = null;

/** Installs (or, with null, removes) what Ctrl+H does; returns the remover for an effect. */
export function setHighlightShortcut(action: (() => void) | null): () => void {
  highlightSelection = action;
  return () => {
    if (highlightSelection === action) highlightSelection = null;
  };
}

export function runHighlightShortcut(): void {
  highlightSelection?.();
}
