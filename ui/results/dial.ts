// The band dial's geometry and its count-up, as pure functions of the inputs; the component only
// draws what these return. Angles are degrees clockwise from straight up.

export const DIAL_START = 225;
export const DIAL_SWEEP = 270;
export const COUNT_UP_MS = 1100;
export const FILL_DELAY_MS = 80;
export const CEFR_STEP_MS = 110;
export const CEFR_LEVELS = ['A1', 'A2', 'B1', 'B2', 'C1', 'C2'] as const;

export interface DialInput {
  readonly score: number;
  readonly scale?: string;
  readonly band?: number | null;
  readonly level?: string | null;
}

export interface Point {
  readonly x: number;
  readonly y: number;
}

const round2 = (value: number): number => Math.round(value * 100) / 100;

/** Written with two decimals, as the drawing's coordinates are. */
export function coordinate(value: number): string {
  const text = round2(value).toFixed(2);
  return text === '-0.00' ? '0.00' : text;
}

export function dialRadius(size: number): number {
  return size / 2 - 22;
}

/** Below this size the scale's labels leave no room for a caption under the number. */
export const INNER_CAPTION_MIN_SIZE = 220;
const TRACK_HALF_WIDTH = 6;

export interface CaptionPlace {
  /** Under the number, inside the scale; otherwise in the opening below the ring's ends. */
  readonly inside: boolean;
  /** Top of the number (inside) or of the caption (below), from the dial's top. */
  readonly top: number;
  readonly width: number;
}

/** Where the caption goes so that it never covers the scale's labels or the ring. */
export function captionPlace(size: number): CaptionPlace {
  if (size >= INNER_CAPTION_MIN_SIZE)
    return { inside: true, top: size / 2 - 34, width: size * 0.7 };
  const end = pointAt(size, DIAL_START, dialRadius(size));
  return { inside: false, top: end.y + TRACK_HALF_WIDTH + 2, width: size - 8 };
}

export function pointAt(size: number, angle: number, radius: number): Point {
  const rad = (angle * Math.PI) / 180;
  const centre = size / 2;
  return { x: centre + radius * Math.sin(rad), y: centre - radius * Math.cos(rad) };
}

/** A clockwise circular arc from `from` to `to` as an SVG path. */
export function arcPath(size: number, from: number, to: number, radius: number): string {
  const a = pointAt(size, from, radius);
  const b = pointAt(size, to, radius);
  const large = to - from > 180 ? 1 : 0;
  const r = coordinate(radius);
  return `M ${coordinate(a.x)} ${coordinate(a.y)} A ${r} ${r} 0 ${large} 1 ${coordinate(b.x)} ${coordinate(b.y)}`;
}

/** The length of the whole sweep, which is also the fill's dash length. */
export function sweepLength(size: number): number {
  return (dialRadius(size) * DIAL_SWEEP * Math.PI) / 180;
}

function finite(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

export function isCefrMode(input: DialInput): boolean {
  return typeof input.level === 'string' && input.level !== '';
}

/** The band the dial shows, when it shows one. */
export function dialBand(input: DialInput): number | null {
  if (finite(input.band)) return input.band;
  if (input.scale === 'ielts_band' && finite(input.score)) return input.score;
  return null;
}

const clamp01 = (value: number): number =>
  Number.isFinite(value) ? Math.min(1, Math.max(0, value)) : 0;

/** The share of the sweep that the fill covers. */
export function dialFraction(input: DialInput): number {
  if (isCefrMode(input)) {
    const index = CEFR_LEVELS.indexOf(input.level as (typeof CEFR_LEVELS)[number]);
    return clamp01((index + 1) / CEFR_LEVELS.length);
  }
  const band = dialBand(input);
  if (band !== null) return clamp01(band / 9);
  return clamp01(finite(input.score) ? input.score / 100 : 0);
}

/** The fill's dash offset: the whole length leaves nothing drawn, zero draws all of it. */
export function fillOffset(size: number, fraction: number): number {
  return (1 - clamp01(fraction)) * sweepLength(size);
}

export function fillAngle(fraction: number): number {
  return DIAL_START + DIAL_SWEEP * clamp01(fraction);
}

export interface Tick {
  readonly value: number;
  readonly from: Point;
  readonly to: Point;
}

export function bandTicks(size: number): Tick[] {
  const r = dialRadius(size);
  return Array.from({ length: 10 }, (_, value) => {
    const angle = DIAL_START + (DIAL_SWEEP * value) / 9;
    return { value, from: pointAt(size, angle, r - 22), to: pointAt(size, angle, r - 17) };
  });
}

export interface Label {
  readonly text: string;
  readonly at: Point;
}

const LABELLED_BANDS = [0, 3, 5, 7, 9] as const;

/** Labels stand on their baseline, 4 below the point on the label circle. */
export function bandLabels(size: number): Label[] {
  const r = dialRadius(size);
  return LABELLED_BANDS.map((value) => {
    const p = pointAt(size, DIAL_START + (DIAL_SWEEP * value) / 9, r - 33);
    return { text: String(value), at: { x: p.x, y: p.y + 4 } };
  });
}

export interface Segment {
  readonly level: string;
  readonly from: number;
  readonly to: number;
  readonly label: Point;
}

export function cefrSegments(size: number): Segment[] {
  const r = dialRadius(size);
  return CEFR_LEVELS.map((level, n) => {
    const from = DIAL_START + 45 * n + 2;
    const to = DIAL_START + 45 * (n + 1) - 2;
    return { level, from, to, label: pointAt(size, (from + to) / 2, r - 30) };
  });
}

/** A rectangle of the drawing, y downwards. */
export interface Box {
  readonly left: number;
  readonly top: number;
  readonly right: number;
  readonly bottom: number;
}

// The scale's labels as dial.css draws them: 11 px text of the interface face, centred on their
// point, standing on their baseline. A figure is at most 0.65 em wide, a CEFR level (two
// characters) at most 1.3 em; both rise at most 0.72 em over the baseline.
export const LABEL_FONT_SIZE = 11;
const LABEL_RISE_EM = 0.72;
const BAND_LABEL_EM = 0.65;
const CEFR_LABEL_EM = 1.3;

// The centre's text in the display face, in a line box one em high: its figures stand from
// 0.13 em to 0.89 em below the box's top. The widest texts: a band ("0.0") 1.62 em, a CEFR level
// 1.34 em, a score ("100") 1.82 em.
const FIGURES_TOP_EM = 0.13;
const FIGURES_BOTTOM_EM = 0.89;
export const VALUE_TEXT_EM = { band: 1.62, cefr: 1.34, score: 1.82 } as const;
export type ValueKind = keyof typeof VALUE_TEXT_EM;

/** What the centre shows: a level in CEFR mode, else a band when there is one, else a score. */
export function valueKind(input: DialInput): ValueKind {
  if (isCefrMode(input)) return 'cefr';
  return dialBand(input) !== null ? 'band' : 'score';
}

/** The room kept between the centre's text and every label of the scale. */
export const LABEL_CLEARANCE = 4;
/** The centre's text is at most this share of the dial's size. */
const VALUE_SIZE_SHARE = 0.21;
const MIN_VALUE_SIZE = 12;

/** Where each label of the scale stands, as drawn: band figures, or the CEFR levels. */
export function labelBoxes(size: number, kind: ValueKind): Box[] {
  const centred = (x: number, baseline: number, em: number): Box => {
    const half = (em * LABEL_FONT_SIZE) / 2;
    const rise = LABEL_RISE_EM * LABEL_FONT_SIZE;
    return { left: x - half, right: x + half, top: baseline - rise, bottom: baseline };
  };
  if (kind === 'cefr') {
    return cefrSegments(size).map((s) => centred(s.label.x, s.label.y + 4, CEFR_LABEL_EM));
  }
  return bandLabels(size).map((l) => centred(l.at.x, l.at.y, BAND_LABEL_EM));
}

/** The top of the centre's line box: under the caption's place inside, else centred. */
export function valueTop(size: number, fontSize: number): number {
  const place = captionPlace(size);
  return place.inside ? place.top : size / 2 - fontSize / 2;
}

/** The widest text of a kind at a font size, where the centre puts it. */
export function valueBox(size: number, fontSize: number, kind: ValueKind): Box {
  const top = valueTop(size, fontSize);
  const half = (VALUE_TEXT_EM[kind] * fontSize) / 2;
  return {
    left: size / 2 - half,
    right: size / 2 + half,
    top: top + FIGURES_TOP_EM * fontSize,
    bottom: top + FIGURES_BOTTOM_EM * fontSize,
  };
}

/** True when the boxes are at least `gap` apart on one axis. */
export function boxesApart(a: Box, b: Box, gap: number): boolean {
  return (
    a.right + gap <= b.left ||
    b.right + gap <= a.left ||
    a.bottom + gap <= b.top ||
    b.bottom + gap <= a.top
  );
}

/**
 * The centre's font size: the largest whole size up to a fifth of the dial that keeps the widest
 * text of its kind clear of every label, so that a small dial never reads "1.0" and "7" as "1.07".
 */
export function valueFontSize(size: number, kind: ValueKind): number {
  const labels = labelBoxes(size, kind);
  for (let fontSize = Math.round(size * VALUE_SIZE_SHARE); fontSize > MIN_VALUE_SIZE; fontSize--) {
    const box = valueBox(size, fontSize, kind);
    if (labels.every((label) => boxesApart(box, label, LABEL_CLEARANCE))) return fontSize;
  }
  return MIN_VALUE_SIZE;
}

/** The count-up's value after `elapsed` ms: eased out along 1 − (1 − p)³, ending exactly on target. */
export function countUpValue(target: number, elapsed: number): number {
  if (!finite(target)) return 0;
  const p = finite(elapsed) ? Math.min(1, Math.max(0, elapsed / COUNT_UP_MS)) : 1;
  if (p >= 1) return target;
  return target * (1 - (1 - p) ** 3);
}

/** The centre's number: one decimal for a band, none for a score. */
export function centreText(value: number, isBand: boolean): string {
  return isBand ? value.toFixed(1) : Math.round(value).toFixed(0);
}
