// One Writing task in the split view: the task sheet on the left, the editor on the right. Each
// task opens the split view at its starting share.
import type { WritingBodyProps } from '../parts';
import { SplitView } from '../SplitView';
import { Editor } from './Editor';
import { TaskSheet } from './TaskSheet';
import './writing.css';

export function WritingBody({ session, work, task }: WritingBodyProps) {
  return (
    <SplitView
      key={task.number}
      className="writing-split"
      left={<TaskSheet task={task} session={session} />}
      right={<Editor task={task} text={work.answers[String(task.number)] ?? ''} />}
    />
  );
}
