// The report's nine faces and the rule that picks, per character, the face that draws it. The
// Latin files carry no Cyrillic and the Cyrillic files nothing but Cyrillic, so every text is cut
// into runs of one face; a character no face has is replaced by one that it has.

export const FONT_KEYS = [
  'serif',
  'serifItalic',
  'serifBold',
  'sans',
  'sansBold',
  'cyrSans',
  'cyrSansBold',
  'cyrSerif',
  'cyrSerifBold',
] as const;
export type FontKey = (typeof FONT_KEYS)[number];

/** The faces a text can be set in; the Cyrillic ones are only reached through these. */
export type TextFont = 'serif' | 'serifItalic' | 'serifBold' | 'sans' | 'sansBold';

/** The served file of each face, before its hash. */
export const FONT_FILES: Readonly<Record<FontKey, string>> = {
  serif: 'fraunces-latin-400-normal',
  serifItalic: 'fraunces-latin-400-italic',
  serifBold: 'fraunces-latin-600-normal',
  sans: 'figtree-latin-400-normal',
  sansBold: 'figtree-latin-600-normal',
  cyrSans: 'onest-cyrillic-400-normal',
  cyrSansBold: 'onest-cyrillic-600-normal',
  cyrSerif: 'literata-cyrillic-400-normal',
  cyrSerifBold: 'literata-cyrillic-600-normal',
};

const CYRILLIC_OF: Readonly<Record<TextFont, FontKey>> = {
  serif: 'cyrSerif',
  serifItalic: 'cyrSerif',
  serifBold: 'cyrSerifBold',
  sans: 'cyrSans',
  sansBold: 'cyrSansBold',
};

/** Whether a face has a glyph for a code point; the font engine answers. */
export type GlyphTest = (font: FontKey, codePoint: number) => boolean;

export interface FontRun {
  readonly font: FontKey;
  readonly text: string;
}

const NUMERO = 0x2116;

function isCyrillic(codePoint: number): boolean {
  return (codePoint >= 0x0400 && codePoint <= 0x04ff) || codePoint === NUMERO;
}

const STAND_INS: ReadonlyMap<number, string> = new Map([
  [0x2003, ' '],
  [0x00a0, ' '],
  [0x2009, ' '],
  [0x02bb, '\u2018'],
  [0x02bc, '\u2019'],
  [0x2212, '-'],
]);

/** What a face draws in place of a character it lacks. */
function standIn(char: string): string {
  const known = STAND_INS.get(char.codePointAt(0)!);
  if (known !== undefined) return known;
  return /^\s$/u.test(char) ? ' ' : '?';
}

/** The text cut into runs of one face each, with missing characters replaced. */
export function fontRuns(text: string, font: TextFont, has: GlyphTest): FontRun[] {
  const runs: FontRun[] = [];
  let current: FontKey | null = null;
  let pending = '';
  for (const char of text) {
    const codePoint = char.codePointAt(0)!;
    const face = isCyrillic(codePoint) ? CYRILLIC_OF[font] : font;
    let drawn = char;
    if (!has(face, codePoint)) {
      // A Cyrillic letter outside the Cyrillic file's range falls back like any other character.
      drawn = standIn(char);
    }
    const target: FontKey = has(face, drawn.codePointAt(0)!) ? face : font;
    if (target !== current && pending !== '') {
      runs.push({ font: current!, text: pending });
      pending = '';
    }
    current = target;
    pending += drawn;
  }
  if (pending !== '' && current !== null) runs.push({ font: current, text: pending });
  return runs;
}
