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

/** The document's text, compact, with its members in their fixed order. */
export function serialiseLibrary(library: Library): string {
  const practice = library.practice.map(recordJson).join(',');
  const rooms = library.rooms.map(recordJson).join(',');
  return `{"format":"ielts.library","version":1,"practice":[${practice}],"rooms":[${rooms}]}`;
}
