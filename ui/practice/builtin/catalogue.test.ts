import { describe, expect, test, vi } from 'vitest';
import { PRACTICE_TESTS, cachedPerTest, practiceTest } from './catalogue';

describe('catalogue', () => {
  test('tests are found by id only', () => {
    expect(practiceTest('academic-1')).toBe(PRACTICE_TESTS[0]);
    expect(practiceTest('Academic-1')).toBeUndefined();
    expect(practiceTest('')).toBeUndefined();
  });

  test.each([
    ['part1.ogg', './practice/academic-1/part1.ogg'],
    ['task1-chart.svg', './practice/academic-1/task1-chart.svg'],
  ])('media %s is served from %s', (name, address) => {
    expect(practiceTest('academic-1')?.media(name)).toBe(address);
  });

  test('every section has an outline and topics', () => {
    for (const entry of PRACTICE_TESTS) {
      for (const section of ['listening', 'reading', 'writing'] as const) {
        expect(entry.outline[section].minutes).toBeGreaterThan(0);
        expect(entry.topics[section].length).toBe(
          section === 'writing' ? entry.outline.writing.questions : entry.outline[section].parts,
        );
      }
    }
  });
});

describe('cachedPerTest', () => {
  test('a loaded module is kept per test id', async () => {
    const cache = new Map<string, Promise<number>>();
    const load = vi.fn(async () => 7);
    const first = cachedPerTest(cache, 'a', load);
    const again = cachedPerTest(cache, 'a', load);
    expect(await first()).toBe(7);
    expect(await again()).toBe(7);
    expect(load).toHaveBeenCalledTimes(1);
    const other = vi.fn(async () => 8);
    expect(await cachedPerTest(cache, 'b', other)()).toBe(8);
    expect(other).toHaveBeenCalledTimes(1);
  });

  test('a failed load is forgotten so that the next call tries again', async () => {
    const cache = new Map<string, Promise<string>>();
    const load = vi
      .fn<() => Promise<string>>()
      .mockRejectedValueOnce(new Error('chunk failed'))
      .mockResolvedValueOnce('package');
    const loader = cachedPerTest(cache, 'a', load);
    await expect(loader()).rejects.toThrow('chunk failed');
    expect(await loader()).toBe('package');
    expect(await loader()).toBe('package');
    expect(load).toHaveBeenCalledTimes(2);
  });
});
