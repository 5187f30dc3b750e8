// The bottom bar: one entry per block with its question buttons, then flag, previous, next,
// review and hand in.
import { useMessages } from '../i18n/useMessages';
import type { SectionWork } from '../library/types';
import type { ExamSession } from './examState';
import { ExamIcon } from './ExamIcon';
import { SHORTCUT_KEYS } from './keyboard';
import type { BlockEntry } from './navigation';
import { isAnswered } from '../package/views';
import {
  flagCurrentQuestion,
  goToQuestion,
  openBlock,
  openHandIn,
  stepQuestion,
  toggleReview,
  type ExamView,
} from './session';
import { countWords } from './writing/words';

/** Appended to a number button's accessible name; the same signs in every language. */
export const ANSWERED_SIGN = ' ✓';
export const FLAGGED_SIGN = ' ⚑';

export function numberName(number: number, answered: boolean, flagged: boolean): string {
  return `${number}${answered ? ANSWERED_SIGN : ''}${flagged ? FLAGGED_SIGN : ''}`;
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
  const flagged = view.current !== null && work.flags.includes(view.current);
  const withKeys = (name: string, keys: string): string =>
    fmt(m.exam.frame.withKeys, { name, keys });

  return (
    <nav className="exam-navigator" aria-label={m.exam.frame.navigator}>
      <div className="exam-nav-blocks">
        {blocks.map((block) => {
          const open = block.index === view.block;
          const answered = block.numbers.filter((n) => isAnswered(work.answers[String(n)]));
          return (
            <div key={block.index} className="exam-nav-block" data-open={open || undefined}>
              <button
                type="button"
                className="exam-nav-label"
                aria-current={open ? 'step' : undefined}
                onClick={() => openBlock(block.index)}
              >
                {fmt(writing ? m.exam.task : m.exam.part, { n: block.label })}
              </button>
              {writing ? (
                <span className="exam-nav-count">
                  {plural(m.exam.wordCount, countWords(work.answers[String(block.label)]))}
                </span>
              ) : open ? (
                <div className="exam-nav-numbers">
                  {block.numbers.map((n) => {
                    const done = isAnswered(work.answers[String(n)]);
                    const mark = work.flags.includes(n);
                    return (
                      <button
                        key={n}
                        type="button"
                        className="exam-nav-number"
                        data-answered={done || undefined}
                        data-flagged={mark || undefined}
                        data-current={view.current === n || undefined}
                        aria-label={numberName(n, done, mark)}
                        onClick={() => goToQuestion(n, block.index)}
                      >
                        {n}
                      </button>
                    );
                  })}
                </div>
              ) : (
                <span className="exam-nav-count">
                  {fmt(m.common.of, { a: answered.length, b: block.numbers.length })}
                </span>
              )}
            </div>
          );
        })}
      </div>
      <div className="exam-nav-actions">
        {writing ? null : (
          <button
            type="button"
            className="exam-nav-button exam-nav-flag"
            aria-pressed={flagged}
            disabled={view.current === null}
            title={SHORTCUT_KEYS.flag}
            onClick={flagCurrentQuestion}
          >
            <ExamIcon name="flag" />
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
          <ExamIcon name="previous" />
        </button>
        <button
          type="button"
          className="exam-nav-button exam-nav-step"
          aria-label={m.exam.next}
          title={withKeys(m.exam.next, SHORTCUT_KEYS.next)}
          onClick={() => stepQuestion(1)}
        >
          <ExamIcon name="next" />
        </button>
        <button
          type="button"
          className="exam-nav-button"
          title={SHORTCUT_KEYS.review}
          onClick={toggleReview}
        >
          <ExamIcon name="grid" />
          <span>{m.exam.review}</span>
        </button>
        <button type="button" className="exam-nav-button exam-nav-hand-in" onClick={openHandIn}>
          <ExamIcon name="handIn" />
          <span>{fmt(m.exam.handIn, { section: m.sections[session.section].name })}</span>
        </button>
      </div>
    </nav>
  );
}
