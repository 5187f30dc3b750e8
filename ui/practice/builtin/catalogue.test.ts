import { describe, expect, test, vi } from 'vitest';
import { PRACTICE_TESTS, cachedPerTest, practiceTest } from './catalogue';

describe('catalogue', () => {
  test('tests are found by id only', () => {
    expect(practiceTest('academic-1')).toBe(PRACTICE_TESTS[0]);
    expect(practiceTest('general-1')).toBe(PRACTICE_TESTS[1]);
    expect(practiceTest('Academic-1')).toBeUndefined();
    expect(practiceTest('general')).toBeUndefined();
    expect(practiceTest('')).toBeUndefined();
  });

  test('ids are unique and every test has a title and a known variant', () => {
    const ids = PRACTICE_TESTS.map((entry) => entry.id);
    expect(new Set(ids).size).toBe(ids.length);
    expect(PRACTICE_TESTS.map((entry) => [entry.title, entry.variant])).toEqual([
      ['Academic Practice Test 1', 'academic'],
      ['General Training Practice Test 1', 'general'],
    ]);
  });

  test.each([
    ['academic-1', 'part1.ogg', './practice/academic-1/part1.ogg'],
    ['academic-1', 'task1-chart.svg', './practice/academic-1/task1-chart.svg'],
    ['general-1', 'part1.ogg', './practice/general-1/part1.ogg'],
    ['general-1', 'part4.ogg', './practice/general-1/part4.ogg'],
  ])('%s: media %s is served from %s', (id, name, address) => {
    expect(practiceTest(id)?.media(name)).toBe(address);
  });

  test('each test loads its own package and transcript', async () => {
    const [academic, general] = PRACTICE_TESTS;
    const [academicPackage, generalPackage] = await Promise.all([
      academic!.load(),
      general!.load(),
    ]);
    expect([academicPackage.variant, generalPackage.variant]).toEqual(['academic', 'general']);
    expect(generalPackage).not.toBe(academicPackage);
    const [academicScript, generalScript] = await Promise.all([
      academic!.transcript(),
      general!.transcript(),
    ]);
    expect(generalScript).not.toBe(academicScript);
    expect(generalScript.parts.map((part) => part.title)).toEqual(general!.topics.listening);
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
