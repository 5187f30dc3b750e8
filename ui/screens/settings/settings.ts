// The settings screen's derived texts: the data folder and the version line, from the boot facts
// when the host gave them.
import { APP_VERSION, type BootFacts } from '../../bridge/bridge';
import type { Catalogue } from '../../i18n/catalogues/en';
import type { Formatters } from '../../i18n/format';

export type VersionFacts = Pick<BootFacts, 'version' | 'os' | 'arch'>;

/** "Version 2.0.0 · Linux · x86_64", or the version alone without boot facts. */
export function versionLine(
  facts: VersionFacts | null,
  m: Catalogue,
  fmt: Formatters['fmt'],
): string {
  const version = fmt(m.about.version, { version: facts?.version || APP_VERSION });
  if (!facts) return version;
  return [version, facts.os, facts.arch].filter((part) => part !== '').join(' · ');
}

/** The library file's place, or a dash when the host could not say. */
export function libraryPathText(facts: Pick<BootFacts, 'library_path'> | null): string {
  return facts?.library_path || '—';
}
