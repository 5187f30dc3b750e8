// The Writing tab: each task's assessment state and band, and the text that was handed in.
import { practiceAssessments } from '../practice/assessments';
import { WritingReport } from './WritingReport';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary, WritingSummary } from '../library/types';
import { navigate } from '../state/route';
import { Icon } from '../widgets/Icon';
import { taskTexts, writingTexts, type StandingContext } from './standing';
import { useStandingContext } from './useStanding';

export function WritingTab({ summary }: { summary: AttemptSummary }) {
  const { m } = useMessages();
  const context = useStandingContext();
  const tasks = [...summary.writing].sort((a, b) => a.number - b.number);
  const line = writingTexts(summary, context).line;
  return (
    <div className="results-writing">
      <p className="results-note">
        <Icon name="info" />
        {m.results.writingWeighting}
      </p>
      {tasks.length === 0 ? (
        <p className="card-body">{line !== '' ? line : m.results.notIncluded}</p>
      ) : (
        tasks.map((task) => (
          <TaskCard
            key={task.number}
            task={task}
            kind={summary.kind}
            context={context}
            onRetry={
              summary.kind === 'practice'
                ? () => void practiceAssessments.reassess(summary.id, `task${task.number}`)
                : null
            }
          />
        ))
      )}
    </div>
  );
}

interface TaskCardProps {
  readonly task: WritingSummary;
  readonly kind: AttemptSummary['kind'];
  readonly context: StandingContext;
  /** Sends the task afresh (practice only). */
  readonly onRetry: (() => void) | null;
}

function TaskCard({ task, kind, context, onRetry }: TaskCardProps) {
  const { m, fmt } = useMessages();
  if (task.status === 'done' && task.result) {
    return (
      <WritingReport
        document={task.result}
        text={task.text}
        prompt={task.prompt}
        number={task.number}
      />
    );
  }
  const texts = taskTexts(task, kind, context);
  const connected = context.link.state !== 'not_connected';
  return (
    <div className="card results-task" data-status={task.status} data-standing={texts.standing}>
      <div className="results-task-head">
        <span className="results-task-glyph">
          <Icon name={texts.icon} />
        </span>
        <div className="results-task-text">
          <p className="results-task-title">{fmt(m.exam.task, { n: task.number })}</p>
          <p className="results-task-status">{texts.status}</p>
          {texts.hint !== '' ? <p className="card-body results-task-hint">{texts.hint}</p> : null}
          {texts.reason !== '' ? <p className="results-task-error">{texts.reason}</p> : null}
          {texts.needsConnection ? (
            <button
              type="button"
              className="button"
              onClick={() => navigate({ screen: 'settings' })}
            >
              <Icon name="settings" />
              <span>{m.results.openSettings}</span>
            </button>
          ) : null}
          {task.status === 'not_assessed' && onRetry && connected ? (
            <button type="button" className="button primary" onClick={onRetry}>
              <Icon name="sparkle" />
              <span>{m.results.assessNow}</span>
            </button>
          ) : null}
          {texts.standing === 'failed' && onRetry ? (
            <button type="button" className="button" onClick={onRetry}>
              <Icon name="replay" />
              <span>{m.results.retry}</span>
            </button>
          ) : null}
        </div>
        {task.band !== null ? <span className="results-task-band">{texts.band}</span> : null}
      </div>
      {texts.busy ? (
        <div className="results-working" aria-hidden="true">
          <span className="dots">
            <i />
            <i />
            <i />
          </span>
          <span className="slide" />
        </div>
      ) : null}
      {task.text !== '' ? (
        <details className="results-answer">
          <summary>{m.results.yourText}</summary>
          <p>{task.text}</p>
        </details>
      ) : null}
    </div>
  );
}
