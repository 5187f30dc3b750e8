// The settings screen's derived texts: the data folder and the version line, from the boot facts
// when the host gave them, and what the centre card says of the centre's answers.
import { APP_VERSION, type BootFacts } from '../../bridge/bridge';
import type { Catalogue } from '../../i18n/catalogues/en';
import type { CentreReach } from '../../centre/reach';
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

export interface CentreStatus {
  /** The card's heading: connected to the centre, or the centre not answering. */
  readonly title: string;
  /** When the centre last answered, or since when it has not. */
  readonly line: string;
  readonly answering: boolean;
}

/**
 * What the connected centre's card says: never "Connected" alone while the centre does not
 * answer; when it last answered, and since when it has not.
 */
export function centreStatus(
  reach: CentreReach,
  centre: string,
  texts: { m: Catalogue; fmt: Formatters['fmt']; time: (at: number) => string; checking: boolean },
): CentreStatus {
  const { m, fmt, time } = texts;
  const last =
    reach.answeredAt !== null ? fmt(m.centre.lastAnswered, { time: time(reach.answeredAt) }) : '';
  if (reach.unreachableSince !== null) {
    const since = fmt(m.centre.notAnswering, { time: time(reach.unreachableSince) });
    return {
      title: fmt(m.centre.notAnsweringTitle, { centre }),
      line: last !== '' ? `${since} ${last}` : since,
      answering: false,
    };
  }
  const line = last !== '' ? last : texts.checking ? m.centre.checking : m.centre.notAskedYet;
  return { title: fmt(m.centre.connectedTo, { centre }), line, answering: true };
}
