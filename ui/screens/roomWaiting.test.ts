import { describe, expect, test } from 'vitest';
import { roomCodeOf } from './roomWaiting';

describe('roomCodeOf', () => {
  test.each([
    ['4827', 'KL-4827'],
    ['KL-4827', 'KL-4827'],
    ['kl 4827', 'KL-4827'],
    ['48271', 'KL-4827'],
    ['482', null],
    ['', null],
    ['KL-', null],
  ])('%s gives %s', (typed, code) => {
    expect(roomCodeOf(typed)).toBe(code);
  });
});
