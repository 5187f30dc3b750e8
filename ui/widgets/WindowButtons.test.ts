import { describe, expect, test } from 'vitest';
import { fillsScreen } from './WindowButtons';

describe('whether the window fills the screen', () => {
  const screen = { width: 1920, height: 1050 };
  test.each([
    ['maximised to the work area', { width: 1920, height: 1050 }, true],
    ['full screen, over the panel', { width: 1920, height: 1080 }, true],
    ['the default 1440 × 900 window', { width: 1440, height: 900 }, false],
    ['as wide as the screen but not as tall', { width: 1920, height: 900 }, false],
  ])('%s', (_name, inner, expected) => {
    expect(fillsScreen(inner, screen)).toBe(expected);
  });
});
