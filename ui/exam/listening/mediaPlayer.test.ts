// @vitest-environment jsdom
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, test, vi } from 'vitest';
import { inMemoryCopy } from './media';
import { probeDuration } from './mediaPlayer';
import { oggStreamSeconds } from './oggOpus';

const recording = (name: string): Uint8Array =>
  new Uint8Array(
    readFileSync(path.resolve(__dirname, '../../../assets/practice/academic-1', name)),
  );

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('durations from the recording itself', () => {
  test.each([
    ['part1.ogg', 286.7],
    ['part2.ogg', 278.7],
  ])('%s lasts %f s', (name, seconds) => {
    expect(oggStreamSeconds(recording(name))).toBeCloseTo(seconds, 1);
  });

  test.each([
    ['an empty body', new Uint8Array()],
    ['an MP3 frame', new Uint8Array([0xff, 0xfb, 0x90, 0x64, 0, 0, 0, 0])],
    ['a cut-off Ogg page', recording('part1.ogg').subarray(0, 40)],
  ])('%s gives no duration', (_name, bytes) => {
    expect(oggStreamSeconds(bytes)).toBeNull();
  });

  test('an in-memory copy is measured from its bytes, without the media element', async () => {
    const bytes = recording('part1.ogg');
    const fetch = vi.fn(() => Promise.resolve(new Response(bytes.slice())));
    vi.stubGlobal('fetch', fetch);
    const load = vi.spyOn(HTMLMediaElement.prototype, 'load');
    expect(await probeDuration('blob:app://localhost/part1', 2000)).toBeCloseTo(286.7, 1);
    expect(fetch).toHaveBeenCalledWith('blob:app://localhost/part1', expect.anything());
    expect(load).not.toHaveBeenCalled();
  });

  test('an in-memory copy is measured when it is made, so the probe needs no second fetch', async () => {
    const bytes = recording('part2.ogg');
    const fetch = vi.fn(() => Promise.resolve(new Response(bytes.slice())));
    vi.stubGlobal('fetch', fetch);
    vi.spyOn(URL, 'createObjectURL').mockReturnValue('blob:app://localhost/copy-of-part2');
    const copy = await inMemoryCopy('./practice/academic-1/part2.ogg');
    expect(copy).toBe('blob:app://localhost/copy-of-part2');
    fetch.mockClear();
    expect(await probeDuration(copy, 2000)).toBeCloseTo(278.7, 1);
    expect(fetch).not.toHaveBeenCalled();
  });

  test('a recording that is not Ogg falls back to the metadata, which may time out', async () => {
    vi.stubGlobal(
      'fetch',
      vi.fn(() => Promise.resolve(new Response(new Uint8Array([1, 2, 3])))),
    );
    vi.spyOn(HTMLMediaElement.prototype, 'load').mockImplementation(() => undefined);
    expect(await probeDuration('blob:app://localhost/other', 30)).toBeNull();
  });
});
