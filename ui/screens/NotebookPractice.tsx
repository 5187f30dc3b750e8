// A short re-practice of notebook questions: one at a time, with the paragraph or the part of
// the recording's transcript it comes from, checked at once with the section marking's rules.
// There is no clock and nothing of the run is stored; only "mark as understood" at the end
// changes the library.
import { useEffect, useId, useRef, useState } from 'react';
import { useMessages } from '../i18n/useMessages';
import { setUnderstood } from '../library/store';
import type { SectionContent, Transcript } from '../package/types';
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
} from './notebook';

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

export function NotebookPractice({
  queue,
  material,
  onClose,
}: {
  queue: readonly NotebookItem[];
  material: (item: NotebookItem) => ItemMaterial;
  onClose: () => void;
}) {
  const { m, fmt } = useMessages();
  const [at, setAt] = useState(0);
  const [value, setValue] = useState('');
  const [results, setResults] = useState<Readonly<Record<string, boolean>>>({});
  const [marked, setMarked] = useState(false);
  const item = queue[at];

  if (item === undefined) {
    const tally = runTally(queue, results);
    const markRight = () => {
      const undo = setUnderstood(
        tally.rightItems.map((i) => ({ kind: i.kind, id: i.attemptId, key: i.mark })),
        true,
      );
      setMarked(true);
      showToast(m.notebook.marked, {
        action: {
          label: m.notebook.undo,
          run: () => {
            undo();
            setMarked(false);
          },
        },
      });
    };
    return (
      <>
        <PageHeader eyebrow={m.notebook.runEyebrow} title={m.notebook.title} />
        <section className="card notebook-tally">
          <span className="notebook-empty-icon">
            <Icon name="listChecks" size={26} />
          </span>
          <h2 className="card-title">
            {fmt(m.notebook.tally, { right: tally.right, n: tally.total })}
          </h2>
          <p className="card-body">{m.notebook.tallyHint}</p>
          <div className="notebook-tally-actions">
            {tally.right > 0 ? (
              <button
                type="button"
                className="button primary"
                disabled={marked}
                onClick={markRight}
              >
                <Icon name="checkCircle" />
                {fmt(m.notebook.markRight, { n: tally.right })}
              </button>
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

  const checked = Object.hasOwn(results, item.id);
  const right = results[item.id] === true;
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
          <button type="button" className="button" onClick={onClose}>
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
