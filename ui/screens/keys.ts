// Which of a shortcut's written alternatives this computer uses: "Ctrl+Enter / ⌘+Enter" is
// Ctrl+Enter on Windows and Linux and ⌘+Enter on a Mac. Pure, over the host's boot facts.
import type { BootFacts } from '../bridge/bridge';

const COMMAND = '⌘';

/** A Mac by the host's own word; the browser preview and a missing answer are not. */
export function isMac(facts: Pick<BootFacts, 'platform' | 'os'> | null): boolean {
  return facts?.platform === 'macos' || facts?.os === 'macOS';
}

/**
 * The alternatives of a shortcut ("a / b") that belong on this computer: the ⌘ ones on a Mac,
 * the others elsewhere. A shortcut without a choice for this computer is shown as written.
 */
export function shortcutKeys(keys: string, mac: boolean): string {
  const parts = keys.split(' / ');
  const mine = parts.filter((part) => part.includes(COMMAND) === mac);
  return mine.length > 0 ? mine.join(' / ') : keys;
}
