// What a room attempt must tell the candidate about work that has not reached the centre: the
// answers the centre did not take (on the sitting screen and the attempt's results), and a
// hand-in that is still on its way or was refused.
import { BAD_ANSWER } from '../centre/client';
import { errorMessage } from '../centre/errors';
import { useMessages } from '../i18n/useMessages';
import type { PendingHandIn, RoomRecord } from '../library/types';
import { SECTION_KEYS, type SectionKey } from '../../domain/package/types';
import { Icon } from '../widgets/Icon';
import './notices.css';

const REASONS = ['section_closed', 'late', 'other_device', 'superseded'] as const;
type Reason = (typeof REASONS)[number];

function reasonOf(code: string): Reason {
  return (REASONS as readonly string[]).includes(code) ? (code as Reason) : 'section_closed';
}

/** The centre's last answer about this attempt could not be used. */
export function UnusableAnswerNotice() {
  const { m } = useMessages();
  return (
    <div className="room-notice unusable-notice" role="alert">
      <Icon name="alertCircle" size={18} />
      <div>
        <p>{m.errors.bad_answer}</p>
      </div>
    </div>
  );
}

/** One notice per section whose answers the centre did not take; nothing when none. */
export function RefusedNotices({ record }: { record: RoomRecord | undefined }) {
  const { m, fmt } = useMessages();
  const refused = record?.refused ?? {};
  const sections = SECTION_KEYS.filter((key) => (refused[key]?.questions.length ?? 0) > 0);
  if (sections.length === 0) return null;
  return (
    <>
      {sections.map((section) => {
        const entry = refused[section]!;
        return (
          <div
            key={section}
            className="room-notice refused-notice"
            role="alert"
            data-section={section}
            data-questions={entry.questions.join(',')}
          >
            <Icon name="alertCircle" size={18} />
            <div>
              <strong>{m.room.refusedTitle}</strong>
              <p>
                {fmt(m.room.refusedBody, {
                  section: m.sections[section].name,
                  questions: entry.questions.join(', '),
                })}
              </p>
              <p className="room-notice-why">{m.room.refusedWhy[reasonOf(entry.code)]}</p>
            </div>
          </div>
        );
      })}
    </>
  );
}

/** A hand-in made here: still being tried, or refused by the centre with its reason. */
export function HandInNotice({ section, handIn }: { section: SectionKey; handIn: PendingHandIn }) {
  const { m, fmt, date } = useMessages();
  if (handIn.final) {
    return (
      <div className="room-notice hand-in-refused" role="alert" data-section={section}>
        <Icon name="alertCircle" size={18} />
        <div>
          <p>
            {fmt(m.sitting.handInRefused, {
              reason: errorMessage(m, {
                code: handIn.error ?? 'unknown',
                message: '',
                status: 0,
              }),
            })}
          </p>
          <p>{m.sitting.handInSafe}</p>
        </div>
      </div>
    );
  }
  return (
    <div className="room-notice hand-in-pending" role="status" data-section={section}>
      <span className="spinner" aria-hidden="true" />
      <div>
        {/* The centre answers, but with something unusable: not a lost connection. */}
        <strong>
          {handIn.error === BAD_ANSWER ? m.errors.bad_answer : m.sitting.handInPending}
        </strong>
        {handIn.lastTry !== undefined ? (
          <p>{fmt(m.sitting.handInLastTry, { time: date(handIn.lastTry, true) })}</p>
        ) : null}
        <p>{m.sitting.handInSafe}</p>
      </div>
    </div>
  );
}

/** The first section with a hand-in made here that the centre has not confirmed. */
export function pendingHandIn(
  record: RoomRecord | undefined,
): { section: SectionKey; handIn: PendingHandIn } | null {
  for (const section of SECTION_KEYS) {
    const handIn = record?.handIns?.[section];
    if (handIn) return { section, handIn };
  }
  return null;
}
