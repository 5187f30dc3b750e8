// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import {
  DEVICE_KEY,
  cleanDownloadName,
  createBrowserBridge,
  createHostBridge,
  previewBootFacts,
} from './bridge';

describe('download names', () => {
  test.each([
    ['Band 7.5: Reading/Listening', 'Band 7.5 Reading Listening'],
    ['<>:"/\\|?*', 'Kestrelon IELTS'],
    ['', 'Kestrelon IELTS'],
    ['   ', 'Kestrelon IELTS'],
    ['a\u0000b\u001fc\td', 'a b c d'],
    ['  Report   for\n\nAziz  ', 'Report for Aziz'],
    ['../../etc/passwd', '.. .. etc passwd'],
    ['Отчёт — Oʻzbek', 'Отчёт — Oʻzbek'],
    ['x'.repeat(95), 'x'.repeat(90)],
    [`${'y'.repeat(89)} z`, 'y'.repeat(89)],
  ])('%j becomes %j', (name, cleaned) => {
    expect(cleanDownloadName(name)).toBe(cleaned);
  });
});

describe('browser preview boot facts', () => {
  beforeEach(() => localStorage.clear());

  test.each([
    ['Mozilla/5.0 (Windows NT 10.0; Win64; x64)', 'Windows'],
    ['Mozilla/5.0 (X11; Linux x86_64)', 'Linux'],
    ['Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)', 'Linux'],
  ])('%s reports %s', (agent, os) => {
    const facts = previewBootFacts(agent);
    expect(facts).toMatchObject({ os, platform: 'web', version: '2.0.0', arch: 'x86_64' });
    expect(facts.library_path).toBe('localStorage › ielts.library.v1');
  });

  test('the device id is made once, 32 hexadecimal digits, and kept', () => {
    const first = previewBootFacts('').device_id;
    expect(first).toMatch(/^[0-9a-f]{32}$/);
    expect(localStorage.getItem(DEVICE_KEY)).toBe(first);
    expect(previewBootFacts('').device_id).toBe(first);
  });

  test('a damaged stored id is replaced', () => {
    localStorage.setItem(DEVICE_KEY, 'not-an-id');
    expect(previewBootFacts('').device_id).toMatch(/^[0-9a-f]{32}$/);
  });
});

describe('host commands', () => {
  const fetchMock = vi.fn();
  beforeEach(() => {
    fetchMock.mockReset();
    vi.stubGlobal('fetch', fetchMock);
  });
  afterEach(() => vi.unstubAllGlobals());

  const answer = (status: number, body: string) => new Response(body, { status });
  const bodyText = async (index: number) => {
    const body = (fetchMock.mock.calls[index]?.[1] as RequestInit).body;
    return body instanceof Blob ? new Uint8Array(await body.arrayBuffer()) : body;
  };

  test.each([
    ['open_url', () => createHostBridge().openUrl('https://x.uz/'), { url: 'https://x.uz/' }],
    [
      'centre_call',
      () => createHostBridge().centre('GET', 'https://c.uz/public/apps/rooms/'),
      {
        method: 'GET',
        url: 'https://c.uz/public/apps/rooms/',
        token: null,
        body: null,
        idempotency: null,
      },
    ],
    ['boot', () => createHostBridge().boot(), {}],
  ])('%s posts its arguments as JSON', async (command, call, args) => {
    fetchMock.mockResolvedValue(answer(200, 'null'));
    await call();
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe(`/ipc/${command}`);
    expect(init.method).toBe('POST');
    expect(JSON.parse(String(init.body))).toEqual(args);
  });

  test('library_save sends the document itself as a plain-text body', async () => {
    fetchMock.mockResolvedValue(answer(200, 'null'));
    await createHostBridge().saveLibrary('{"a":"Oʻzbek"}');
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe('/ipc/library_save');
    expect(init.body).toBe('{"a":"Oʻzbek"}');
    expect((init.headers as Record<string, string>)['Content-Type']).toBe(
      'text/plain;charset=UTF-8',
    );
  });

  test.each([
    [500, '"library_too_large"', 'library_too_large'],
    [400, '"bad_url"', 'bad_url'],
    [404, '', 'host_failure_404'],
    [500, 'plain text', 'plain text'],
  ])('a failure %i with body %j rejects with %j', async (status, body, text) => {
    fetchMock.mockResolvedValue(answer(status, body));
    await expect(createHostBridge().loadLibrary()).rejects.toBe(text);
  });

  test('save_pdf sends the raw bytes with encoded headers', async () => {
    fetchMock.mockResolvedValue(answer(200, '"/home/a/Report.pdf"'));
    const bytes = new Uint8Array([37, 80, 68, 70, 0, 255]);
    const path = await createHostBridge().savePdf('Band 7: Oʻzbek', bytes, {
      title: 'Отчёт',
      label: 'Save',
      reveal: false,
    });
    expect(path).toBe('/home/a/Report.pdf');
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe('/ipc/save_pdf');
    expect(init.headers).toMatchObject({
      'x-name': encodeURIComponent('Band 7: Oʻzbek'),
      'x-title': encodeURIComponent('Отчёт'),
      'x-label': 'Save',
      'x-reveal': '0',
    });
    expect(await bodyText(0)).toEqual(bytes);
  });

  test('room_media_store sends the raw bytes with percent-encoded headers, and says whether they were kept', async () => {
    fetchMock.mockResolvedValueOnce(answer(200, '{}'));
    fetchMock.mockResolvedValueOnce(answer(413, '"too_large"'));
    fetchMock.mockRejectedValueOnce(new TypeError('network'));
    const host = createHostBridge();
    const bytes = new Uint8Array([79, 103, 103, 83, 0, 255]).buffer;
    expect(
      await host.storeRoomMedia('att 7/ʻ', 'listening', 'Part 1.ogg', bytes, 'audio/ogg'),
    ).toBe(true);
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe('/ipc/room_media_store');
    expect(init.headers).toMatchObject({
      'x-attempt': 'att%207%2F%CA%BB',
      'x-section': 'listening',
      'x-name': 'Part%201.ogg',
      'x-content-type': 'audio/ogg',
    });
    expect(await bodyText(0)).toEqual(new Uint8Array(bytes));
    expect(await host.storeRoomMedia('a', 'reading', 'map.png', bytes, 'image/png')).toBe(false);
    expect(await host.storeRoomMedia('a', 'reading', 'map.png', bytes, 'image/png')).toBe(false);
  });

  test('room_media_load answers the kept bytes, or null when none are kept', async () => {
    fetchMock.mockResolvedValueOnce(new Response(new Uint8Array([1, 2, 3]), { status: 200 }));
    fetchMock.mockResolvedValueOnce(answer(404, '"not_found"'));
    const host = createHostBridge();
    const kept = await host.loadRoomMedia('a1', 'listening', 'part1.ogg');
    expect([...new Uint8Array(kept!)]).toEqual([1, 2, 3]);
    const [url, init] = fetchMock.mock.calls[0] as [string, RequestInit];
    expect(url).toBe('/ipc/room_media_load');
    expect(JSON.parse(String(init.body))).toEqual({
      attempt: 'a1',
      section: 'listening',
      name: 'part1.ogg',
    });
    expect(await host.loadRoomMedia('a1', 'listening', 'part2.ogg')).toBeNull();
  });

  test('room_media_drop names the section or the whole attempt, and never rejects', async () => {
    fetchMock.mockResolvedValueOnce(answer(200, '{}'));
    fetchMock.mockResolvedValueOnce(answer(500, '"Permission denied (os error 13)"'));
    const host = createHostBridge();
    await expect(host.dropRoomMedia('a1', 'writing')).resolves.toBeUndefined();
    await expect(host.dropRoomMedia('a1')).resolves.toBeUndefined();
    const bodies = fetchMock.mock.calls.map(([, init]) =>
      JSON.parse(String((init as RequestInit).body)),
    );
    expect(bodies).toEqual([{ attempt: 'a1', section: 'writing' }, { attempt: 'a1' }]);
  });

  test('media_fetch answers raw bytes', async () => {
    fetchMock.mockResolvedValue(new Response(new Uint8Array([1, 2, 3]), { status: 200 }));
    const bytes = await createHostBridge().media('https://c.uz/m/part1.ogg');
    expect([...new Uint8Array(bytes)]).toEqual([1, 2, 3]);
  });
});

describe('browser preview room media', () => {
  test('keeps nothing: a store fails, a load finds nothing, a drop resolves', async () => {
    const preview = createBrowserBridge();
    expect(
      await preview.storeRoomMedia('a1', 'listening', 'p.ogg', new ArrayBuffer(4), 'audio/ogg'),
    ).toBe(false);
    expect(await preview.loadRoomMedia('a1', 'listening', 'p.ogg')).toBeNull();
    await expect(preview.dropRoomMedia('a1')).resolves.toBeUndefined();
  });
});
