// The development route: a way to open any section of the built-in test straight in the player,
// for browser tests and for trying the player by hand.
//
// It is reachable only (1) through the browser tests' hook object, which a test puts on the page
// before any page script runs and which the shipped application never creates (its page cannot
// be scripted from outside), or (2) with the query `?dev-exam=<section>` on Vite's development
// server. The opener itself is a separate module, fetched only on those two paths.
import type { SectionWork } from '../../library/types';
import { sectionWorkStore } from '../../exam/examState';
import type { DevExamOptions, DevExamRecord } from './devExam';

export interface DevExamHook {
  open(options: DevExamOptions): Promise<void>;
  record(): DevExamRecord;
  /** The working state as the player holds it. */
  work(): SectionWork;
}

const SECTION_QUERY = /[?&]dev-exam=(listening|reading|writing)\b/;

export function installDevHook(): void {
  if (typeof window === 'undefined') return;
  const load = () => import('./devExam');
  const hook = window.__kestrelonTest;
  if (hook && !hook.devExam) {
    let record: DevExamRecord | null = null;
    const api: DevExamHook = {
      async open(options) {
        const module = await load();
        record = module.devExamRecord;
        await module.openDevExam(options);
      },
      record: () => record ?? { submits: [], leaves: 0, persists: 0 },
      work: () => sectionWorkStore.get(),
    };
    hook.devExam = api;
  }
  if (import.meta.env.DEV) {
    const section = SECTION_QUERY.exec(location.search)?.[1];
    if (section === 'listening' || section === 'reading' || section === 'writing') {
      void load().then((module) => module.openDevExam({ section }));
    }
  }
}
