// The centre's clock: the real time plus an offset that tests move forward through the admin
// endpoint, so deadlines and room windows can pass without waiting. The offset is stored, so a
// restart keeps the time the tests arranged.
import type { Store } from './storage';

export class CentreClock {
  private offset: number;

  constructor(private readonly store: Store) {
    this.offset = Number(store.meta('clock_offset_ms') ?? '0') || 0;
  }

  now(): number {
    return Date.now() + this.offset;
  }

  advance(ms: number): number {
    this.offset += ms;
    this.store.setMeta('clock_offset_ms', String(this.offset));
    return this.now();
  }
}
