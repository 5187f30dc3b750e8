// The header's rules: whether Leave is offered, where the open section stands in the attempt, and
// the two lines naming who is sitting.
import type { ExamSession } from './examState';

/** "Leave" is offered only where nothing is timed and nobody proctors. */
export function canLeave(session: Pick<ExamSession, 'kind' | 'deadline' | 'proctored'>): boolean {
  return session.kind === 'practice' && session.deadline === null && !session.proctored;
}

/** The "{a} of {b}" position of the section, or null when the attempt has one section. */
export function sectionPosition(
  session: Pick<ExamSession, 'order' | 'section'>,
): { a: number; b: number } | null {
  const order = session.order ?? [];
  if (order.length <= 1) return null;
  const index = order.indexOf(session.section);
  return index < 0 ? null : { a: index + 1, b: order.length };
}

export interface HeaderLines {
  readonly small: string;
  readonly large: string;
}

/**
 * The small line names the room code in a room and the test in practice; the large line is the
 * candidate's name, or the word for a candidate when no name was given.
 */
export function headerLines(
  session: Pick<ExamSession, 'kind' | 'code' | 'title' | 'candidate'>,
  candidateWord: string,
): HeaderLines {
  return {
    small: session.kind === 'room' ? `${candidateWord} · ${session.code ?? ''}` : session.title,
    large: session.candidate.trim() === '' ? candidateWord : session.candidate,
  };
}
