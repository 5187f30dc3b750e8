// The confirmation before a section is handed in. Once confirmed it cannot be dismissed and stays
// in its running state while the hand-in runs, even if a request has to be retried; a hand-in
// that failed and left the section open says so and can be tried again.
import { useState } from 'react';
import { useMessages } from '../i18n/useMessages';
import { Icon } from '../widgets/Icon';
import { Modal } from '../widgets/Modal';
import { useStoreSelect } from '../state/useStore';
import { isAnswered, questionSlots } from '../../domain/package/views';
import type { WritingSection } from '../../domain/package/types';
import type { HandInDialogProps } from './parts';
import { taskWords } from './writing/words';
import { examViewStore, handInSection, updateView } from './session';
import './status.css';

export function HandInDialog({ session, work }: HandInDialogProps) {
  const { m, fmt, plural } = useMessages();
  const handingIn = useStoreSelect(examViewStore, (view) => view.handingIn);
  const failed = useStoreSelect(examViewStore, (view) => view.handInFailed);
  const [confirmed, setConfirmed] = useState(false);
  const running = handingIn || (confirmed && !failed);
  const section = m.sections[session.section].name;
  const unanswered =
    session.section === 'writing'
      ? 0
      : questionSlots(session.section, session.content).filter(
          (slot) => !isAnswered(work.answers[String(slot.number)]),
        ).length;
  // Writing has no questions to count: each task's words stand against its minimum instead.
  const words =
    session.section === 'writing'
      ? taskWords((session.content as Partial<WritingSection>).tasks ?? [], work.answers)
      : [];

  const close = (): void => {
    if (!running) updateView({ handIn: false });
  };
  const confirm = (event: React.MouseEvent<HTMLButtonElement>): void => {
    // The buttons are about to be disabled; the dialog itself keeps the focus meanwhile.
    event.currentTarget.closest<HTMLElement>('[role="dialog"]')?.focus();
    setConfirmed(true);
    // A failure is shown through the view's `handInFailed`.
    handInSection('student').catch(() => undefined);
  };

  return (
    <Modal
      title={fmt(m.exam.handIn, { section })}
      width={480}
      dismissable={!running}
      onClose={close}
      actions={
        <>
          <button
            type="button"
            className="button"
            data-autofocus
            disabled={running}
            onClick={close}
          >
            {m.exam.keepWorking}
          </button>
          <button
            type="button"
            className="button primary hand-in-confirm"
            disabled={running}
            aria-busy={running || undefined}
            onClick={confirm}
          >
            {running ? (
              <span className="spinner hand-in-spinner" aria-hidden="true" />
            ) : (
              <Icon name="handIn" size={17} />
            )}
            {running ? m.exam.handingIn : fmt(m.exam.handIn, { section })}
          </button>
        </>
      }
    >
      <p>{fmt(m.exam.handInConfirm, { section })}</p>
      {failed && !running ? (
        <p className="hand-in-failed" role="alert">
          <Icon name="alertCircle" size={17} />
          <span>{m.exam.handInFailed}</span>
        </p>
      ) : null}
      {unanswered > 0 ? (
        <p className="hand-in-unanswered">
          <Icon name="alertCircle" size={17} />
          <span>{plural(m.exam.handInUnanswered, unanswered)}</span>
        </p>
      ) : null}
      {words.length > 0 ? (
        <ul className="hand-in-words">
          {words.map((task) => (
            <li key={task.task} data-short={task.short || undefined}>
              <Icon name={task.short ? 'alertCircle' : 'checkCircle'} size={17} />
              <span>
                {plural(m.exam.handInWords, task.words, {
                  task: fmt(m.exam.task, { n: task.task }),
                  min: task.minimum,
                })}
                {task.short ? (
                  <span className="exam-visually-hidden"> — {m.exam.handInWordsShort}</span>
                ) : null}
              </span>
            </li>
          ))}
        </ul>
      ) : null}
    </Modal>
  );
}
