import { describe, expect, test } from 'vitest';
import { isSwallowedKey } from './inputRules';

const chord = (key: string, mods = '') => ({
  key,
  ctrlKey: mods.includes('c'),
  metaKey: mods.includes('m'),
  shiftKey: mods.includes('s'),
});

describe('global keys', () => {
  test.each([
    ['F5', '', true],
    ['F5', 'c', true],
    ['r', 'c', true],
    ['R', 'cs', true],
    ['r', 'm', true],
    ['p', 'c', true],
    ['P', 'm', true],
    ['I', 'cs', true],
    ['i', 'ms', true],
    ['i', 'c', false],
    ['r', '', false],
    ['r', 's', false],
    ['F4', '', false],
    ['c', 'c', false],
    ['v', 'c', false],
    ['a', 'c', false],
    ['Enter', 'c', false],
  ])('%s with modifiers "%s" swallowed: %s', (key, mods, swallowed) => {
    expect(isSwallowedKey(chord(key, mods))).toBe(swallowed);
  });
});
