// The Writing tab: each task's assessment state and band, and the text that was handed in.
import { errorMessage } from '../centre/errors';
import { practiceAssessments } from '../practice/assessments';
import { WritingReport } from './WritingReport';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary, WritingSummary } from '../library/types';
import { Icon } from '../widgets/Icon';
import { bandText } from '../scoring/bands';
import { centreSessionStore } from '../centre/session';
import { useStoreSelect } from '../state/useStore';

const BUSY_STATUSES = new Set(['pending', 'assessing']);

function taskStatusText(status: string, m: ReturnType<typeof useMessages>['m']): string {
  const texts: Record<string, string> = m.results.taskStatus;
  return Object.hasOwn(texts, status) ? (texts[status] as string) : status;
}

export function WritingTab({ summary }: { summary: AttemptSummary }) {
  const { m } = useMessages();
  const connected = useStoreSelect(centreSessionStore, (session) => session !== null);
  const tasks = [...summary.writing].sort((a, b) => a.number - b.number);
  return (
    <div className="results-writing">
      <p className="results-note">
        <Icon name="info" />
        {m.results.writingWeighting}
      </p>
      {tasks.length === 0 ? (
        <p className="card-body">{m.results.writingPending}</p>
      ) : (
        tasks.map((task) => (
          <TaskCard
            key={task.number}
            task={task}
            onRetry={
              summary.kind === 'practice'
                ? () => void practiceAssessments.reassess(summary.id, `task${task.number}`)
                : null
            }
            connected={connected}
          />
        ))
      )}
    </div>
  );
}

interface TaskCardProps {
  readonly task: WritingSummary;
  /** Sends the task afresh (practice only). */
  readonly onRetry: (() => void) | null;
  readonly connected: boolean;
}

function TaskCard({ task, onRetry, connected }: TaskCardProps) {
  const { m, fmt } = useMessages();
  const busy = BUSY_STATUSES.has(task.status);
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
  return (
    <div className="card results-task" data-status={task.status}>
      <div className="results-task-head">
        <span className="results-task-glyph">
          {busy ? (
            <Icon name="sparkle" />
          ) : task.status === 'failed' ? (
            <Icon name="alertCircle" />
          ) : (
            <Icon name="pen" />
          )}
        </span>
        <div className="results-task-text">
          <p className="results-task-title">{fmt(m.exam.task, { n: task.number })}</p>
          <p className="results-task-status">{taskStatusText(task.status, m)}</p>
          {busy ? <p className="card-body">{m.results.assessingHint}</p> : null}
          {task.status === 'failed' && task.error ? (
            <p className="results-task-error">{errorMessage(m, task.error)}</p>
          ) : null}
          {task.status === 'not_assessed' && onRetry && connected ? (
            <button type="button" className="button primary" onClick={onRetry}>
              <Icon name="sparkle" />
              <span>{m.results.assessNow}</span>
            </button>
          ) : null}
          {task.status === 'failed' && onRetry ? (
            <button type="button" className="button" onClick={onRetry}>
              <Icon name="replay" />
              <span>{m.results.retry}</span>
            </button>
          ) : null}
        </div>
        {task.band !== null ? (
          <span className="results-task-band">{bandText(task.band)}</span>
        ) : null}
      </div>
      {busy ? (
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
