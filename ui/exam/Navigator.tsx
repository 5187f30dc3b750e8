// The bottom bar: one entry per block with its question buttons, then flag, previous, next,
// review and hand in.
import { Icon } from '../widgets/Icon';
import { useMessages } from '../i18n/useMessages';
import type { SectionWork } from '../library/types';
import type { ExamSession } from './examState';
import { SHORTCUT_KEYS } from './keyboard';
import type { BlockEntry } from './navigation';
import { currentFlagged, navigatorRows } from './navigatorRows';
import {
  flagCurrentQuestion,
  goToQuestion,
  openBlock,
  openHandIn,
  stepQuestion,
  toggleReview,
  type ExamView,
} from './session';
import './navigator.css';

/** The flag on a flagged number: the same glyph as the flag buttons, on a badge of its own. */
export function FlagMark() {
  return (
    <span className="exam-flag-mark" aria-hidden="true">
      <Icon name="flag" size={11} strokeWidth={2.5} />
    </span>
  );
}

export interface NavigatorProps {
  readonly session: ExamSession;
  readonly work: SectionWork;
  readonly view: ExamView;
  readonly blocks: readonly BlockEntry[];
}

export function Navigator({ session, work, view, blocks }: NavigatorProps) {
  const { m, fmt, plural } = useMessages();
  const writing = session.section === 'writing';
  const flagged = currentFlagged(work, view.current);
  const rows = navigatorRows(session.section, work, blocks, view.block, view.current, {
    answered: m.exam.legendAnswered,
    flagged: m.exam.flagged,
  });
  const withKeys = (name: string, keys: string): string =>
    fmt(m.exam.frame.withKeys, { name, keys });

  return (
    <nav className="exam-navigator" aria-label={m.exam.frame.navigator}>
      <div className="exam-nav-blocks">
        {rows.map((row) => (
          <div key={row.index} className="exam-nav-block" data-open={row.open || undefined}>
            <button
              type="button"
              className="exam-nav-label"
              aria-current={row.open ? 'step' : undefined}
              onClick={() => openBlock(row.index)}
            >
              {fmt(writing ? m.exam.task : m.exam.part, { n: row.label })}
            </button>
            {row.words !== null ? (
              <span className="exam-nav-count">{plural(m.exam.wordCount, row.words)}</span>
            ) : row.open ? (
              <div className="exam-nav-numbers">
                {row.numbers.map((cell) => (
                  <button
                    key={cell.number}
                    type="button"
                    className="exam-nav-number"
                    data-answered={cell.answered || undefined}
                    data-flagged={cell.flagged || undefined}
                    data-current={cell.current || undefined}
                    aria-label={cell.name}
                    onClick={() => goToQuestion(cell.number, row.index)}
                  >
                    {cell.number}
                    {cell.flagged ? <FlagMark /> : null}
                  </button>
                ))}
              </div>
            ) : (
              <span className="exam-nav-count">
                {fmt(m.common.of, { a: row.answered, b: row.total })}
              </span>
            )}
          </div>
        ))}
      </div>
      <div className="exam-nav-actions">
        {writing ? null : (
          <button
            type="button"
            className="exam-nav-button exam-nav-flag"
            aria-pressed={flagged}
            disabled={view.current === null}
            title={withKeys(flagged ? m.exam.flagged : m.exam.flag, SHORTCUT_KEYS.flag)}
            onClick={flagCurrentQuestion}
          >
            <Icon name="flag" />
            <span className="exam-nav-text">{flagged ? m.exam.flagged : m.exam.flag}</span>
          </button>
        )}
        <button
          type="button"
          className="exam-nav-button exam-nav-step"
          aria-label={m.exam.previous}
          title={withKeys(m.exam.previous, SHORTCUT_KEYS.previous)}
          onClick={() => stepQuestion(-1)}
        >
          <Icon name="previous" />
        </button>
        <button
          type="button"
          className="exam-nav-button exam-nav-step"
          aria-label={m.exam.next}
          title={withKeys(m.exam.next, SHORTCUT_KEYS.next)}
          onClick={() => stepQuestion(1)}
        >
          <Icon name="next" />
        </button>
        <button
          type="button"
          className="exam-nav-button exam-nav-review"
          title={withKeys(m.exam.review, SHORTCUT_KEYS.review)}
          onClick={toggleReview}
        >
          <Icon name="questionGrid" />
          <span className="exam-nav-text">{m.exam.review}</span>
        </button>
        <button
          type="button"
          className="exam-nav-button exam-nav-hand-in"
          title={fmt(m.exam.handIn, { section: m.sections[session.section].name })}
          onClick={openHandIn}
        >
          <Icon name="handIn" />
          <span className="exam-nav-text exam-nav-hand-in-text">
            {fmt(m.exam.handIn, { section: m.sections[session.section].name })}
          </span>
        </button>
      </div>
    </nav>
  );
}
