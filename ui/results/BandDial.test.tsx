// @vitest-environment jsdom
import { act } from 'react';
import type { Root } from 'react-dom/client';
import { installDomRoot } from '../widgets/testing/domRoot';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { preferencesStore } from '../i18n/apply';
import { BandDial } from './BandDial';
import type { DialInput } from './dial';

let host: HTMLDivElement;
let root: Root;
const motion = preferencesStore.get();

afterEach(() => {
  vi.useRealTimers();
  preferencesStore.set(motion);
});
installDomRoot((h, r) => {
  host = h;
  root = r;
});

beforeEach(() => {
  vi.useFakeTimers({
    toFake: [
      'setTimeout',
      'clearTimeout',
      'requestAnimationFrame',
      'cancelAnimationFrame',
      'performance',
    ],
  });
});

function draw(value: DialInput, pending = false) {
  act(() => root.render(<BandDial value={value} caption="out of 9" pending={pending} />));
}
const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));
const text = (selector: string) => host.querySelector(selector)?.textContent;
const attr = (selector: string, name: string) => host.querySelector(selector)?.getAttribute(name);
const opacity = (selector: string) =>
  (host.querySelector(selector) as SVGElement | null)?.style.opacity;

const band = (b: number): DialInput => ({ score: b, scale: 'ielts_band', band: b });

describe('band mode', () => {
  test('the fill waits 80 ms, then fills 6.5 of 9 and the count-up ends on "6.5"', () => {
    draw(band(6.5));
    expect(attr('.dial-fill', 'data-fraction')).toBe('0.0000');
    expect(opacity('.dial-knob')).toBe('0');
    advance(79);
    expect(attr('.dial-fill', 'data-fraction')).toBe('0.0000');
    advance(1);
    expect(attr('.dial-fill', 'data-fraction')).toBe((6.5 / 9).toFixed(4));
    expect(opacity('.dial-knob')).toBe('1');
    expect(opacity('.dial-glow')).toBe('0.5');
    advance(1200);
    expect(text('.dial-value')).toBe('6.5');
    expect(text('.dial-caption')).toBe('out of 9');
  });

  test('the count-up passes through values below the band on the way', () => {
    draw(band(8));
    advance(300);
    const midway = Number(text('.dial-value'));
    expect(midway).toBeGreaterThan(0);
    expect(midway).toBeLessThan(8);
    advance(1000);
    expect(text('.dial-value')).toBe('8.0');
  });

  test('pending: "…", an empty track and no knob, however long it is shown', () => {
    draw(band(0), true);
    advance(2000);
    expect(text('.dial-value')).toBe('…');
    expect(attr('.dial-fill', 'data-fraction')).toBe('0.0000');
    expect(opacity('.dial-knob')).toBe('0');
    expect(host.querySelectorAll('.dial-tick')).toHaveLength(10);
    expect([...host.querySelectorAll('.dial-label')].map((l) => l.textContent)).toEqual([
      '0',
      '3',
      '5',
      '7',
      '9',
    ]);
  });

  test('with reduced motion the final value shows at once', () => {
    preferencesStore.set({ ...motion, reducedMotion: true });
    draw(band(6.5));
    expect(text('.dial-value')).toBe('6.5');
  });

  test('a score on another scale counts up to a whole number', () => {
    draw({ score: 64, scale: 'percent' });
    advance(1500);
    expect(text('.dial-value')).toBe('64');
    expect(attr('.dial-fill', 'data-fraction')).toBe('0.6400');
  });
});

describe('CEFR mode', () => {
  test('segments up to the level light up, the level is emphasised, the score is under it', () => {
    draw({ score: 71.6, scale: 'percent', level: 'B2' });
    expect(text('.dial-value')).toBe('B2');
    expect(text('.dial-caption')).toBe('72 / 100');
    expect(host.querySelector('.dial-fill')).toBeNull();
    const segments = [...host.querySelectorAll<SVGElement>('.dial-segment')];
    expect(segments).toHaveLength(6);
    expect(segments.map((s) => s.style.opacity)).toEqual(['0', '0', '0', '0', '0', '0']);
    advance(80);
    expect(segments.map((s) => s.style.opacity)).toEqual(['1', '1', '1', '1', '0', '0']);
    expect(segments.map((s) => s.style.transitionDelay)).toEqual([
      '0ms',
      '110ms',
      '220ms',
      '330ms',
      '440ms',
      '550ms',
    ]);
    expect([...host.querySelectorAll('.dial-level.achieved')].map((l) => l.textContent)).toEqual([
      'B2',
    ]);
  });
});

describe('the centre’s size', () => {
  test.each<[number, DialInput, boolean, string, string]>([
    // The home screen's dial keeps its number clear of the "7" and the other labels.
    [168, band(5), false, '25px', '71.5px'],
    [168, band(0), true, '25px', '71.5px'],
    [248, band(6.5), false, '52px', '90px'],
    [232, { score: 64, level: 'B2' }, false, '49px', '82px'],
  ])(
    'a %i px dial showing %j (pending %s) writes at %s from %s',
    (size, value, pending, font, top) => {
      act(() =>
        root.render(<BandDial value={value} caption="out of 9" size={size} pending={pending} />),
      );
      expect((host.querySelector('.dial-value') as HTMLElement).style.fontSize).toBe(font);
      expect((host.querySelector('.dial-centre') as HTMLElement).style.top).toBe(top);
    },
  );
});
