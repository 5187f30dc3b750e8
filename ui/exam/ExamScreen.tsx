// The exam screen: header, body and navigator over the whole window, for one open section. It
// holds no exam state of its own; everything lives in the session's containers.
// The frame's rules load first: the parts' own files, imported with them, refine some of them.
import './frame.css';
import { useEffect, useLayoutEffect, useMemo, useRef, type ReactNode } from 'react';
import { useMessages } from '../i18n/useMessages';
import type { SectionWork } from '../library/types';
import { navigate } from '../state/route';
import { useStore } from '../state/useStore';
import { windowControls } from '../bridge/window';
import { Clock } from './ClockView';
import { ExamHeader } from './ExamHeader';
import { HandInDialog } from './HandInDialog';
import { ListeningBar } from './listening/ListeningBar';
import { ResumeNoticeView } from './listening/ResumeNotice';
import { QuestionBlock } from './questions/QuestionBlock';
import { PassagePane } from './reading/PassagePane';
import { SaveIndicator } from './SaveIndicator';
import { WritingBody as WritingTask } from './writing/WritingBody';
import { runHighlightShortcut, shortcutOf } from './keyboard';
import { Navigator } from './Navigator';
import { sectionBlocks } from './navigation';
import { numberRange } from '../../domain/package/views';
import {
  type ListeningSection,
  type ReadingSection,
  type WritingSection,
} from '../../domain/package/types';
import { ReviewScreen } from './ReviewScreen';
import {
  QUESTION_ATTR,
  QUESTION_MARKER_ATTR,
  examViewStore,
  flagCurrentQuestion,
  setCurrentQuestion,
  stepQuestion,
  toggleReview,
  type ExamView,
} from './session';
import { examSessionStore, sectionWorkStore, type ExamSession } from './examState';
import { SplitView } from './SplitView';

const FIELDS = 'input, select, textarea';

function questionElement(root: ParentNode, number: number): HTMLElement | null {
  return root.querySelector<HTMLElement>(`[${QUESTION_ATTR}="${number}"]`);
}

/** Scrolls the question into the middle of its column and focuses its field without scrolling. */
function bringQuestion(root: ParentNode, number: number): void {
  const element = questionElement(root, number);
  if (!element) return;
  element.scrollIntoView({ block: 'center', behavior: 'smooth' });
  if (element.hasAttribute(QUESTION_MARKER_ATTR)) return;
  const field = element.matches(FIELDS) ? element : element.querySelector<HTMLElement>(FIELDS);
  field?.focus({ preventScroll: true });
}

interface BodyProps {
  readonly session: ExamSession;
  readonly work: SectionWork;
  readonly view: ExamView;
}

function QuestionColumn({ children, block }: { children: ReactNode; block: number }) {
  const column = useRef<HTMLDivElement>(null);
  // A newly opened block starts at its top.
  useLayoutEffect(() => {
    column.current?.scrollTo({ top: 0 });
  }, [block]);
  return (
    <div className="exam-column-scroll" ref={column}>
      <div className="exam-column">{children}</div>
    </div>
  );
}

function ListeningBody({ session, work, view }: BodyProps) {
  const { m, fmt } = useMessages();
  const parts = (session.content as ListeningSection).parts ?? [];
  const part = parts[view.block];
  return (
    <div className="exam-listening">
      <div className="exam-listening-head">
        <ListeningBar session={session} />
        <ResumeNoticeView session={session} />
      </div>
      <QuestionColumn block={view.block}>
        {part ? (
          <>
            <h2 className="exam-part-heading">{fmt(m.exam.part, { n: part.number })}</h2>
            {part.instructions ? <p className="exam-part-rubric">{part.instructions}</p> : null}
            <QuestionBlock
              session={session}
              work={work}
              groups={part.groups ?? []}
              block={view.block}
            />
          </>
        ) : null}
      </QuestionColumn>
    </div>
  );
}

function ReadingBody({ session, work, view }: BodyProps) {
  const { m, fmt } = useMessages();
  const passages = (session.content as ReadingSection).passages ?? [];
  const passage = passages[view.block];
  const range = passage ? numberRange(passage.groups ?? []) : null;
  // The passage draws only the highlights, so a keystroke in an answer need not redraw it: the
  // same element is handed back until the highlights, the passage or the session change.
  const highlights = work.highlights;
  const pane = useMemo(
    () =>
      passage ? (
        <PassagePane session={session} work={work} passage={passage} block={view.block} />
      ) : null,
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [session, highlights, passage, view.block],
  );
  return (
    <SplitView
      className="exam-reading"
      left={pane}
      right={
        <QuestionColumn block={view.block}>
          {range ? (
            <p className="exam-reading-intro">
              {fmt(m.exam.readTheText, { a: range.first, b: range.last })}
            </p>
          ) : null}
          {passage ? (
            <QuestionBlock
              session={session}
              work={work}
              groups={passage.groups ?? []}
              block={view.block}
            />
          ) : null}
        </QuestionColumn>
      }
    />
  );
}

function WritingBody({ session, work, view }: BodyProps) {
  const task = ((session.content as WritingSection).tasks ?? [])[view.block];
  if (!task) return null;
  return (
    <WritingTask key={view.block} session={session} work={work} task={task} block={view.block} />
  );
}

export default function ExamScreen() {
  const session = useStore(examSessionStore);
  const work = useStore(sectionWorkStore);
  const view = useStore(examViewStore);
  const body = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!session) navigate({ screen: 'home' });
  }, [session]);

  const proctored = session?.proctored ?? false;
  useEffect(() => {
    if (!proctored) return;
    windowControls.setFullscreen(true);
    windowControls.guardClose(() => false);
    return () => {
      windowControls.guardClose(null);
      windowControls.setFullscreen(false);
    };
  }, [proctored]);

  const reading = session?.section === 'reading';
  useEffect(() => {
    if (!session) return;
    const onKey = (event: KeyboardEvent): void => {
      const shortcut = shortcutOf(event, reading);
      if (!shortcut) return;
      event.preventDefault();
      if (shortcut === 'next') stepQuestion(1);
      else if (shortcut === 'previous') stepQuestion(-1);
      else if (shortcut === 'flag') flagCurrentQuestion();
      else if (shortcut === 'review') toggleReview();
      else runHighlightShortcut();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [session, reading]);

  useEffect(() => {
    if (view.focusTick === 0 || view.current === null || !body.current) return;
    bringQuestion(body.current, view.current);
    // Only a new request moves focus; later renders of the same question leave it alone.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [view.focusTick]);

  const blocks = useMemo(
    () => (session ? sectionBlocks(session.section, session.content) : []),
    [session],
  );

  if (!session) return null;
  const props: BodyProps = { session, work, view };
  return (
    <div className="exam" data-section={session.section}>
      <ExamHeader
        session={session}
        clock={<Clock session={session} work={work} />}
        saveIndicator={<SaveIndicator />}
      />
      <main
        className="exam-body"
        ref={body}
        onFocus={(event) => {
          const owner =
            event.target instanceof Element ? event.target.closest(`[${QUESTION_ATTR}]`) : null;
          const number = Number(owner?.getAttribute(QUESTION_ATTR));
          if (owner && Number.isInteger(number)) setCurrentQuestion(number);
        }}
      >
        {session.section === 'listening' ? <ListeningBody {...props} /> : null}
        {session.section === 'reading' ? <ReadingBody {...props} /> : null}
        {session.section === 'writing' ? <WritingBody {...props} /> : null}
      </main>
      <Navigator session={session} work={work} view={view} blocks={blocks} />
      {view.review ? <ReviewScreen session={session} work={work} blocks={blocks} /> : null}
      {view.handIn ? <HandInDialog session={session} work={work} /> : null}
    </div>
  );
}
