// The split view's share of the width given to the left pane.

export const SHARE_START = 0.52;
export const SHARE_MIN = 0.28;
export const SHARE_MAX = 0.72;
export const SHARE_STEP = 0.03;

export function clampShare(share: number): number {
  if (Number.isNaN(share)) return SHARE_START;
  return Math.min(SHARE_MAX, Math.max(SHARE_MIN, share));
}

/** The share for a pointer at `x` over a view starting at `left` and `width` wide. */
export function shareAt(x: number, left: number, width: number): number {
  if (!(width > 0)) return SHARE_START;
  return clampShare((x - left) / width);
}

/** Left and Right arrows move the divider by one step; rounding keeps repeated steps exact. */
export function steppedShare(share: number, direction: 1 | -1): number {
  return clampShare(Math.round((share + direction * SHARE_STEP) * 1000) / 1000);
}
