// "Review your answers": every question of the section by block, with what has been answered and
// flagged; a number leads back to its question.
import { Icon } from '../widgets/Icon';
import { useMessages } from '../i18n/useMessages';
import type { SectionWork } from '../library/types';
import type { ExamSession } from './examState';
import { Modal } from '../widgets/Modal';
import type { BlockEntry } from './navigation';
import { reviewCells, reviewTally } from './review';
import { goToQuestion, openHandIn, updateView } from './session';
// The flag of the cells is drawn by the navigator's rule.
import { FlagMark } from './Navigator';
import './navigator.css';
import './review.css';

export interface ReviewScreenProps {
  readonly session: ExamSession;
  readonly work: SectionWork;
  readonly blocks: readonly BlockEntry[];
}

export function ReviewScreen({ session, work, blocks }: ReviewScreenProps) {
  const { m, fmt, plural } = useMessages();
  const writing = session.section === 'writing';
  const tally = reviewTally(blocks, work);
  const missing = tally.total - tally.answered;
  const close = (): void => updateView({ review: false });
  const sectionName = m.sections[session.section].name;

  return (
    <Modal
      title={m.exam.reviewTitle}
      width={760}
      onClose={close}
      actions={
        <>
          <p className={missing > 0 ? 'exam-review-tally warn' : 'exam-review-tally done'}>
            {missing > 0
              ? plural(m.exam.handInUnanswered, missing)
              : fmt(m.exam.answeredOf, { a: tally.total, b: tally.total })}
          </p>
          <button type="button" className="button" onClick={close}>
            {m.exam.keepWorking}
          </button>
          <button type="button" className="button primary" onClick={openHandIn}>
            {fmt(m.exam.handIn, { section: sectionName })}
          </button>
        </>
      }
    >
      <button
        type="button"
        className="exam-review-close"
        aria-label={m.common.close}
        title={m.common.close}
        onClick={close}
      >
        <Icon name="close" />
      </button>
      <p className="exam-review-intro">{m.exam.reviewBody}</p>
      <div className="exam-review-legend" aria-hidden="true">
        <span className="exam-review-sample" data-answered>
          {m.exam.legendAnswered}
        </span>
        <span className="exam-review-sample">{m.exam.legendUnanswered}</span>
        <span className="exam-review-sample" data-flagged>
          {m.exam.legendFlagged}
          <FlagMark />
        </span>
      </div>
      {blocks.map((block) => (
        <section key={block.index} className="exam-review-block">
          <h3>{fmt(writing ? m.exam.task : m.exam.part, { n: block.label })}</h3>
          <div className="exam-review-grid">
            {reviewCells(block, work, writing).map((cell) => (
              <button
                key={cell.number}
                type="button"
                className="exam-review-cell"
                data-answered={cell.answered || undefined}
                data-flagged={cell.flagged || undefined}
                onClick={() => {
                  close();
                  goToQuestion(cell.number, block.index);
                }}
              >
                <span className="exam-review-number">
                  {writing ? fmt(m.exam.task, { n: cell.number }) : cell.number}
                </span>
                {cell.preview !== null ? (
                  <span className="exam-review-answer">{cell.preview}</span>
                ) : null}
                {cell.flagged ? (
                  <>
                    <FlagMark />
                    <span className="exam-visually-hidden">{m.exam.flagged}</span>
                  </>
                ) : null}
              </button>
            ))}
          </div>
        </section>
      ))}
    </Modal>
  );
}
