import { describe, expect, test } from 'vitest';
import { readOggOpus } from './oggOpus';

function page(granule: bigint, body: Uint8Array): Uint8Array {
  const segments: number[] = [];
  let left = body.length;
  while (left >= 255) {
    segments.push(255);
    left -= 255;
  }
  segments.push(left);
  const bytes = new Uint8Array(27 + segments.length + body.length);
  bytes.set([0x4f, 0x67, 0x67, 0x53]);
  new DataView(bytes.buffer).setBigInt64(6, granule, true);
  bytes[26] = segments.length;
  bytes.set(segments, 27);
  bytes.set(body, 27 + segments.length);
  return bytes;
}

function opusHead(channels: number, preSkip: number): Uint8Array {
  const head = new Uint8Array(19);
  head.set(new TextEncoder().encode('OpusHead'));
  head[8] = 1;
  head[9] = channels;
  new DataView(head.buffer).setUint16(10, preSkip, true);
  return head;
}

function stream(...pages: Uint8Array[]): Uint8Array {
  const all = new Uint8Array(pages.reduce((sum, p) => sum + p.length, 0));
  let at = 0;
  for (const p of pages) {
    all.set(p, at);
    at += p.length;
  }
  return all;
}

const tags = new TextEncoder().encode('OpusTags\0\0\0\0\0\0\0\0');

describe('readOggOpus', () => {
  test('length is the last granule minus pre-skip, in 48 kHz samples', () => {
    const bytes = stream(
      page(0n, opusHead(1, 312)),
      page(0n, tags),
      page(480_312n, new Uint8Array(600)),
      page(-1n, new Uint8Array(10)),
    );
    expect(readOggOpus(bytes)).toEqual({ channels: 1, preSkip: 312, seconds: 10, pages: 4 });
  });

  test('a page body longer than one segment is skipped whole', () => {
    const bytes = stream(page(0n, opusHead(2, 0)), page(96_000n, new Uint8Array(1000)));
    expect(readOggOpus(bytes)).toMatchObject({ channels: 2, seconds: 2, pages: 2 });
  });

  test.each([
    ['an empty file', new Uint8Array(0)],
    ['a file that is not Ogg', new TextEncoder().encode('RIFF....WAVEfmt ')],
    ['a truncated page', page(0n, opusHead(1, 312)).subarray(0, 40)],
    [
      'an Ogg stream that is not Opus',
      page(0n, new TextEncoder().encode('\x01vorbis\0\0\0\0\0\0\0\0\0\0\0\0')),
    ],
    ['garbage after the last page', stream(page(0n, opusHead(1, 0)), new Uint8Array([1, 2, 3]))],
  ])('%s is refused', (_name, bytes) => {
    expect(() => readOggOpus(bytes)).toThrow();
  });
});
