import { describe, expect, test, vi } from 'vitest';
import {
  BodyAssembler,
  createBodySender,
  joinBytes,
  storeMessage,
  type BodyMessage,
  type BodyPort,
  type SaveHost,
} from './saveBody';

const utf8 = new TextEncoder();
const text = (bytes: Uint8Array) => new TextDecoder().decode(bytes);

/** The host's side as the host keeps it: the last numbered document, patched byte-wise. */
function fakeHost() {
  let file = new Uint8Array();
  let kept: { number: string; bytes: Uint8Array } | null = null;
  const calls: string[] = [];
  const state = { fail: null as unknown, forgetBase: false };
  const host: SaveHost = {
    async whole(body, headers) {
      calls.push(`whole ${body.length}`);
      if (state.fail !== null) throw state.fail;
      file = body.slice();
      kept = { number: headers['x-save']!, bytes: file };
    },
    async patch(body, headers) {
      calls.push(`patch ${text(body)}`);
      if (state.fail !== null) throw state.fail;
      if (state.forgetBase) kept = null;
      const [start, end] = [Number(headers['x-start']), Number(headers['x-end'])];
      if (!kept || kept.number !== headers['x-base'] || end > kept.bytes.length) throw 'stale_base';
      file = joinBytes([kept.bytes.subarray(0, start), body, kept.bytes.subarray(end)]);
      kept = { number: headers['x-save']!, bytes: file };
    },
  };
  return { host, calls, state, file: () => text(file) };
}

/** A worker in the same thread, answering after a turn. */
function fakeWorker(host: SaveHost) {
  const assembler = new BodyAssembler();
  const messages: BodyMessage[] = [];
  const port: BodyPort = {
    onmessage: null,
    onerror: null,
    postMessage(message) {
      messages.push(structuredClone(message));
      setTimeout(async () =>
        port.onmessage?.({ data: await storeMessage(assembler, host, message) }),
      );
    },
  };
  return { port, messages };
}

const head = utf8.encode('{"practice":[');
const comma = utf8.encode(',');
const tail = utf8.encode(']}');
const record = (id: string, name = '') => utf8.encode(`{"id":"${id}","name":"${name}"}`);
const doc = (...records: Uint8Array[]) => [
  head,
  ...records.flatMap((r, i) => (i === 0 ? [r] : [comma, r])),
  tail,
];

describe('the library save sent through the worker', () => {
  test('the first save goes whole, later ones as the changed bytes, and the file is always the document', async () => {
    const host = fakeHost();
    const worker = fakeWorker(host.host);
    const send = createBodySender(() => worker.port, vi.fn());
    // Unchanged records are the same objects from save to save, as the library's cached
    // encodings are.
    const [a, b, b2, c, d] = [
      record('a', 'Дильноза'),
      record('b'),
      record('b', 'O'),
      record('c'),
      record('d'),
    ];
    const steps: [string, Uint8Array[]][] = [
      ['whole', doc(a, b, c)],
      ['a keystroke in the middle record', doc(a, b2, c)],
      ['a record added at the end', doc(a, b2, c, d)],
      ['the first record removed', doc(b2, c, d)],
    ];
    for (const [, parts] of steps) {
      await send(parts);
      expect(host.file()).toBe(text(joinBytes(parts)));
      expect(JSON.parse(host.file())).toBeTruthy();
    }
    expect(host.calls).toEqual([
      `whole ${joinBytes(steps[0]![1]).length}`,
      'patch {"id":"b","name":"O"}',
      'patch ,{"id":"d","name":""}',
      'patch ',
    ]);
    // Each message carries only the pieces the worker has not seen.
    expect(worker.messages.map((m) => m.fresh.length)).toEqual([6, 1, 1, 0]);
  });

  test('a failed save rejects with the host error; the next goes whole with every piece', async () => {
    const host = fakeHost();
    const worker = fakeWorker(host.host);
    const send = createBodySender(() => worker.port, vi.fn());
    await send(doc(record('a')));
    host.state.fail = 'disk_full';
    await expect(send(doc(record('a', 'x')))).rejects.toBe('disk_full');
    host.state.fail = null;
    const last = doc(record('a', 'y'));
    await send(last);
    expect(worker.messages[2]?.fresh).toHaveLength(3);
    expect(host.calls.at(-1)).toBe(`whole ${joinBytes(last).length}`);
    expect(host.file()).toBe('{"practice":[{"id":"a","name":"y"}]}');
  });

  test('a patch the host cannot apply (its base is gone) is sent again whole', async () => {
    const host = fakeHost();
    const send = createBodySender(() => fakeWorker(host.host).port, vi.fn());
    await send(doc(record('a')));
    host.state.forgetBase = true;
    await send(doc(record('a', 'z')));
    expect(host.calls.slice(1).map((call) => call.split(' ')[0])).toEqual(['patch', 'whole']);
    expect(host.file()).toBe('{"practice":[{"id":"a","name":"z"}]}');
  });

  test('without a worker, or once it has failed, the page sends the joined body itself', async () => {
    const parts = doc(record('a'));
    const inPage = vi.fn(async (given: readonly Uint8Array[]) => {
      expect(text(joinBytes(given))).toBe('{"practice":[{"id":"a","name":""}]}');
    });
    await createBodySender(() => null, inPage)(parts);
    await createBodySender(() => {
      throw new Error('no workers here');
    }, inPage)(parts);
    expect(inPage).toHaveBeenCalledTimes(2);

    const silent: BodyPort = { onmessage: null, onerror: null, postMessage: () => undefined };
    const send = createBodySender(() => silent, inPage);
    const pending = send(parts);
    silent.onerror?.(new Event('error'));
    await expect(pending).rejects.toBe('save_worker_failed');
    await send(parts);
    expect(inPage).toHaveBeenCalledTimes(3);
  });

  test('the worker refuses a message that names a piece it never received', async () => {
    const answer = await storeMessage(new BodyAssembler(), fakeHost().host, {
      serial: 1,
      order: [1, 2],
      fresh: [[1, head]],
    });
    expect(answer).toEqual({ serial: 1, error: 'save piece 2 is missing' });
  });
});
