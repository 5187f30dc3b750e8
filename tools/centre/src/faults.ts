// Fault injection for the application's tests: each fault applies to the next `count` requests
// whose path starts with its prefix (every request when there is none), or, for `offline`, to
// every connection made during a period. Admin requests are never affected, so a test can
// always clear what it set.
export type FaultKind = 'delay' | 'drop' | 'status' | 'refuse' | 'hang' | 'offline';

export const FAULT_KINDS: readonly FaultKind[] = [
  'delay',
  'drop',
  'status',
  'refuse',
  'hang',
  'offline',
];

export interface Fault {
  kind: Exclude<FaultKind, 'offline'>;
  prefix: string;
  /** Requests left to affect; -1 for every request until cleared. */
  remaining: number;
  /** `delay`: milliseconds to wait before answering normally. */
  ms: number;
  /** `status`: the status to answer with (429 or 5xx). */
  status: number;
}

export class Faults {
  private list: Fault[] = [];
  private offlineUntil = 0;

  add(fault: Fault): void {
    this.list.push(fault);
  }

  goOffline(ms: number): void {
    this.offlineUntil = Date.now() + ms;
  }

  /** Real time, not the centre's clock: a test waits for the network to come back. */
  offline(): boolean {
    return Date.now() < this.offlineUntil;
  }

  clear(): void {
    this.list = [];
    this.offlineUntil = 0;
  }

  /** The fault for this request, counted as used; null when none applies. */
  take(path: string): Fault | null {
    const fault = this.list.find((f) => path.startsWith(f.prefix));
    if (!fault) return null;
    if (fault.remaining > 0) fault.remaining -= 1;
    if (fault.remaining === 0) this.list = this.list.filter((f) => f !== fault);
    return fault;
  }
}
