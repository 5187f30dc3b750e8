// The whole document is written after every burst of changes, and a room section changes it on
// every keystroke. Records are immutable, so the JSON text of a record (and of each of its
// members) is computed once per object and reused: a save re-serialises only what changed. A
// record changed in place would be written stale; every change must build a new object.

import type { Library } from './types';

const recordTexts = new WeakMap<object, string>();
const memberTexts = new WeakMap<object, string>();

// The same text JSON.stringify gives for the member, cached for objects and arrays.
function memberJson(value: unknown): string | undefined {
  if (typeof value !== 'object' || value === null) return JSON.stringify(value);
  let text = memberTexts.get(value);
  if (text === undefined) {
    text = JSON.stringify(value);
    if (text !== undefined) memberTexts.set(value, text);
  }
  return text;
}

function recordJson(record: unknown): string {
  if (typeof record !== 'object' || record === null || Array.isArray(record)) {
    return JSON.stringify(record) ?? 'null';
  }
  let text = recordTexts.get(record);
  if (text !== undefined) return text;
  const parts: string[] = [];
  // Object.keys walks members in the order JSON.stringify uses.
  for (const key of Object.keys(record)) {
    const member = memberJson((record as Record<string, unknown>)[key]);
    if (member !== undefined) parts.push(`${JSON.stringify(key)}:${member}`);
  }
  text = `{${parts.join(',')}}`;
  recordTexts.set(record, text);
  return text;
}

// Joined with `+`, which engines keep as a rope: no copy of the whole document is made here. The
// host bridge flattens it once when it sends the text.
function joined(texts: readonly string[]): string {
  let out = '';
  for (let i = 0; i < texts.length; i += 1)
    out = i === 0 ? (texts[0] as string) : `${out},${texts[i]}`;
  return out;
}

/** The save text with the record texts it was made of, which make comparing two saves cheap. */
export interface LibraryText {
  readonly text: string;
  readonly practice: readonly string[];
  readonly rooms: readonly string[];
  /**
   * The same document as UTF-8 pieces: each record's cached encoding between the fixed
   * separators. Sending the text itself would make the engine flatten and encode the whole rope on
   * every save (hundreds of milliseconds for a large library); the pieces are only references,
   * and the host bridge joins them away from the page's thread.
   */
  parts(): readonly Uint8Array<ArrayBuffer>[];
}

const recordBytes = new WeakMap<object, Uint8Array<ArrayBuffer>>();
const utf8 = new TextEncoder();

function bytesOf(record: unknown, text: string): Uint8Array<ArrayBuffer> {
  if (typeof record !== 'object' || record === null) return utf8.encode(text);
  let bytes = recordBytes.get(record);
  if (bytes === undefined) {
    bytes = utf8.encode(text);
    recordBytes.set(record, bytes);
  }
  return bytes;
}

const HEAD = utf8.encode('{"format":"ielts.library","version":1,"practice":[');
const MIDDLE = utf8.encode('],"rooms":[');
const TAIL = utf8.encode(']}');
const COMMA = utf8.encode(',');

function bodyParts(
  records: readonly unknown[],
  texts: readonly string[],
): Uint8Array<ArrayBuffer>[] {
  const parts: Uint8Array<ArrayBuffer>[] = [];
  records.forEach((record, i) => {
    if (i > 0) parts.push(COMMA);
    parts.push(bytesOf(record, texts[i] as string));
  });
  return parts;
}

export function libraryText(library: Library): LibraryText {
  const practice = library.practice.map(recordJson);
  const rooms = library.rooms.map(recordJson);
  const text =
    '{"format":"ielts.library","version":1,"practice":[' +
    joined(practice) +
    '],"rooms":[' +
    joined(rooms) +
    ']}';
  const parts = () => [
    HEAD,
    ...bodyParts(library.practice, practice),
    MIDDLE,
    ...bodyParts(library.rooms, rooms),
    TAIL,
  ];
  return { text, practice, rooms, parts };
}

function sameTexts(a: readonly string[], b: readonly string[]): boolean {
  if (a.length !== b.length) return false;
  // An unchanged record yields the very same string object, so most checks are identity checks;
  // only a changed record's text is compared character by character.
  for (let i = 0; i < a.length; i += 1) if (a[i] !== b[i]) return false;
  return true;
}

/** Whether two saves would write the same text, without comparing the whole document. */
export function sameLibraryText(a: LibraryText, b: LibraryText | null): boolean {
  return b !== null && sameTexts(a.practice, b.practice) && sameTexts(a.rooms, b.rooms);
}

/** The document's text, compact, with its members in their fixed order. */
export function serialiseLibrary(library: Library): string {
  return libraryText(library).text;
}
