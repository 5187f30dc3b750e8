// Field-by-field checking of values that arrive as JSON from the other side of the protocol. A
// check gives either the typed record or a failure naming the first field that is wrong; it never
// throws. Inside, a reader stops at the first fault by throwing a private value that the entry
// point catches; the checks recurse only along the protocol's own shape, whose depth is fixed, and
// every free-form value is measured first by an iterative walk, so no value can exhaust the stack.

export type Checked<T> =
  | { readonly ok: true; readonly value: T }
  | {
      readonly ok: false;
      readonly field: string;
      readonly problem: string;
      /** Every field's problem, where a check looks at each field on its own (requests). */
      readonly problems?: Readonly<Record<string, string>>;
    };

export type Json = Record<string, unknown>;

class Fault {
  constructor(
    readonly field: string,
    readonly problem: string,
  ) {}
}

/** Stops the check at `field` with the problem. */
export function refuse(field: string, problem: string): never {
  throw new Fault(field, problem);
}

/** Runs a check, turning its first fault into a failure value. */
export function checked<T>(read: () => T): Checked<T> {
  try {
    return { ok: true, value: read() };
  } catch (error) {
    if (error instanceof Fault) return { ok: false, field: error.field, problem: error.problem };
    // A fault of the checks themselves still must not escape to the caller.
    return { ok: false, field: '', problem: 'unreadable' };
  }
}

/**
 * Reads each field on its own, so that a failure lists every field that is wrong (what a centre
 * answers a malformed request with); the first one is the failure's field.
 */
export function eachField<T>(readers: { [K in keyof T]: () => T[K] }): Checked<T> {
  const value = {} as T;
  // By the readers' own names; the field within, when deeper, leads the problem's text.
  const problems: Record<string, string> = {};
  let first: { field: string; problem: string } | null = null;
  for (const key of Object.keys(readers) as (keyof T & string)[]) {
    const one = checked(readers[key]);
    if (one.ok) {
      value[key] = one.value;
      continue;
    }
    first ??= { field: one.field || key, problem: one.problem };
    problems[key] = one.field && one.field !== key ? `${one.field}: ${one.problem}` : one.problem;
  }
  return first ? { ok: false, ...first, problems } : { ok: true, value };
}

export const DAY_MS = 86_400_000;

export interface Bounds {
  /** Levels of objects and lists, the outermost counting as 1. */
  readonly depth: number;
  /** Objects, lists and values counted together. */
  readonly nodes: number;
  /** The longest text, object key or value. */
  readonly text: number;
}

/**
 * Measures a value without recursion: deeper, larger or longer than the bounds is refused before
 * any other check looks at it.
 */
export function within(value: unknown, bounds: Bounds, field: string): void {
  const stack: [unknown, number][] = [[value, 1]];
  let nodes = 0;
  while (stack.length > 0) {
    const [item, depth] = stack.pop()!;
    nodes += 1;
    if (nodes > bounds.nodes) refuse(field, 'too large');
    if (typeof item === 'string') {
      if (item.length > bounds.text) refuse(field, 'text too long');
      continue;
    }
    if (typeof item !== 'object' || item === null) continue;
    if (depth > bounds.depth) refuse(field, 'nested too deeply');
    if (Array.isArray(item)) {
      if (nodes + item.length > bounds.nodes) refuse(field, 'too large');
      for (const child of item) stack.push([child, depth + 1]);
      continue;
    }
    const keys = Object.keys(item);
    if (nodes + keys.length > bounds.nodes) refuse(field, 'too large');
    for (const key of keys) {
      if (key.length > bounds.text) refuse(field, 'text too long');
      stack.push([(item as Json)[key], depth + 1]);
    }
  }
}

export function isObject(value: unknown): value is Json {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

export function obj(value: unknown, field: string): Json {
  if (!isObject(value)) refuse(field, 'not an object');
  return value;
}

export function list(value: unknown, field: string, max: number, min = 0): unknown[] {
  if (!Array.isArray(value)) refuse(field, 'not a list');
  if (value.length > max) refuse(field, `more than ${max} entries`);
  if (value.length < min) refuse(field, `fewer than ${min} entries`);
  return value;
}

/** A map's entries, at most `max` of them. */
export function entries(value: unknown, field: string, max: number): [string, unknown][] {
  const map = obj(value, field);
  const all = Object.keys(map);
  if (all.length > max) refuse(field, `more than ${max} entries`);
  return all.map((key) => [key, map[key]]);
}

// Control characters and lone surrogates: never in any text of the protocol.
// eslint-disable-next-line no-control-regex
const BROKEN = /[\u0000-\u0008\u000b\u000c\u000e-\u001f\u007f]|\p{Cs}/u;
// Ids, codes and names shown on one line: no control, format, private-use or unassigned characters.
const PLAIN = /^[^\p{C}]*$/u;

/** A text of at most `max` characters: well formed, no control characters but line breaks and tabs. */
export function text(value: unknown, field: string, max: number, min = 0): string {
  if (typeof value !== 'string') refuse(field, 'not a text');
  if (value.length > max) refuse(field, `longer than ${max} characters`);
  if (value.length < min) refuse(field, `shorter than ${min} characters`);
  if (BROKEN.test(value)) refuse(field, 'not plain text');
  return value;
}

/** A one-line text: an id, a name, a title. */
export function plain(value: unknown, field: string, max: number, min = 0): string {
  const given = text(value, field, max, min);
  if (!PLAIN.test(given)) refuse(field, 'not plain text');
  return given;
}

export function id(value: unknown, field: string): string {
  return plain(value, field, 128, 1);
}

const CODE = /^[a-z][a-z0-9_]{0,63}$/;

/** An error code or a status word: lower-case letters, digits and underscores. */
export function code(value: unknown, field: string): string {
  if (typeof value !== 'string' || !CODE.test(value)) refuse(field, 'not a code');
  return value;
}

export function bool(value: unknown, field: string): boolean {
  if (typeof value !== 'boolean') refuse(field, 'not true or false');
  return value;
}

export function int(value: unknown, field: string, min: number, max: number): number {
  if (typeof value !== 'number' || !Number.isInteger(value)) refuse(field, 'not a whole number');
  if (value < min || value > max) refuse(field, `not from ${min} to ${max}`);
  return value;
}

export function num(value: unknown, field: string, min: number, max: number): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) refuse(field, 'not a number');
  if (value < min || value > max) refuse(field, `not from ${min} to ${max}`);
  return value;
}

export function oneOf<T extends string>(value: unknown, field: string, known: readonly T[]): T {
  if (typeof value !== 'string' || !(known as readonly string[]).includes(value))
    refuse(field, `not one of ${known.join(', ')}`);
  return value as T;
}

/** A band: 0 to 9 in halves. */
export function isBand(value: unknown): value is number {
  return typeof value === 'number' && value >= 0 && value <= 9 && Number.isInteger(value * 2);
}

export function band(value: unknown, field: string): number | null {
  if (value === null) return null;
  if (!isBand(value)) refuse(field, 'not a band');
  return value;
}

// Times the protocol can carry: from 2000 to 2200. Anything else is not a real time of a test.
const EARLIEST = Date.UTC(2000, 0, 1);
const LATEST = Date.UTC(2200, 0, 1);
const ISO = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}(?::\d{2}(?:\.\d{1,9})?)?(?:Z|[+-]\d{2}:?\d{2})$/;

/** An ISO 8601 time; gives its milliseconds. */
export function time(value: unknown, field: string): number {
  if (typeof value !== 'string' || value.length > 40 || !ISO.test(value))
    refuse(field, 'not an ISO 8601 time');
  const at = Date.parse(value);
  if (!Number.isFinite(at) || at < EARLIEST || at > LATEST) refuse(field, 'not a usable time');
  return at;
}

/** The field of `holder`, or undefined when absent or null. */
export function optional(holder: Json, key: string): unknown {
  const value = holder[key];
  return value === null ? undefined : value;
}

export function path(parent: string, key: string | number): string {
  return typeof key === 'number' ? `${parent}[${key}]` : parent === '' ? key : `${parent}.${key}`;
}
