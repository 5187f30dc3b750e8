// The essay editor and its word-count line. The text area takes the focus whenever a task is
// opened, without scrolling, so the candidate can type at once.
import { useEffect, useRef } from 'react';
import { useMessages } from '../../i18n/useMessages';
import type { WritingTask } from '../../../domain/package/types';
import { questionAnchor, setAnswer, setCurrentQuestion } from '../session';
import { countWords, ESSAY_MAX_CHARS, minimumWords, wordProgress } from './words';

export interface EditorProps {
  readonly task: WritingTask;
  readonly text: string;
}

export function Editor({ task, text }: EditorProps) {
  const { m } = useMessages();
  const field = useRef<HTMLTextAreaElement>(null);
  const number = task.number;

  useEffect(() => {
    field.current?.focus({ preventScroll: true });
  }, [number]);

  return (
    <div className="essay">
      <textarea
        ref={field}
        className="essay-field"
        {...questionAnchor(number)}
        value={text}
        placeholder={m.exam.answerHere}
        aria-label={m.exam.answerHere}
        maxLength={ESSAY_MAX_CHARS}
        spellCheck={false}
        autoComplete="off"
        autoCorrect="off"
        autoCapitalize="off"
        onChange={(event) => setAnswer(number, event.target.value)}
        onFocus={() => setCurrentQuestion(number)}
      />
      <WordCount words={countWords(text)} minimum={minimumWords(task)} />
    </div>
  );
}

function WordCount({ words, minimum }: { words: number; minimum: number }) {
  const { m, fmt, plural, number } = useMessages();
  const progress = wordProgress(words, minimum);
  return (
    <div className="word-count" aria-live="polite" data-reached={progress.reached || undefined}>
      <span className="word-count-total">{plural(m.exam.wordCount, words)}</span>
      <span className="word-count-bar" aria-hidden="true">
        <span style={{ width: `${progress.fill * 100}%` }} />
      </span>
      <span className="word-count-goal">
        {progress.reached
          ? fmt(m.exam.wordsReached, { n: number(minimum) })
          : plural(m.exam.wordsToGo, progress.toGo)}
      </span>
    </div>
  );
}
