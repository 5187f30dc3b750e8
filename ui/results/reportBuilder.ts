// The score report's module, loaded on the first report: reads the faces, the language and the
// centre's name, and draws the report with PDFKit.
import { centreLink, centreReachStore } from '../centre/reach';
import { currentCentreSession } from '../centre/session';
import { preferencesStore } from '../i18n/apply';
import { loadCatalogue } from '../i18n/messages';
import type { AttemptSummary } from '../library/types';
import { renderReport, type ContentAccessor } from './report/build';
import { FONT_KEYS, type FontKey } from './report/fonts';
import serif from '@fontsource/fraunces/files/fraunces-latin-400-normal.woff?url';
import serifItalic from '@fontsource/fraunces/files/fraunces-latin-400-italic.woff?url';
import serifBold from '@fontsource/fraunces/files/fraunces-latin-600-normal.woff?url';
import sans from '@fontsource/figtree/files/figtree-latin-400-normal.woff?url';
import sansBold from '@fontsource/figtree/files/figtree-latin-600-normal.woff?url';
import cyrSans from '@fontsource/onest/files/onest-cyrillic-400-normal.woff?url';
import cyrSansBold from '@fontsource/onest/files/onest-cyrillic-600-normal.woff?url';
import cyrSerif from '@fontsource/literata/files/literata-cyrillic-400-normal.woff?url';
import cyrSerifBold from '@fontsource/literata/files/literata-cyrillic-600-normal.woff?url';

const FONT_URLS: Readonly<Record<FontKey, string>> = {
  serif,
  serifItalic,
  serifBold,
  sans,
  sansBold,
  cyrSans,
  cyrSansBold,
  cyrSerif,
  cyrSerifBold,
};

async function fontBytes(url: string): Promise<Uint8Array> {
  const response = await fetch(url);
  if (!response.ok) throw new Error(`font_unavailable: ${url}`);
  return new Uint8Array(await response.arrayBuffer());
}

/** Reads every face; one that cannot be read fails the report. */
async function readFonts(): Promise<Record<FontKey, Uint8Array>> {
  const bytes = await Promise.all(FONT_KEYS.map((key) => fontBytes(FONT_URLS[key])));
  return Object.fromEntries(FONT_KEYS.map((key, i) => [key, bytes[i]!])) as Record<
    FontKey,
    Uint8Array
  >;
}

export async function buildScoreReport(
  summary: AttemptSummary,
  content: ContentAccessor,
): Promise<Uint8Array> {
  const lang = preferencesStore.get().lang;
  const [m, fonts] = await Promise.all([loadCatalogue(lang), readFonts()]);
  return renderReport(summary, content, {
    lang,
    m,
    centreName: currentCentreSession()?.centreName ?? '',
    link: centreLink(currentCentreSession() !== null, centreReachStore.get().unreachableSince),
    fonts,
    now: Date.now(),
  });
}
