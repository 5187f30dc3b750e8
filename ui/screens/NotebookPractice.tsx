// A short re-practice of notebook questions: one at a time, with the paragraph or the part of
// the recording's transcript it comes from, checked at once with the section marking's rules.
// There is no clock and nothing of the run is stored; only the "understood" marks (offered on a
// right answer, and for all the right ones in the summary) change the library. Finishing and
// stopping both end on the summary.
import { useEffect, useId, useRef, useState } from 'react';
import { useMessages } from '../i18n/useMessages';
import { setUnderstood } from '../library/store';
import type { SectionContent, Transcript } from '../../domain/package/types';
import { showToast } from '../state/toasts';
import { Icon } from '../widgets/Icon';
import { PageHeader } from '../widgets/PageHeader';
import { SectionGlyph } from '../widgets/SectionGlyph';
import {
  answerChoices,
  checkAnswer,
  excerptOf,
  runTally,
  type Excerpt,
  type NotebookItem,
} from './notebookItems';

/** Marks items understood (or takes the mark away), with a toast that undoes it. */
export function markItems(
  items: readonly NotebookItem[],
  understood: boolean,
  texts: { done: string; undo: string },
): void {
  const undo = setUnderstood(
    items.map((item) => ({ kind: item.kind, id: item.attemptId, key: item.mark })),
    understood,
  );
  showToast(texts.done, { action: { label: texts.undo, run: undo } });
}

export interface ItemMaterial {
  readonly content: SectionContent | null;
  readonly transcript: Transcript | null;
}

function ExcerptCard({ excerpt, checked }: { excerpt: Excerpt; checked: boolean }) {
  const { m } = useMessages();
  const body = useRef<HTMLDivElement>(null);
  // Once checked, the transcript scrolls to the first quoted line, inside its own box only.
  useEffect(() => {
    const box = body.current;
    const line = box?.querySelector<HTMLElement>('.evidence');
    if (box && line) box.scrollTop = Math.max(0, line.offsetTop - 24);
  }, [checked]);
  return (
    <section className="notebook-excerpt">
      <p className="notebook-excerpt-label">
        {excerpt.kind === 'passage' ? m.notebook.fromPassage : m.notebook.fromRecording}
      </p>
      <p className="notebook-excerpt-title" lang="en">
        {excerpt.title}
      </p>
      <div ref={body} className="notebook-excerpt-body" lang="en">
        {excerpt.kind === 'passage' ? (
          excerpt.paragraphs.map((text, i) => <p key={i}>{text}</p>)
        ) : (
          <dl>
            {excerpt.lines.map((line, i) => (
              // The quoted lines are picked out only after checking, so as not to give it away.
              <div key={i} className={checked && line.evidence ? 'evidence' : undefined}>
                <dt>{line.speaker}</dt>
                <dd>{line.text}</dd>
              </div>
            ))}
          </dl>
        )}
      </div>
    </section>
  );
}

function AnswerInput({
  item,
  value,
  disabled,
  onChange,
  onSubmit,
}: {
  item: NotebookItem;
  value: string;
  disabled: boolean;
  onChange: (value: string) => void;
  onSubmit: () => void;
}) {
  const { m } = useMessages();
  const id = useId();
  const choices = answerChoices(item);
  if (choices === null) {
    return (
      <div className="notebook-field">
        <label htmlFor={id}>{m.notebook.answerLabel}</label>
        <input
          id={id}
          type="text"
          lang="en"
          autoComplete="off"
          spellCheck={false}
          value={value}
          disabled={disabled}
          // Each question is a fresh step of the run: the field takes the typing at once.
          autoFocus
          onChange={(event) => onChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === 'Enter') onSubmit();
          }}
        />
      </div>
    );
  }
  return (
    <div className="notebook-choices" role="radiogroup" aria-label={m.notebook.answerLabel}>
      {choices.map((choice) => (
        <label key={choice.value} className="notebook-choice" lang="en">
          <input
            type="radio"
            name={id}
            value={choice.value}
            checked={value === choice.value}
            disabled={disabled}
            onChange={() => onChange(choice.value)}
          />
          <span>{choice.label}</span>
        </label>
      ))}
    </div>
  );
}

function Summary({
  queue,
  results,
  understood,
  onClose,
}: {
  queue: readonly NotebookItem[];
  results: Readonly<Record<string, boolean>>;
  understood: ReadonlySet<string>;
  onClose: () => void;
}) {
  const { m, fmt } = useMessages();
  const tally = runTally(queue, results, understood);
  const counts = [
    ['answered', m.notebook.answeredLabel, tally.answered],
    ['right', m.notebook.rightLabel, tally.right],
    ['wrong', m.notebook.wrongLabel, tally.wrong],
  ] as const;
  return (
    <>
      <PageHeader eyebrow={m.notebook.runEyebrow} title={m.notebook.title} />
      <section className="card notebook-tally" data-finished={tally.finished}>
        <span className="notebook-empty-icon">
          <Icon name="listChecks" size={26} />
        </span>
        <h2 className="card-title">
          {tally.finished
            ? fmt(m.notebook.tally, { right: tally.right, n: tally.total })
            : fmt(m.notebook.stoppedTitle, { answered: tally.answered, n: tally.total })}
        </h2>
        <dl className="notebook-tally-counts">
          {counts.map(([key, label, n]) => (
            <div key={key} className={`notebook-count ${key}`}>
              <dt>{label}</dt>
              <dd>
                <strong>{n}</strong>
              </dd>
            </div>
          ))}
        </dl>
        {tally.right > 0 ? <p className="card-body">{m.notebook.tallyHint}</p> : null}
        <div className="notebook-tally-actions">
          {tally.toMark.length > 0 ? (
            <button
              type="button"
              className="button primary"
              onClick={() =>
                markItems(tally.toMark, true, { done: m.notebook.marked, undo: m.notebook.undo })
              }
            >
              <Icon name="checkCircle" />
              {fmt(m.notebook.markRight, { n: tally.toMark.length })}
            </button>
          ) : tally.right > 0 ? (
            <p className="notebook-tally-marked" role="status">
              <Icon name="checkCircle" size={18} />
              {m.notebook.marked}
            </p>
          ) : null}
          <button type="button" className="button" onClick={onClose}>
            <Icon name="previous" />
            {m.notebook.back}
          </button>
        </div>
      </section>
    </>
  );
}

export function NotebookPractice({
  queue,
  material,
  understood,
  onClose,
}: {
  queue: readonly NotebookItem[];
  material: (item: NotebookItem) => ItemMaterial;
  /** The ids of the items marked understood now, in the library. */
  understood: ReadonlySet<string>;
  onClose: () => void;
}) {
  const { m, fmt } = useMessages();
  const [at, setAt] = useState(0);
  const [value, setValue] = useState('');
  const [results, setResults] = useState<Readonly<Record<string, boolean>>>({});
  const [stopped, setStopped] = useState(false);
  const item = stopped ? undefined : queue[at];

  if (item === undefined) {
    return <Summary queue={queue} results={results} understood={understood} onClose={onClose} />;
  }

  const checked = Object.hasOwn(results, item.id);
  const right = results[item.id] === true;
  const marked = understood.has(item.id);
  const { content, transcript } = material(item);
  const excerpt = excerptOf(item, content, transcript);
  const check = () => {
    if (checked || value.trim() === '') return;
    setResults({ ...results, [item.id]: checkAnswer(item, value) });
  };
  const next = () => {
    setAt(at + 1);
    setValue('');
  };
  const last = at === queue.length - 1;

  return (
    <>
      <PageHeader
        eyebrow={m.notebook.runEyebrow}
        title={fmt(m.notebook.progress, { i: at + 1, n: queue.length })}
        actions={
          <button type="button" className="button" onClick={() => setStopped(true)}>
            <Icon name="close" />
            {m.notebook.stop}
          </button>
        }
      />
      <div className="notebook-progress" aria-hidden="true">
        <span style={{ width: `${(100 * (at + (checked ? 1 : 0))) / queue.length}%` }} />
      </div>
      <section className="card notebook-run" data-item={item.id}>
        {excerpt !== null ? <ExcerptCard excerpt={excerpt} checked={checked} /> : null}
        <div className="notebook-question">
          <p className="notebook-item-where">
            <SectionGlyph section={item.section} size={16} />
            <strong>{fmt(m.notebook.question, { n: item.number })}</strong>
            <span className="notebook-item-meta">
              {m.sections[item.section].name} · {item.title}
            </span>
          </p>
          {item.prompt !== '' ? (
            <p className="notebook-prompt" lang="en">
              {item.prompt}
            </p>
          ) : null}
          <AnswerInput
            key={item.id}
            item={item}
            value={value}
            disabled={checked}
            onChange={setValue}
            onSubmit={check}
          />
          {checked ? (
            <p className={`notebook-verdict ${right ? 'right' : 'wrong'}`} role="status">
              <Icon name={right ? 'checkCircle' : 'alertCircle'} size={18} strokeWidth={2} />
              <strong>{right ? m.notebook.right : m.notebook.wrong}</strong>
              <span>{fmt(m.notebook.accepted, { answers: item.acceptedText })}</span>
            </p>
          ) : null}
          <div className="notebook-run-actions">
            {checked && right ? (
              <button
                type="button"
                className="notebook-toggle"
                aria-pressed={marked}
                onClick={() =>
                  markItems([item], !marked, {
                    done: marked ? m.notebook.unmarked : m.notebook.marked,
                    undo: m.notebook.undo,
                  })
                }
              >
                <Icon name={marked ? 'checkCircle' : 'check'} size={16} strokeWidth={2} />
                {m.notebook.understoodToggle}
              </button>
            ) : null}
            {checked ? (
              // Enter after checking goes on to the next question.
              <button type="button" className="button primary" autoFocus onClick={next}>
                {last ? m.notebook.finish : m.notebook.next}
                <Icon name="next" />
              </button>
            ) : (
              <button
                type="button"
                className="button primary"
                disabled={value.trim() === ''}
                onClick={check}
              >
                <Icon name="check" />
                {m.notebook.check}
              </button>
            )}
          </div>
        </div>
      </section>
    </>
  );
}
