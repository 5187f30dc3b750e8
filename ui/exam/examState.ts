// The containers through which the sitting logic opens the exam player on one section and
// receives the work back. The operations on them belong to the exam player.
import type { SectionContent, SectionKey, TestVariant } from '../../domain/package/types';
import { emptyWork, type SectionWork } from '../library/types';
import type { AttemptKind } from '../state/route';
import { createStore } from '../state/store';

export interface ListeningPolicy {
  readonly pause: boolean;
  readonly replay: boolean;
}

export interface ExamSession {
  readonly kind: AttemptKind;
  readonly id: string;
  readonly section: SectionKey;
  readonly order: readonly SectionKey[];
  readonly title: string;
  readonly candidate: string;
  readonly variant?: TestVariant;
  readonly code?: string;
  readonly content: SectionContent;
  /** Media name to a playable or displayable address. */
  readonly media: Readonly<Record<string, string>>;
  /**
   * Recordings still being loaded when the section opened, by name: each resolves to its address
   * once in memory. A part whose turn comes first waits for its own recording only.
   */
  readonly arriving?: Readonly<Record<string, Promise<string>>>;
  readonly policy: ListeningPolicy;
  /** Local clock milliseconds; null means no time limit. */
  readonly deadline: number | null;
  readonly proctored: boolean;
  /** Fetches a missing or failed media file again; resolves to its new address. */
  readonly repair?: (name: string, failed: string) => Promise<string | null>;
}

export type SubmitReason = 'student' | 'time_up';

export interface ExamController {
  persist(work: SectionWork): void;
  submit(reason: SubmitReason): Promise<void>;
  leave?: () => void;
}

export interface SyncStatus {
  /**
   * `elsewhere`: the centre says another computer holds this attempt; nothing more is sent.
   * `unusable`: the centre answers, but with something the app cannot use; sending goes on.
   */
  readonly state: 'local' | 'saving' | 'saved' | 'offline' | 'closed' | 'elsewhere' | 'unusable';
  readonly at: number;
}

export interface MediaProgress {
  readonly done: number;
  readonly total: number;
}

export const examSessionStore = createStore<ExamSession | null>(null);
export const sectionWorkStore = createStore<SectionWork>(emptyWork());
export const syncStatusStore = createStore<SyncStatus>({ state: 'local', at: 0 });
export const mediaProgressStore = createStore<MediaProgress | null>(null);
