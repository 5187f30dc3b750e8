// The one way a screen turns a centre failure into words: the catalogue's `errors` table, with
// its `unknown` text for a code the table does not know.
import type { Catalogue } from '../i18n/catalogues/en';
import type { CentreError } from './client';

export function errorMessage(
  m: Pick<Catalogue, 'errors'>,
  error: CentreError | string | null | undefined,
): string {
  const code = (typeof error === 'string' ? error : error?.code) || 'unknown';
  const texts: Readonly<Record<string, string>> = m.errors;
  return Object.hasOwn(texts, code) ? (texts[code] as string) : m.errors.unknown;
}
