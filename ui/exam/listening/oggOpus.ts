// Reads the facts the content check needs from an Ogg Opus file without decoding audio: the
// channel count and pre-skip from the OpusHead packet, and the length from the last page's
// granule position (Opus granules always count 48 kHz samples).

export interface OggOpusInfo {
  channels: number;
  preSkip: number;
  /** Playable length in seconds: (last granule − pre-skip) ÷ 48000. */
  seconds: number;
  pages: number;
}

const CAPTURE = [0x4f, 0x67, 0x67, 0x53]; // "OggS"
const OPUS_HEAD = 'OpusHead';
const HEADER_BYTES = 27;

function startsWithCapture(bytes: Uint8Array, at: number): boolean {
  return CAPTURE.every((byte, index) => bytes[at + index] === byte);
}

/** Walks the pages in order; throws on anything that is not a well-formed Ogg Opus stream. */
export function readOggOpus(bytes: Uint8Array): OggOpusInfo {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let at = 0;
  let pages = 0;
  let channels = -1;
  let preSkip = -1;
  let lastGranule = -1n;
  while (at < bytes.length) {
    if (at + HEADER_BYTES > bytes.length || !startsWithCapture(bytes, at)) {
      throw new Error(`no Ogg page at byte ${at}`);
    }
    const segments = bytes[at + 26] ?? 0;
    const tableEnd = at + HEADER_BYTES + segments;
    if (tableEnd > bytes.length) throw new Error(`truncated page at byte ${at}`);
    let bodyLength = 0;
    for (let index = at + HEADER_BYTES; index < tableEnd; index += 1) {
      bodyLength += bytes[index] ?? 0;
    }
    const bodyEnd = tableEnd + bodyLength;
    if (bodyEnd > bytes.length) throw new Error(`truncated page at byte ${at}`);
    if (pages === 0) {
      const magic = String.fromCharCode(...bytes.subarray(tableEnd, tableEnd + 8));
      if (magic !== OPUS_HEAD || bodyLength < 19) throw new Error('first packet is not OpusHead');
      channels = bytes[tableEnd + 9] ?? 0;
      preSkip = view.getUint16(tableEnd + 10, true);
    }
    const granule = view.getBigInt64(at + 6, true);
    // -1 marks a page on which no packet ends.
    if (granule !== -1n) lastGranule = granule;
    pages += 1;
    at = bodyEnd;
  }
  if (pages === 0) throw new Error('empty stream');
  return {
    channels,
    preSkip,
    seconds: Number(lastGranule - BigInt(preSkip)) / 48000,
    pages,
  };
}

/** Seconds of an Ogg Opus recording read from its own stream; null when it is not one. */
export function oggStreamSeconds(bytes: Uint8Array): number | null {
  try {
    const { seconds } = readOggOpus(bytes);
    return Number.isFinite(seconds) && seconds > 0 ? seconds : null;
  } catch {
    return null;
  }
}
