// Rooms and candidates made on the reference centre for one test, and the check every room
// scenario ends with: what the app kept for a section is what the centre stored, to the last seq.
import { expect } from 'vitest';
import type { SectionWork } from '../ui/library/types';
import type { RunningCentre, StoredAttempt, StoredSection } from './centre';

export interface RoomSpec {
  readonly code: string;
  readonly sections: readonly (
    string | { section: string; minutes: number; review_minutes: number }
  )[];
  readonly release?: 'on_submit' | 'after_close' | 'manual';
  readonly title?: string;
}

/** A room open from an hour ago for three hours by the centre's clock. */
export async function createRoom(centre: RunningCentre, spec: RoomSpec): Promise<void> {
  const { now } = (await centre.admin('GET', '/admin/clock')) as { now: string };
  const at = Date.parse(now);
  await centre.admin('POST', '/admin/rooms', {
    code: spec.code,
    title: spec.title ?? `Mock ${spec.code}`,
    test: 'academic-1',
    sections: spec.sections,
    opens_at: new Date(at - 3600_000).toISOString(),
    closes_at: new Date(at + 3 * 3600_000).toISOString(),
    release: spec.release ?? 'on_submit',
    listening_policy: { pause_allowed: false, replay_allowed: false },
    invite: null,
  });
}

/**
 * A new candidate with a name, and the connection link that carries their access code; the link
 * leads to `options.base` when given (a proxy in front of the centre), else to the centre itself.
 */
export async function newCandidate(
  centre: RunningCentre,
  name: string,
  options: { base?: string } = {},
): Promise<{ name: string; token: string; link: string }> {
  const made = (await centre.admin('POST', '/admin/candidates', { name })) as {
    token: string;
  };
  const link =
    `kestrelon-ielts://connect?base=${encodeURIComponent(options.base ?? centre.base)}` +
    `&code=${encodeURIComponent(made.token)}&centre=${encodeURIComponent('Reference Centre')}` +
    `&candidate=${encodeURIComponent(name)}`;
  return { name, token: made.token, link };
}

/** The one attempt of a room (tests make one candidate per room). */
export async function attemptIdIn(centre: RunningCentre, code: string): Promise<string> {
  const list = (await centre.admin('GET', '/admin/attempts')) as {
    id: string;
    room_code: string;
  }[];
  const found = list.filter((a) => a.room_code === code);
  expect(found).toHaveLength(1);
  return found[0]!.id;
}

/**
 * Every answer the app kept for the section is stored by the centre, with the app's last seq.
 * `typed` are the answers the test typed; they must all be among them.
 */
export async function expectStoredByCentre(
  centre: RunningCentre,
  id: string,
  section: string,
  work: SectionWork | undefined,
  typed: Record<string, string>,
): Promise<StoredAttempt> {
  expect(work, `the app kept no ${section} work`).toBeDefined();
  for (const [n, text] of Object.entries(typed)) expect(work!.answers[n]).toBe(text);
  const stored = await centre.storedAttempt(id);
  const entry = stored.sections.find((s) => s.section === section);
  expect(entry?.answers).toEqual(work!.answers);
  expect(entry?.seq).toBe(work!.seq);
  expect(work!.savedSeq).toBe(work!.seq);
  return stored;
}

/** One question as the candidate typed it, the centre stored it and the library file keeps it. */
export interface AnswerRow {
  readonly question: string;
  readonly typed: string | undefined;
  readonly centre: string | undefined;
  /** The centre took it after the section's cut-off. */
  readonly late: boolean;
  readonly library: string | undefined;
}

/**
 * Lines up, question by question, what was typed, what the centre stored and what the library
 * keeps (every question any of them names), and prints the table under `title`.
 */
export function answerRows(
  title: string,
  typed: Readonly<Record<string, string>>,
  stored: StoredSection | undefined,
  work: SectionWork | undefined,
): AnswerRow[] {
  const questions = new Set([
    ...Object.keys(typed),
    ...Object.keys(stored?.answers ?? {}),
    ...Object.keys(work?.answers ?? {}),
  ]);
  const rows = [...questions]
    .sort((a, b) => Number(a) - Number(b))
    .map((question) => ({
      question,
      typed: typed[question],
      centre: stored?.answers[question],
      late: stored?.late?.[question] !== undefined,
      library: work?.answers[question],
    }));
  const cut = (text: string | undefined) =>
    text === undefined ? '-' : text.length > 24 ? `${text.slice(0, 21)}...(${text.length})` : text;
  console.info(
    `${title}\n` +
      rows
        .map(
          (r) =>
            `  q${r.question}: typed ${cut(r.typed)} | centre ${cut(r.centre)}${r.late ? ' (late)' : ''} | library ${cut(r.library)}`,
        )
        .join('\n'),
  );
  return rows;
}
