// The Writing report of one assessed task: the band and what it means, the criteria, the
// candidate's own text with every correction marked in it, rewrites, and what to do next.
import { useEffect, useMemo, useState, type CSSProperties, type KeyboardEvent } from 'react';
import { useMessages } from '../i18n/useMessages';
import {
  ISSUE_TYPES,
  type AssessmentDocument,
  type IssueType,
} from '../../domain/protocol/assessment';
import { bandText } from '../../domain/scoring/bands';
import { BrandSymbol } from '../widgets/Brand';
import { Icon } from '../widgets/Icon';
import { BandDial } from './BandDial';
import {
  criterionCells,
  locateIssues,
  markedParagraphs,
  modelLabel,
  promptShown,
  wordDifferences,
  type DiffRun,
} from './writingReportView';
import './writing-report.css';

export interface WritingReportProps {
  readonly document: AssessmentDocument;
  readonly text: string;
  readonly prompt: string;
  readonly number: number;
}

type Messages = ReturnType<typeof useMessages>;

function targetText(target: unknown): string {
  return typeof target === 'number' ? bandText(target) : String(target ?? '');
}

function bandUpOf(document: AssessmentDocument): { target: string; focus: string } | null {
  const up = document.band_up as { target?: unknown; focus?: unknown } | null;
  const focus = typeof up?.focus === 'string' ? up.focus.trim() : '';
  return up && focus !== '' ? { target: targetText(up.target), focus } : null;
}

export function WritingReport({ document, text, prompt, number }: WritingReportProps) {
  const messages = useMessages();
  const bandUp = bandUpOf(document);
  return (
    <div className="writing-report">
      <Hero document={document} number={number} bandUp={bandUp} messages={messages} />
      {document.criteria.length > 0 ? <Criteria document={document} messages={messages} /> : null}
      <MarkedEssay document={document} text={text} prompt={prompt} messages={messages} />
      {document.rewrites.length > 0 ? <Rewrites document={document} messages={messages} /> : null}
      {document.next_steps.length > 0 ? (
        <NextSteps steps={document.next_steps} bandUp={bandUp} messages={messages} />
      ) : null}
    </div>
  );
}

function Hero({
  document,
  number,
  bandUp,
  messages: { m, fmt },
}: {
  document: AssessmentDocument;
  number: number;
  bandUp: { target: string; focus: string } | null;
  messages: Messages;
}) {
  const { overall, word_count: words } = document;
  const band = overall.band ?? overall.score;
  const bands: Record<string, string> = m.bands;
  const heading = overall.label || bands[String(Math.floor(band))] || '';
  const enough = words.ok || words.minimum === 0;
  return (
    <section className="card report-hero">
      <BandDial
        value={{ score: overall.score, scale: 'ielts_band', band, level: overall.level }}
        caption={fmt(m.report.outOf, { max: 9 })}
        size={232}
      />
      <div className="report-hero-text">
        <p className="eyebrow">{fmt(m.report.taskBand, { n: number })}</p>
        <h2 className="report-heading">{heading}</h2>
        {overall.summary ? <p className="report-summary">{overall.summary}</p> : null}
        <div className="report-chips">
          <span className={`report-chip${enough ? '' : ' warning'}`}>
            <Icon name={enough ? 'check' : 'alertCircle'} size={15} />
            {enough
              ? fmt(m.report.wordCountOk, { count: words.count })
              : fmt(m.report.wordCountShort, { count: words.count, min: words.minimum })}
          </span>
          {document.model ? (
            <span className="report-chip">
              <Icon name="sparkle" size={15} />
              {modelLabel(document.model)}
            </span>
          ) : null}
        </div>
        {bandUp ? (
          <p className="report-band-up">
            <strong>{fmt(m.report.bandUp, { target: bandUp.target })}</strong> {bandUp.focus}
          </p>
        ) : null}
      </div>
    </section>
  );
}

function Criteria({
  document,
  messages: { m },
}: {
  document: AssessmentDocument;
  messages: Messages;
}) {
  const labels: Record<string, string> = m.criteria;
  // The cells fill from empty once the bars are on screen, each a little after the one before.
  const [grown, setGrown] = useState(false);
  useEffect(() => {
    const frame = requestAnimationFrame(() => setGrown(true));
    return () => cancelAnimationFrame(frame);
  }, []);
  return (
    <section className="report-block">
      <h3 className="report-title">{m.report.criteriaTitle}</h3>
      <div className="report-criteria">
        {document.criteria.map((criterion, index) => (
          <article
            key={`${criterion.key}-${index}`}
            className="card report-criterion"
            style={{ animationDelay: `${index * 70}ms` }}
          >
            <header className="report-criterion-head">
              <span className="report-criterion-name">
                {Object.hasOwn(labels, criterion.key) ? labels[criterion.key] : criterion.name}
              </span>
              <span className="report-criterion-score">
                {criterion.max === 9 ? bandText(criterion.score) : criterion.score}
                <span className="report-criterion-max"> / {criterion.max}</span>
              </span>
            </header>
            <span className={`report-cells${grown ? ' grown' : ''}`} aria-hidden="true">
              {criterionCells(criterion.score, criterion.max).map((fill, k) => (
                <span key={k} className="report-cell">
                  <span
                    className="report-cell-fill"
                    style={
                      { '--fill': fill, transitionDelay: `${200 + 45 * k}ms` } as CSSProperties
                    }
                  />
                </span>
              ))}
            </span>
            {criterion.summary ? (
              <p className="report-criterion-summary">{criterion.summary}</p>
            ) : null}
            {criterion.strengths.length > 0 ? (
              <div>
                <p className="report-list-title">{m.report.strengths}</p>
                <ul className="report-list">
                  {criterion.strengths.map((line, i) => (
                    <li key={i}>
                      <Icon name="check" size={15} />
                      {line}
                    </li>
                  ))}
                </ul>
              </div>
            ) : null}
            {criterion.improvements.length > 0 ? (
              <div>
                <p className="report-list-title">{m.report.improvements}</p>
                <ul className="report-list improve">
                  {criterion.improvements.map((line, i) => (
                    <li key={i}>
                      <Icon name="arrowRight" size={15} />
                      {line}
                    </li>
                  ))}
                </ul>
              </div>
            ) : null}
          </article>
        ))}
      </div>
    </section>
  );
}

function MarkedEssay({
  document,
  text,
  prompt,
  messages: { m, plural },
}: {
  document: AssessmentDocument;
  text: string;
  prompt: string;
  messages: Messages;
}) {
  const issues = document.issues;
  const paragraphs = useMemo(
    () => markedParagraphs(text, locateIssues(text, issues)),
    [text, issues],
  );
  const [selected, setSelected] = useState<number | null>(null);
  const [hidden, setHidden] = useState<ReadonlySet<IssueType>>(new Set());
  const counts = ISSUE_TYPES.map(
    (type) => [type, issues.filter((i) => i.type === type).length] as const,
  ).filter(([, n]) => n > 0);
  const typeLabels: Record<string, string> = m.issues;
  const shownPrompt = promptShown(prompt);
  const toggle = (type: IssueType) =>
    setHidden((current) => {
      const next = new Set(current);
      if (next.has(type)) next.delete(type);
      else next.add(type);
      return next;
    });
  const chosen = selected !== null ? issues[selected] : undefined;
  const onKey = (index: number) => (event: KeyboardEvent) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      setSelected(index);
    }
  };

  return (
    <section className="report-block">
      <h3 className="report-title">{m.report.essayTitle}</h3>
      <p className="report-hint">{issues.length > 0 ? m.report.essayHint : m.report.essayNone}</p>
      <div className="report-essay-layout">
        <div className="card report-essay">
          {shownPrompt ? <p className="report-prompt">{shownPrompt}</p> : null}
          {paragraphs.map((runs, p) => (
            <p key={p} className="report-paragraph">
              {runs.map((run, r) => {
                const issue = run.issue !== null ? issues[run.issue] : undefined;
                if (!issue || run.issue === null || hidden.has(issue.type))
                  return <span key={r}>{run.text}</span>;
                const index = run.issue;
                return (
                  <mark
                    key={r}
                    className={`report-mark t-${issue.type}${selected === index ? ' selected' : ''}`}
                    tabIndex={0}
                    role="button"
                    aria-pressed={selected === index}
                    aria-label={`${typeLabels[issue.type]}: ${run.text}`}
                    onClick={() => setSelected(index)}
                    onKeyDown={onKey(index)}
                  >
                    {run.text}
                  </mark>
                );
              })}
            </p>
          ))}
        </div>
        {issues.length > 0 ? (
          <aside className="report-side">
            <div className="report-legend" role="group" aria-label={m.report.essayTitle}>
              {counts.map(([type, n]) => (
                <button
                  key={type}
                  type="button"
                  className={`report-legend-chip t-${type}`}
                  aria-pressed={!hidden.has(type)}
                  onClick={() => toggle(type)}
                >
                  <span className="report-swatch" />
                  {typeLabels[type]} <span className="report-legend-count">{n}</span>
                </button>
              ))}
            </div>
            {chosen ? (
              <div className={`card report-detail t-${chosen.type}`}>
                <p className="report-detail-type">
                  {typeLabels[chosen.type]}
                  {chosen.severity === 'major' ? (
                    <span className="report-major">{m.issues.major}</span>
                  ) : null}
                </p>
                <p className="report-quote">{chosen.quote}</p>
                {chosen.suggestion && chosen.suggestion !== chosen.quote ? (
                  <p>
                    <span className="report-list-title">{m.report.suggestion}</span>{' '}
                    {chosen.suggestion}
                  </p>
                ) : null}
                {chosen.explanation ? (
                  <p>
                    <span className="report-list-title">{m.report.why}</span> {chosen.explanation}
                  </p>
                ) : null}
                <button type="button" className="link-button" onClick={() => setSelected(null)}>
                  {plural(m.report.issueCount, issues.length, { n: issues.length })}
                </button>
              </div>
            ) : (
              <ul className="report-issues">
                {issues.map((issue, index) => (
                  <li key={index}>
                    <button
                      type="button"
                      className={`report-issue t-${issue.type}`}
                      onClick={() => setSelected(index)}
                    >
                      <span className="report-swatch" />
                      <span className="report-issue-quote">{issue.quote}</span>
                      {issue.suggestion && issue.suggestion !== issue.quote ? (
                        <>
                          <Icon name="arrowRight" size={14} />
                          <span>{issue.suggestion}</span>
                        </>
                      ) : null}
                    </button>
                  </li>
                ))}
              </ul>
            )}
          </aside>
        ) : null}
      </div>
    </section>
  );
}

function DiffText({ runs, op }: { runs: readonly DiffRun[]; op: 'del' | 'ins' }) {
  return (
    <>
      {runs.map((run, i) =>
        run.op === op ? (
          op === 'del' ? (
            <del key={i}>{run.text}</del>
          ) : (
            <ins key={i}>{run.text}</ins>
          )
        ) : (
          <span key={i}>{run.text}</span>
        ),
      )}
    </>
  );
}

function Rewrites({
  document,
  messages: { m },
}: {
  document: AssessmentDocument;
  messages: Messages;
}) {
  return (
    <section className="report-block">
      <h3 className="report-title">{m.report.rewritesTitle}</h3>
      <p className="report-hint">{m.report.rewritesHint}</p>
      {document.rewrites.map((rewrite, index) => {
        const diff = wordDifferences(rewrite.original, rewrite.improved);
        return (
          <article
            key={index}
            className="card report-rewrite"
            style={{ animationDelay: `${index * 60}ms` }}
          >
            <div className="report-rewrite-side">
              <p className="report-list-title">{m.report.before}</p>
              <p className="report-before">
                <DiffText runs={diff.before} op="del" />
              </p>
            </div>
            <Icon name="arrowRight" />
            <div className="report-rewrite-side">
              <p className="report-list-title">{m.report.after}</p>
              <p className="report-after">
                <DiffText runs={diff.after} op="ins" />
              </p>
            </div>
            {rewrite.why ? <p className="report-why">{rewrite.why}</p> : null}
          </article>
        );
      })}
    </section>
  );
}

function NextSteps({
  steps,
  bandUp,
  messages: { m, fmt },
}: {
  steps: readonly string[];
  bandUp: { target: string; focus: string } | null;
  messages: Messages;
}) {
  return (
    <section className="report-block">
      <h3 className="report-title">{m.report.nextTitle}</h3>
      <div className="report-next">
        <ol className="report-steps">
          {steps.map((step, i) => (
            <li key={i}>{step}</li>
          ))}
        </ol>
        {bandUp ? (
          <div className="card report-band-up-card">
            <BrandSymbol size={28} />
            <strong>{fmt(m.report.bandUp, { target: bandUp.target })}</strong>
            <p>{bandUp.focus}</p>
          </div>
        ) : null}
      </div>
    </section>
  );
}
