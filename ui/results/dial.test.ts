import { describe, expect, test } from 'vitest';
import {
  arcPath,
  bandLabels,
  boxesApart,
  LABEL_CLEARANCE,
  labelBoxes,
  valueBox,
  valueFontSize,
  valueKind,
  valueTop,
  type Box,
  type ValueKind,
  bandTicks,
  captionPlace,
  centreText,
  cefrSegments,
  countUpValue,
  dialBand,
  dialFraction,
  dialRadius,
  DIAL_START,
  fillAngle,
  fillOffset,
  pointAt,
  sweepLength,
  type DialInput,
} from './dial';

describe('arc geometry', () => {
  test.each([
    [248, 102],
    [168, 62],
    [232, 94],
  ])('size %i has radius %i', (size, radius) => {
    expect(dialRadius(size)).toBe(radius);
  });

  test.each([
    // angle, expected point on the 248 dial's circle (centre 124, 124; radius 102)
    [0, 124, 22],
    [90, 226, 124],
    [180, 124, 226],
    [225, 51.88, 196.12],
    [360, 124, 22],
    [495, 196.12, 196.12],
  ])('angle %i lies at (%f, %f)', (angle, x, y) => {
    const p = pointAt(248, angle, 102);
    expect(p.x).toBeCloseTo(x, 2);
    expect(p.y).toBeCloseTo(y, 2);
  });

  test.each([
    [
      'the whole sweep takes the long arc',
      225,
      495,
      'M 51.88 196.12 A 102.00 102.00 0 1 1 196.12 196.12',
    ],
    [
      'exactly 180 keeps the short flag',
      225,
      405,
      'M 51.88 196.12 A 102.00 102.00 0 0 1 196.12 51.88',
    ],
    [
      'a sweep just over 180 is long',
      225,
      406,
      'M 51.88 196.12 A 102.00 102.00 0 1 1 197.37 53.14',
    ],
    [
      'an empty arc starts and ends together',
      225,
      225,
      'M 51.88 196.12 A 102.00 102.00 0 0 1 51.88 196.12',
    ],
  ])('%s', (_name, from, to, path) => {
    expect(arcPath(248, from, to, 102)).toBe(path);
  });

  test('the sweep length is three quarters of the circle', () => {
    expect(sweepLength(248)).toBeCloseTo((102 * 3 * Math.PI) / 2, 6);
  });

  test('ten ticks from 225 to 495 between r − 22 and r − 17; five labels 4 below their points', () => {
    const ticks = bandTicks(248);
    expect(ticks.map((t) => t.value)).toEqual([0, 1, 2, 3, 4, 5, 6, 7, 8, 9]);
    expect(ticks[0]?.from.x).toBeCloseTo(pointAt(248, 225, 80).x, 6);
    expect(ticks[9]?.to.y).toBeCloseTo(pointAt(248, 495, 85).y, 6);
    expect(ticks[3]?.to.x).toBeCloseTo(pointAt(248, 315, 85).x, 6);
    const labels = bandLabels(248);
    expect(labels.map((l) => l.text)).toEqual(['0', '3', '5', '7', '9']);
    const five = pointAt(248, 225 + 150, 69);
    expect(labels[2]?.at.x).toBeCloseTo(five.x, 6);
    expect(labels[2]?.at.y).toBeCloseTo(five.y + 4, 6);
  });

  test('six CEFR segments, 45 degrees each less 2 at both ends, labelled at their middles', () => {
    const segments = cefrSegments(248);
    expect(segments.map((s) => [s.level, s.from, s.to])).toEqual([
      ['A1', 227, 268],
      ['A2', 272, 313],
      ['B1', 317, 358],
      ['B2', 362, 403],
      ['C1', 407, 448],
      ['C2', 452, 493],
    ]);
    const mid = pointAt(248, 382.5, 72);
    expect(segments[3]?.label.x).toBeCloseTo(mid.x, 6);
  });
});

describe('fraction', () => {
  test.each<[string, DialInput, number]>([
    ['a band of 6.5 fills 6.5 of 9', { score: 6.5, scale: 'ielts_band', band: 6.5 }, 6.5 / 9],
    ['band 9 fills all', { score: 9, scale: 'ielts_band', band: 9 }, 1],
    ['band 0 fills nothing', { score: 0, scale: 'ielts_band', band: 0 }, 0],
    ['the band wins over the score', { score: 40, scale: 'percent', band: 4.5 }, 0.5],
    ['an ielts_band score without a band is the band', { score: 7, scale: 'ielts_band' }, 7 / 9],
    [
      'another scale without a band reads the score as a percentage',
      { score: 64, scale: 'percent' },
      0.64,
    ],
    ['a score above 100 is clamped', { score: 130, scale: 'percent' }, 1],
    ['a negative score is clamped', { score: -5, scale: 'percent' }, 0],
    ['a band above 9 is clamped', { score: 0, scale: 'ielts_band', band: 12 }, 1],
    ['a score that is not a number fills nothing', { score: Number.NaN, scale: 'percent' }, 0],
    ['CEFR B2 is the fourth of six', { score: 70, level: 'B2' }, 4 / 6],
    ['CEFR C2 fills all', { score: 95, level: 'C2' }, 1],
    ['CEFR A1 is one sixth', { score: 10, level: 'A1' }, 1 / 6],
    ['an unknown level fills nothing', { score: 50, level: 'Z9' }, 0],
  ])('%s', (_name, input, fraction) => {
    expect(dialFraction(input)).toBeCloseTo(fraction, 10);
  });

  test.each<[DialInput, number | null]>([
    [{ score: 5, scale: 'ielts_band', band: 6 }, 6],
    [{ score: 5, scale: 'ielts_band', band: null }, 5],
    [{ score: 55, scale: 'percent', band: null }, null],
  ])('the band shown for %j is %s', (input, band) => {
    expect(dialBand(input)).toBe(band);
  });

  test.each([
    [0, 225, 1],
    [6.5 / 9, 420, 1 - 6.5 / 9],
    [1, 495, 0],
    [2, 495, 0],
  ])('fraction %f ends the fill at %f with an offset of %f of the length', (f, angle, share) => {
    expect(fillAngle(f)).toBeCloseTo(angle, 6);
    expect(fillOffset(248, f)).toBeCloseTo(share * sweepLength(248), 6);
  });
});

describe('count-up', () => {
  test.each([
    [6.5, 0, 0],
    [6.5, 550, 6.5 * (1 - 0.125)],
    [6.5, 1100, 6.5],
    [6.5, 5000, 6.5],
    [6.5, -20, 0],
    [72, 275, 72 * (1 - 0.75 ** 3)],
  ])('towards %f after %i ms shows %f', (target, elapsed, value) => {
    expect(countUpValue(target, elapsed)).toBeCloseTo(value, 10);
  });

  test('rises without ever passing the target', () => {
    let last = -1;
    for (let t = 0; t <= 1100; t += 50) {
      const value = countUpValue(8, t);
      expect(value).toBeGreaterThanOrEqual(last);
      expect(value).toBeLessThanOrEqual(8);
      last = value;
    }
  });

  test.each([
    [6.5, true, '6.5'],
    [6.4999, true, '6.5'],
    [7, true, '7.0'],
    [71.6, false, '72'],
    [0, false, '0'],
  ])('%f written as a band=%s is %s', (value, isBand, text) => {
    expect(centreText(value, isBand)).toBe(text);
  });
});

describe('where the caption goes', () => {
  test.each([168, 180, 219])(
    'a %i px dial puts it below the ring, clear of the labels and the ends',
    (size) => {
      const place = captionPlace(size);
      const lowestLabel = Math.max(...bandLabels(size).map((label) => label.at.y));
      const ringEnd = pointAt(size, DIAL_START, dialRadius(size)).y;
      expect(place.inside).toBe(false);
      expect(place.top).toBeGreaterThan(lowestLabel + 3);
      expect(place.top).toBeGreaterThan(ringEnd + 6);
      expect(place.top + 2 * 15).toBeLessThanOrEqual(size);
      expect(place.width).toBeLessThan(size);
    },
  );

  test.each([220, 248])('a %i px dial keeps it under the number', (size) => {
    expect(captionPlace(size)).toEqual({ inside: true, top: size / 2 - 34, width: size * 0.7 });
  });
});

describe('the centre’s text stays clear of the scale’s labels', () => {
  // The sizes the dial is drawn at: home 168, the Writing report 232, the results 248.
  const USED = [168, 232, 248];
  const KINDS: ValueKind[] = ['band', 'cefr', 'score'];
  const between = Array.from({ length: 26 }, (_, i) => 160 + i * 6);

  test.each(KINDS.flatMap((kind) => [...USED, ...between].map((size) => [size, kind] as const)))(
    'a %i px dial with a %s: at least the clearance from every label, never larger than a fifth',
    (size, kind) => {
      const fontSize = valueFontSize(size, kind);
      const box = valueBox(size, fontSize, kind);
      for (const label of labelBoxes(size, kind)) {
        expect(boxesApart(box, label, LABEL_CLEARANCE)).toBe(true);
      }
      expect(fontSize).toBeLessThanOrEqual(Math.round(size * 0.21));
      // Inside the ring's inner edge.
      expect(box.left).toBeGreaterThan(22 + 6);
      expect(box.right).toBeLessThan(size - 22 - 6);
    },
  );

  test.each<[number, ValueKind, number]>([
    // The home screen's dial had 35 px, which put "1.0" against the "7" and "5.0" over it.
    [168, 'band', 25],
    [168, 'cefr', 27],
    // The large dials keep their size.
    [232, 'band', 49],
    [232, 'cefr', 49],
    [248, 'band', 52],
  ])('a %i px dial writes a %s at %i px', (size, kind, fontSize) => {
    expect(valueFontSize(size, kind)).toBe(fontSize);
  });

  test('the check catches the overlap the home screen showed', () => {
    const seven = labelBoxes(168, 'band')[3]!;
    expect(boxesApart(valueBox(168, 35, 'band'), seven, 0)).toBe(false);
    expect(boxesApart(valueBox(168, 25, 'band'), seven, LABEL_CLEARANCE)).toBe(true);
  });

  test('label boxes sit on their baselines around their points', () => {
    const [zero, , five] = labelBoxes(248, 'band');
    const at = bandLabels(248);
    expect(zero!.bottom).toBeCloseTo(at[0]!.at.y, 6);
    expect((zero!.left + zero!.right) / 2).toBeCloseTo(at[0]!.at.x, 6);
    expect(five!.bottom - five!.top).toBeCloseTo(0.72 * 11, 6);
    expect(labelBoxes(248, 'cefr')).toHaveLength(6);
    expect(labelBoxes(248, 'cefr')[0]!.bottom).toBeCloseTo(cefrSegments(248)[0]!.label.y + 4, 6);
  });

  test.each<[string, Box, Box, number, boolean]>([
    ['side by side with room', box(0, 0, 10, 10), box(14, 0, 20, 10), 4, true],
    ['side by side too close', box(0, 0, 10, 10), box(13, 0, 20, 10), 4, false],
    ['one above the other', box(0, 0, 10, 10), box(0, 14, 10, 20), 4, true],
    ['overlapping', box(0, 0, 10, 10), box(5, 5, 20, 20), 0, false],
    ['touching corners, no gap asked', box(0, 0, 10, 10), box(10, 10, 20, 20), 0, true],
  ])('boxes %s', (_name, a, b, gap, apart) => {
    expect(boxesApart(a, b, gap)).toBe(apart);
    expect(boxesApart(b, a, gap)).toBe(apart);
  });

  test.each<[DialInput, ValueKind]>([
    [{ score: 6.5, scale: 'ielts_band', band: 6.5 }, 'band'],
    [{ score: 72, level: 'B2' }, 'cefr'],
    [{ score: 72, scale: 'percent' }, 'score'],
  ])('%j shows a %s', (input, kind) => {
    expect(valueKind(input)).toBe(kind);
  });

  test('the number is centred on a small dial and under the caption’s place on a large one', () => {
    expect(valueTop(168, 25)).toBe(84 - 12.5);
    expect(valueTop(248, 52)).toBe(captionPlace(248).top);
  });
});

function box(left: number, top: number, right: number, bottom: number): Box {
  return { left, top, right, bottom };
}
