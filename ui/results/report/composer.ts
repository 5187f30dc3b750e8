// The report's drawing state over a PDFKit document: pages, the cursor and the primitives. The
// report measures from the lower left of the page, PDFKit from the upper left; `down` is the one
// place that converts.
import type PDFDocument from 'pdfkit';
import { FONT_KEYS, fontRuns, type FontKey, type GlyphTest, type TextFont } from './fonts';
import { breakLines, drawnSize, type Measure, type PlacedToken, type Segment } from './layout';

export const PAGE_WIDTH = 595.28;
export const PAGE_HEIGHT = 841.89;
export const LEFT = 58;
export const CONTENT_WIDTH = 479.28;
export const RIGHT = LEFT + CONTENT_WIDTH;
export const PAGE_TOP = 777.89;
export const LOWEST = 70;

export const COLOURS = {
  ink: '#1f1b17',
  muted: '#57504a',
  subtle: '#7a7166',
  line: '#e8e0d3',
  clay: '#a85a27',
  spark: '#e2703a',
  amber: '#f2a35e',
  night: '#1a1613',
  cream: '#f6efe4',
  creamMuted: '#bdb3a4',
  success: '#3f7a3a',
  wrong: '#b23f2e',
  bandUp: '#fbeadc',
} as const;

/** From the report's y (up from the bottom) to PDFKit's (down from the top). */
const down = (y: number): number => PAGE_HEIGHT - y;

type Faces = Readonly<Record<FontKey, PDFDocument['_font']>>;

/** Registers every face's file with the document; gives the font objects that measure and draw. */
export function registerFaces(
  doc: PDFDocument,
  files: Readonly<Record<FontKey, Uint8Array>>,
): Faces {
  const faces = {} as Record<FontKey, PDFDocument['_font']>;
  for (const key of FONT_KEYS) {
    doc.registerFont(key, files[key]);
    faces[key] = doc.font(key)._font;
  }
  return faces;
}

export interface ParagraphOptions {
  readonly leading: number;
  readonly x?: number;
  readonly width?: number;
}

export class PageComposer {
  /** The top of the next line. */
  y = PAGE_TOP;
  pages = 0;
  readonly measure: Measure;
  readonly has: GlyphTest;

  constructor(
    readonly doc: PDFDocument,
    private readonly faces: Faces,
  ) {
    this.has = (font, codePoint) => faces[font].font.hasGlyphForCodePoint(codePoint);
    this.measure = (text, font, size) =>
      fontRuns(text, font, this.has).reduce(
        (sum, run) => sum + faces[run.font].widthOfString(run.text, size),
        0,
      );
  }

  newPage(): void {
    this.doc.addPage({ size: 'A4', margin: 0 });
    this.pages += 1;
    this.y = PAGE_TOP;
  }

  ensure(height: number): void {
    if (this.y - height < LOWEST) this.newPage();
  }

  gap(height: number): void {
    this.y -= height;
  }

  /** Draws one line of text from its left end on a baseline; gives its width. */
  draw(
    text: string,
    x: number,
    baseline: number,
    font: TextFont,
    size: number,
    colour: string,
    opacity = 1,
  ): number {
    const doc = this.doc;
    if (opacity !== 1) doc.save().fillOpacity(opacity);
    let at = x;
    for (const run of fontRuns(text, font, this.has)) {
      const width = this.faces[run.font].widthOfString(run.text, size);
      if (run.text.trim() !== '') {
        doc
          .font(run.font)
          .fontSize(size)
          .fillColor(colour)
          .text(run.text, at, down(baseline), { lineBreak: false, baseline: 'alphabetic' });
      }
      at += width;
    }
    if (opacity !== 1) doc.restore();
    return at - x;
  }

  /** Draws a line ending at `right`. */
  drawRight(
    text: string,
    right: number,
    baseline: number,
    font: TextFont,
    size: number,
    colour: string,
  ): void {
    this.draw(text, right - this.measure(text, font, size), baseline, font, size, colour);
  }

  /** Draws a line centred on `centre`. */
  drawCentred(
    text: string,
    centre: number,
    baseline: number,
    font: TextFont,
    size: number,
    colour: string,
  ): void {
    this.draw(text, centre - this.measure(text, font, size) / 2, baseline, font, size, colour);
  }

  /** How many lines a paragraph takes at a width. */
  lineCount(segments: readonly Segment[], width: number): number {
    return breakLines(segments, width, this.measure).length;
  }

  paragraph(segments: readonly Segment[], options: ParagraphOptions): void {
    const { leading, x = LEFT, width = CONTENT_WIDTH } = options;
    for (const line of breakLines(segments, width, this.measure)) {
      this.ensure(leading);
      const baseline = this.y - 0.78 * leading;
      // One tint per marked run on the line: a box per word would overlap its neighbours' and
      // stripe the run where the translucent boxes meet.
      for (const run of markedRuns(line.tokens)) {
        const segment = segments[run.segment]!;
        if (segment.mark === undefined) continue;
        const size = segment.size;
        this.box(
          x + run.left - 0.6,
          baseline - 0.28 * size,
          run.right - run.left + 1.2,
          1.22 * size,
          segment.mark,
          0.16,
        );
      }
      for (const token of line.tokens) {
        const segment = segments[token.segment]!;
        const left = x + token.x;
        if (segment.mark !== undefined && !token.space) {
          const under = baseline - 0.22 * segment.size;
          this.line(left, under, left + token.width, under, segment.mark, 0.9, 0.85);
        }
        if (token.space) continue;
        const raise = segment.superscript ? 0.42 * segment.size : 0;
        this.draw(
          token.text,
          left,
          baseline + raise,
          segment.font,
          drawnSize(segment),
          segment.colour,
        );
      }
      this.y -= leading;
    }
  }

  text(
    text: string,
    font: TextFont,
    size: number,
    colour: string,
    options: Partial<ParagraphOptions> = {},
  ): void {
    this.paragraph([{ text, font, size, colour }], {
      ...options,
      leading: options.leading ?? 1.45 * size,
    });
  }

  /** A horizontal rule at the cursor. */
  rule(colour: string = COLOURS.line, x = LEFT, width = CONTENT_WIDTH, thickness = 0.7): void {
    this.line(x, this.y, x + width, this.y, colour, thickness);
  }

  /** A filled rectangle from its lower left corner. */
  box(x: number, y: number, width: number, height: number, colour: string, opacity = 1): void {
    this.withOpacity(opacity, () => this.doc.rect(x, down(y + height), width, height).fill(colour));
  }

  /** A filled rectangle with rounded corners, from its lower left corner. */
  roundedBox(x: number, y: number, width: number, height: number, radius: number, colour: string) {
    const r = Math.min(radius, width / 2, height / 2);
    this.doc.roundedRect(x, down(y + height), width, height, r).fill(colour);
  }

  disc(cx: number, cy: number, radius: number, colour: string, opacity = 1): void {
    this.withOpacity(opacity, () => this.doc.circle(cx, down(cy), radius).fill(colour));
  }

  line(
    x1: number,
    y1: number,
    x2: number,
    y2: number,
    colour: string,
    thickness: number,
    opacity = 1,
  ): void {
    this.withOpacity(opacity, () =>
      this.doc
        .lineWidth(thickness)
        .lineCap('butt')
        .moveTo(x1, down(y1))
        .lineTo(x2, down(y2))
        .stroke(colour),
    );
  }

  /**
   * An arc around (cx, cy), angles in degrees clockwise from straight up, stroked with round caps.
   */
  arc(
    cx: number,
    cy: number,
    radius: number,
    from: number,
    to: number,
    colour: string,
    thickness: number,
    opacity = 1,
  ): void {
    const point = (angle: number) => {
      const a = (angle * Math.PI) / 180;
      return [cx + radius * Math.sin(a), down(cy + radius * Math.cos(a))] as const;
    };
    const [x1, y1] = point(from);
    const [x2, y2] = point(to);
    const large = to - from > 180 ? 1 : 0;
    const path = `M ${x1} ${y1} A ${radius} ${radius} 0 ${large} 1 ${x2} ${y2}`;
    this.withOpacity(opacity, () =>
      this.doc.lineWidth(thickness).lineCap('round').path(path).stroke(colour),
    );
  }

  /**
   * A stroked icon: polylines in the icon's own units (y pointing down) placed from an anchor.
   */
  icon(
    x: number,
    y: number,
    polylines: readonly (readonly (readonly [number, number])[])[],
    colour: string,
    thickness: number,
  ): void {
    const doc = this.doc.lineWidth(thickness).lineCap('round').lineJoin('round');
    for (const points of polylines) {
      points.forEach(([px, py], index) => {
        if (index === 0) doc.moveTo(x + px, down(y) + py);
        else doc.lineTo(x + px, down(y) + py);
      });
    }
    doc.stroke(colour);
  }

  /** Filled shapes in their own units (y pointing down), scaled and placed from an anchor. */
  shapes(
    x: number,
    y: number,
    scale: number,
    shapes: readonly { points: readonly (readonly [number, number])[]; opacity: number }[],
    colour: string,
  ): void {
    for (const shape of shapes) {
      this.withOpacity(shape.opacity, () => {
        shape.points.forEach(([px, py], index) => {
          const at = [x + px * scale, down(y) + py * scale] as const;
          if (index === 0) this.doc.moveTo(...at);
          else this.doc.lineTo(...at);
        });
        this.doc.closePath().fill(colour);
      });
    }
  }

  private withOpacity(opacity: number, draw: () => void): void {
    if (opacity === 1) {
      draw();
      return;
    }
    this.doc.save().fillOpacity(opacity).strokeOpacity(opacity);
    draw();
    this.doc.restore();
  }
}

/** The stretches of a line's tokens that belong to one marked segment. */
function markedRuns(tokens: readonly PlacedToken[]) {
  const runs: { segment: number; left: number; right: number }[] = [];
  for (const token of tokens) {
    const last = runs[runs.length - 1];
    if (last && last.segment === token.segment) last.right = token.x + token.width;
    else runs.push({ segment: token.segment, left: token.x, right: token.x + token.width });
  }
  return runs;
}

type Point = readonly [number, number];

export const tick = (s: number): Point[][] => [
  [
    [0, 0.55 * s],
    [0.36 * s, 0.9 * s],
    [s, 0.12 * s],
  ],
];

export const arrow = (s: number): Point[][] => [
  [
    [0, s / 2],
    [s, s / 2],
  ],
  [
    [0.6 * s, 0.16 * s],
    [s, s / 2],
    [0.6 * s, 0.84 * s],
  ],
];

export const cross = (s: number): Point[][] => [
  [
    [0, 0],
    [s, s],
  ],
  [
    [s, 0],
    [0, s],
  ],
];

// The application's brand symbol: three shards, each a little lighter than the one before.
const SHARDS = [
  {
    points: [
      [8, 52],
      [30, 8],
      [36, 30],
    ] as Point[],
    opacity: 1,
  },
  {
    points: [
      [22, 56],
      [44, 14],
      [48, 36],
    ] as Point[],
    opacity: 0.9,
  },
  {
    points: [
      [36, 58],
      [56, 22],
      [58, 44],
    ] as Point[],
    opacity: 0.85,
  },
];
const SHARDS_LEFT = 8;
const SHARDS_TOP = 8;
const SHARDS_WIDTH = 50;

/** The brand symbol `width` wide, its top left corner at (x, y). */
export function brandSymbol(
  page: PageComposer,
  x: number,
  y: number,
  width: number,
  colour: string,
): void {
  const scale = width / SHARDS_WIDTH;
  const shapes = SHARDS.map((shard) => ({
    opacity: shard.opacity,
    points: shard.points.map(([px, py]) => [px - SHARDS_LEFT, py - SHARDS_TOP] as const),
  }));
  page.shapes(x, y, scale, shapes, colour);
}
