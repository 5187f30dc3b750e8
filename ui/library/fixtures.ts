// Builders of realistic records for the library's tests and benchmark.

import type { AttemptResults, RoomAttempt } from '../../domain/protocol/attempt';
import type { MarkedQuestion } from '../../domain/scoring/marking';
import type { Scheduler } from '../state/scheduler';
import type { LibraryBridge } from './library';
import type { PracticeAttempt, RoomRecord, SectionScore, SectionWork } from './types';

export function practice(overrides: Partial<PracticeAttempt> = {}): PracticeAttempt {
  return {
    id: '3b6f0a52-8c1e-4d6b-9a57-2f1d4c8e9b10',
    testId: 'academic-1',
    testTitle: 'Academic Practice Test 1',
    variant: 'academic',
    sections: ['listening', 'reading', 'writing'],
    conditions: 'exam',
    candidate: 'Dilnoza Karimova',
    createdAt: 1_700_000_000_000,
    updatedAt: 1_700_000_000_000,
    status: 'in_progress',
    clocks: {},
    work: {},
    scores: {},
    writing: {},
    feedbackLanguage: 'uz',
    ...overrides,
  };
}

export function questions(count: number, correct: number): MarkedQuestion[] {
  return Array.from({ length: count }, (_, i) => ({
    number: i + 1,
    answer: i < correct ? 'river' : 'rivers',
    correct: i < correct,
    accepted: ['river'],
  }));
}

export function score(raw: number, band: number, total = 40): SectionScore {
  return { raw, total, band, questions: questions(total, raw) };
}

export function roomAttempt(overrides: Partial<RoomAttempt> = {}): RoomAttempt {
  return {
    id: 'att-4827-001',
    status: 'in_progress',
    started_at: '2026-03-02T09:00:00Z',
    candidate_name: 'Timur Rashidov',
    room: {
      code: 'KL-4827',
      title: 'Saturday mock',
      test: { title: 'Academic Mock 3', variant: 'academic' },
      state: 'open',
      opens_at: '2026-03-02T08:30:00Z',
      closes_at: '2026-03-02T13:00:00Z',
      sections: [
        { section: 'listening', minutes: 30, review_minutes: 2, questions: 40 },
        { section: 'reading', minutes: 60, review_minutes: 0, questions: 40 },
        { section: 'writing', minutes: 60, review_minutes: 0, questions: 2 },
      ],
      listening_policy: { pause_allowed: false, replay_allowed: false },
      release: 'on_submit',
    },
    sections: [],
    ...overrides,
  };
}

export function results(overrides: Partial<AttemptResults> = {}): AttemptResults {
  return {
    overall: { band: 6.5 },
    listening: { band: 7, raw: 30, total: 40, questions: questions(40, 30) },
    reading: { band: 6.5, raw: 27, total: 40, questions: questions(40, 27) },
    writing: {
      band: 6,
      pending: false,
      task1: { status: 'done', band: 5.5, result: null, error_code: null },
      task2: { status: 'done', band: 6, result: null, error_code: null },
    },
    ...overrides,
  };
}

export function roomRecord(overrides: Partial<RoomRecord> = {}): RoomRecord {
  const attempt = overrides.attempt ?? roomAttempt();
  return {
    attemptId: attempt.id,
    base: 'https://centre.example/',
    code: attempt.room.code,
    joinedAt: Date.parse(attempt.started_at),
    updatedAt: 1_772_442_000_000,
    attempt,
    work: {},
    ...overrides,
  };
}

export function work(
  answers: Record<string, string>,
  extra: Partial<SectionWork> = {},
): SectionWork {
  return { answers, flags: [], highlights: {}, ...extra };
}

/** Timers that run only when the test moves the time on. */
export function manualScheduler(start = 1_000_000): Scheduler & { advance(ms: number): void } {
  let time = start;
  let timers: { at: number; run: () => void }[] = [];
  return {
    now: () => time,
    after(ms, run) {
      const timer = { at: time + ms, run };
      timers.push(timer);
      return () => {
        timers = timers.filter((t) => t !== timer);
      };
    },
    advance(ms) {
      const end = time + ms;
      for (;;) {
        const due = timers.filter((t) => t.at <= end).sort((a, b) => a.at - b.at)[0];
        if (!due) break;
        timers = timers.filter((t) => t !== due);
        time = due.at;
        due.run();
      }
      time = end;
    },
  };
}

interface PendingWrite {
  text: string;
  resolve(): void;
  reject(error: unknown): void;
}

/**
 * A host whose writes finish only when the test says so. `writes` lists every text handed over;
 * `stored` is what reached the disk, in the order the writes completed.
 */
export function heldBridge(initial: string | null = null) {
  const writes: string[] = [];
  const stored: string[] = [];
  const pending: PendingWrite[] = [];
  const bridge: LibraryBridge = {
    loadLibrary: () => Promise.resolve(initial),
    saveLibrary: (text) =>
      new Promise<void>((resolve, reject) => {
        writes.push(text);
        pending.push({
          text,
          resolve: () => {
            stored.push(text);
            resolve();
          },
          reject,
        });
      }),
  };
  return {
    bridge,
    writes,
    stored,
    /** Finishes the oldest unfinished write. */
    finish(error?: unknown): void {
      const write = pending.shift();
      if (!write) throw new Error('no write in flight');
      if (error === undefined) write.resolve();
      else write.reject(error);
    },
    get inFlight(): number {
      return pending.length;
    },
  };
}

/** Lets every already settled promise callback run. */
export async function settle(): Promise<void> {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}
