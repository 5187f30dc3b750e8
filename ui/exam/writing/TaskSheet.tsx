// The task sheet: the label, the prompt in its paragraphs, and for Task 1 the chart. A missing or
// failing picture is fetched again once through `repair`; if that fails the figure is left out.
import { useCallback, useEffect, useRef, useState } from 'react';
import { useMessages } from '../../i18n/useMessages';
import type { ExamSession } from '../examState';
import type { WritingTask } from '../../../domain/package/types';
import { promptParagraphs } from './sheet';

export interface TaskSheetProps {
  readonly task: WritingTask;
  readonly session: ExamSession;
}

export function TaskSheet({ task, session }: TaskSheetProps) {
  const { m, fmt } = useMessages();
  return (
    <article className="task-sheet">
      <div className="task-label">{fmt(m.exam.task, { n: task.number })}</div>
      <div className="task-prompt">
        {promptParagraphs(task.prompt).map((paragraph, index) => (
          <p
            key={index}
            className={paragraph.style === 'plain' ? undefined : `task-${paragraph.style}`}
          >
            {paragraph.text}
          </p>
        ))}
      </div>
      {typeof task.image === 'string' && task.image !== '' ? (
        <TaskFigure key={task.image} name={task.image} session={session} alt={m.exam.chart} />
      ) : null}
    </article>
  );
}

interface FigureProps {
  readonly name: string;
  readonly session: ExamSession;
  readonly alt: string;
}

function TaskFigure({ name, session, alt }: FigureProps) {
  const known = session.media[name];
  const [src, setSrc] = useState<string | null>(
    typeof known === 'string' && known !== '' ? known : null,
  );
  const [gone, setGone] = useState(false);
  const [attempt, setAttempt] = useState(0);
  const repaired = useRef(false);
  const { repair } = session;

  // Asks for the picture again, once for the life of this figure.
  const fetchAgain = useCallback(
    (failed: string): void => {
      if (repaired.current || !repair) {
        setGone(true);
        return;
      }
      repaired.current = true;
      repair(name, failed).then(
        (next) => {
          if (!next) return setGone(true);
          setAttempt(1);
          setSrc(next);
        },
        () => setGone(true),
      );
    },
    [name, repair],
  );

  useEffect(() => {
    if (src === null && !repaired.current) fetchAgain('');
  }, [src, fetchAgain]);

  if (gone || src === null) return null;
  return (
    <figure className="task-figure">
      {/* A new element after the repair, so that an unchanged address is really loaded again. */}
      <img key={attempt} src={src} alt={alt} onError={() => fetchAgain(src)} />
    </figure>
  );
}
