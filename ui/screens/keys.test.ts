import { describe, expect, test } from 'vitest';
import { isMac, shortcutKeys } from './keys';

describe('the keys a shortcut is shown with', () => {
  test.each([
    ['Linux', { platform: 'linux', os: 'Linux' }, false],
    ['Windows', { platform: 'windows', os: 'Windows' }, false],
    ['a Mac', { platform: 'macos', os: 'macOS' }, true],
    ['the browser preview on Linux', { platform: 'web', os: 'Linux' }, false],
    ['no answer from the host yet', null, false],
  ])('%s', (_, facts, mac) => {
    expect(isMac(facts)).toBe(mac);
  });

  test.each([
    ['Ctrl+Enter / ⌘+Enter', false, 'Ctrl+Enter'],
    ['Ctrl+Enter / ⌘+Enter', true, '⌘+Enter'],
    ['Alt+F', false, 'Alt+F'],
    ['Alt+F', true, 'Alt+F'],
    ['⌘+K', false, '⌘+K'],
    ['Ctrl+Z / Ctrl+Y / ⌘+Z', false, 'Ctrl+Z / Ctrl+Y'],
  ])('%s with mac %s: %s', (keys, mac, shown) => {
    expect(shortcutKeys(keys, mac)).toBe(shown);
  });
});
