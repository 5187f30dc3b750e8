// The library's save, prepared and sent away from the page's thread. The page hands over the
// document as pieces (each record's cached UTF-8 encoding between fixed separators); a worker
// keeps every piece it was given under a number, so each save sends it only the numbers in their
// order and the few pieces it has not seen. The worker sends the host what changed since the last
// document the host stored (after a keystroke, one record), or the whole document when there is
// none. A whole library (15 MB) in every request cost the engine's processes more than 100 ms of
// copying per save, which held up the window's frames while the candidate typed.

/** The page's message to the worker: the document's pieces by number, new pieces with them. */
export interface BodyMessage {
  readonly serial: number;
  readonly order: readonly number[];
  readonly fresh: readonly (readonly [number, Uint8Array])[];
}

/** The worker's answer: no error when the host stored the document. */
export interface BodyAnswer {
  readonly serial: number;
  readonly error?: unknown;
}

/** The pieces joined into one array of bytes. */
export function joinBytes(parts: readonly Uint8Array[]): Uint8Array<ArrayBuffer> {
  const out = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
  let at = 0;
  for (const part of parts) {
    out.set(part, at);
    at += part.length;
  }
  return out;
}

/** What the worker sends for one message: the whole document, or the change to the last one stored. */
export type BodyRequest =
  | { readonly kind: 'whole'; readonly body: Uint8Array<ArrayBuffer> }
  | {
      readonly kind: 'patch';
      /** The message serial of the stored document the patch changes. */
      readonly base: number;
      /** The byte range of that document the body replaces. */
      readonly start: number;
      readonly end: number;
      readonly body: Uint8Array<ArrayBuffer>;
    };

interface StoredDocument {
  readonly serial: number;
  readonly order: readonly number[];
  readonly lengths: readonly number[];
  readonly size: number;
}

/**
 * The worker's side: keeps the pieces and turns each message into a request. Once the host has
 * stored a document (numbered with its message's serial), the next one goes as the bytes between
 * the pieces the two share at their start and at their end: after a keystroke, one record.
 * Pieces the message does not use are forgotten, as the page forgets that they were sent.
 */
export class BodyAssembler {
  private kept = new Map<number, Uint8Array>();
  private stored: StoredDocument | null = null;

  private take(message: BodyMessage): Uint8Array[] {
    for (const [id, bytes] of message.fresh) this.kept.set(id, bytes);
    const parts: Uint8Array[] = [];
    const next = new Map<number, Uint8Array>();
    for (const id of message.order) {
      const part = this.kept.get(id);
      // The page sends every piece this side does not hold; a gap would corrupt the document.
      if (part === undefined) throw new Error(`save piece ${id} is missing`);
      parts.push(part);
      next.set(id, part);
    }
    this.kept = next;
    return parts;
  }

  /** The whole document of the message. */
  whole(message: BodyMessage): Uint8Array<ArrayBuffer> {
    return joinBytes(this.take(message));
  }

  /** The message as a patch of the stored document, or whole when none is stored. */
  request(message: BodyMessage): BodyRequest {
    const parts = this.take(message);
    const base = this.stored;
    if (!base) return { kind: 'whole', body: joinBytes(parts) };
    const order = message.order;
    let head = 0;
    while (head < order.length && head < base.order.length && order[head] === base.order[head])
      head += 1;
    let tail = 0;
    while (
      tail < order.length - head &&
      tail < base.order.length - head &&
      order[order.length - 1 - tail] === base.order[base.order.length - 1 - tail]
    )
      tail += 1;
    const start = sum(base.lengths.slice(0, head));
    const end = base.size - sum(base.lengths.slice(base.lengths.length - tail));
    return {
      kind: 'patch',
      base: base.serial,
      start,
      end,
      body: joinBytes(parts.slice(head, parts.length - tail)),
    };
  }

  /** The host stored the message's document: later patches build on it. */
  storedAs(message: BodyMessage): void {
    const lengths = message.order.map((id) => this.kept.get(id)?.length ?? 0);
    this.stored = { serial: message.serial, order: message.order, lengths, size: sum(lengths) };
  }

  /** The host refused or failed: the next message goes whole. */
  forget(): void {
    this.stored = null;
  }
}

/** The host's two save commands, as the worker calls them. */
export interface SaveHost {
  whole(body: Uint8Array<ArrayBuffer>, headers: Record<string, string>): Promise<void>;
  patch(body: Uint8Array<ArrayBuffer>, headers: Record<string, string>): Promise<void>;
}

/** One message on the worker's side: the patch or the whole document sent, and the answer. */
export async function storeMessage(
  assembler: BodyAssembler,
  host: SaveHost,
  message: BodyMessage,
): Promise<BodyAnswer> {
  const numbered = { 'x-save': String(message.serial) };
  try {
    const request = assembler.request(message);
    let stored = false;
    if (request.kind === 'patch') {
      try {
        await host.patch(request.body, {
          ...numbered,
          'x-base': String(request.base),
          'x-start': String(request.start),
          'x-end': String(request.end),
        });
        stored = true;
      } catch (error) {
        // The host no longer holds that document (it was written without a number meanwhile).
        if (error !== 'stale_base') throw error;
      }
    }
    if (!stored) {
      const whole = request.kind === 'whole' ? request.body : assembler.whole(message);
      await host.whole(whole, numbered);
    }
    assembler.storedAs(message);
    return { serial: message.serial };
  } catch (error) {
    assembler.forget();
    return { serial: message.serial, error: error instanceof Error ? error.message : error };
  }
}

function sum(values: readonly number[]): number {
  return values.reduce((n, value) => n + value, 0);
}

/** The part of a Worker the page uses. */
export interface BodyPort {
  postMessage(message: BodyMessage): void;
  onmessage: ((event: { data: BodyAnswer }) => void) | null;
  onerror: ((event: unknown) => void) | null;
}

export type SendBody = (parts: readonly Uint8Array[]) => Promise<void>;

/**
 * The page's side. `port` is made on the first save (the worker costs nothing until a save);
 * without one, or once the worker has failed, `inPage` sends the joined body from the page.
 */
export function createBodySender(port: () => BodyPort | null, inPage: SendBody): SendBody {
  const numbers = new WeakMap<Uint8Array, number>();
  let nextNumber = 1;
  // The numbers the worker holds: those of the last message.
  let held = new Set<number>();
  let serial = 0;
  const waiting = new Map<number, { resolve(): void; reject(error: unknown): void }>();
  let worker: BodyPort | null | undefined;

  function failed(): void {
    worker = null;
    for (const { reject } of waiting.values()) reject('save_worker_failed');
    waiting.clear();
  }

  function open(): BodyPort | null {
    if (worker !== undefined) return worker;
    try {
      worker = port();
    } catch {
      worker = null;
    }
    if (worker) {
      worker.onmessage = ({ data }) => {
        const pending = waiting.get(data.serial);
        waiting.delete(data.serial);
        if (data.error === undefined) return pending?.resolve();
        // Whatever went wrong, the next save sends every piece again.
        held = new Set();
        pending?.reject(data.error);
      };
      worker.onerror = failed;
    }
    return worker;
  }

  return (parts) => {
    const target = open();
    if (!target) return inPage(parts);
    const order: number[] = [];
    const fresh: [number, Uint8Array][] = [];
    const next = new Set<number>();
    for (const part of parts) {
      let id = numbers.get(part);
      if (id === undefined) {
        id = nextNumber++;
        numbers.set(part, id);
      }
      order.push(id);
      if (!held.has(id) && !next.has(id)) fresh.push([id, part]);
      next.add(id);
    }
    held = next;
    serial += 1;
    const message: BodyMessage = { serial, order, fresh };
    return new Promise<void>((resolve, reject) => {
      waiting.set(message.serial, { resolve, reject });
      try {
        target.postMessage(message);
      } catch (error) {
        waiting.delete(message.serial);
        failed();
        reject(error);
      }
    });
  };
}
