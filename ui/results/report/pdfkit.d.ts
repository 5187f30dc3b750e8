// The part of PDFKit the score report uses. PDFKit ships without declarations.
declare module 'pdfkit' {
  interface PdfFont {
    /** The font engine's view of the face. */
    readonly font: { hasGlyphForCodePoint(codePoint: number): boolean };
    widthOfString(text: string, size: number): number;
  }

  interface DocumentOptions {
    font: string | null;
    size: string;
    margin: number;
    lang: string;
    info: Record<string, string | Date>;
    autoFirstPage: boolean;
    bufferPages: boolean;
    compress?: boolean;
  }

  interface TextOptions {
    lineBreak: boolean;
    baseline: 'alphabetic';
  }

  class PDFDocument {
    constructor(options: DocumentOptions);
    /** The face of the last `font` call. */
    readonly _font: PdfFont;
    registerFont(name: string, bytes: Uint8Array): this;
    addPage(options?: { size: string; margin: number }): this;
    bufferedPageRange(): { start: number; count: number };
    switchToPage(index: number): this;
    font(name: string): this;
    fontSize(size: number): this;
    fillColor(colour: string): this;
    strokeColor(colour: string): this;
    fillOpacity(opacity: number): this;
    strokeOpacity(opacity: number): this;
    lineWidth(width: number): this;
    lineCap(cap: 'round' | 'butt'): this;
    lineJoin(join: 'round' | 'miter'): this;
    text(text: string, x: number, y: number, options: TextOptions): this;
    save(): this;
    restore(): this;
    moveTo(x: number, y: number): this;
    lineTo(x: number, y: number): this;
    closePath(): this;
    rect(x: number, y: number, w: number, h: number): this;
    roundedRect(x: number, y: number, w: number, h: number, r: number): this;
    circle(x: number, y: number, r: number): this;
    path(svg: string): this;
    fill(colour?: string): this;
    stroke(colour?: string): this;
    end(): void;
    on(event: string, listener: (...args: never[]) => void): this;
    off(event: string, listener: (...args: never[]) => void): this;
  }
  export default PDFDocument;
}

declare module 'pdfkit/output' {
  import type PDFDocument from 'pdfkit';
  export function toBytes(document: PDFDocument): Promise<Uint8Array>;
}
