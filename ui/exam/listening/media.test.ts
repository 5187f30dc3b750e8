import { afterEach, describe, expect, test, vi } from 'vitest';
import { inMemoryCopy } from './media';

let made = 0;

function stubFetch(answers: (number | 'offline')[]): ReturnType<typeof vi.fn> {
  const fetchStub = vi.fn(() => {
    const answer = answers.shift() ?? 200;
    if (answer === 'offline') return Promise.reject(new TypeError('Failed to fetch'));
    return Promise.resolve(new Response(answer === 200 ? 'OggS' : null, { status: answer }));
  });
  vi.stubGlobal('fetch', fetchStub);
  vi.spyOn(URL, 'createObjectURL').mockImplementation(() => `blob:copy-${++made}`);
  return fetchStub;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('in-memory copies', () => {
  test('one fetch per address; later requests share the copy', async () => {
    const fetchStub = stubFetch([200]);
    const first = await inMemoryCopy('./practice/t/a.ogg');
    const second = await inMemoryCopy('./practice/t/a.ogg');
    expect(first).toMatch(/^blob:copy-/);
    expect(second).toBe(first);
    expect(fetchStub).toHaveBeenCalledTimes(1);
  });

  test.each([
    ['a missing file', 404],
    ['a server failure', 500],
    ['no connection', 'offline' as const],
  ])('%s gives the plain address and is tried again next time', async (_, failure) => {
    const address = `./practice/t/${String(failure)}.ogg`;
    const fetchStub = stubFetch([failure, 200]);
    expect(await inMemoryCopy(address)).toBe(address);
    expect(await inMemoryCopy(address)).toMatch(/^blob:copy-/);
    expect(fetchStub).toHaveBeenCalledTimes(2);
  });

  test('a fresh copy passes every cache and replaces the kept one', async () => {
    const fetchStub = stubFetch([200, 200]);
    const first = await inMemoryCopy('./practice/t/b.ogg');
    const again = await inMemoryCopy('./practice/t/b.ogg', true);
    expect(again).not.toBe(first);
    expect(fetchStub.mock.calls[1]).toEqual(['./practice/t/b.ogg', { cache: 'reload' }]);
    expect(await inMemoryCopy('./practice/t/b.ogg')).toBe(again);
  });
});
