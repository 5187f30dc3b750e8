// The left pane of a Reading section: the open passage with its lettered paragraphs, the
// candidate's highlights and notes, the floating bar over a selection and the note editor. Every
// change goes through the exam-wide highlight operations, so it is saved at once.
import { Icon } from '../../widgets/Icon';
import {
  memo,
  useCallback,
  useEffect,
  useMemo,
  useRef,
  useState,
  type MouseEvent as ReactMouseEvent,
  type RefObject,
} from 'react';
import { useMessages } from '../../i18n/useMessages';
import type { Highlight, SectionWork } from '../../library/types';
import { setHighlightShortcut } from '../keyboard';
import { passageParagraphs } from '../../../domain/package/context';
import { type ReadingPassage, type ReadingSection } from '../../../domain/package/types';
import { addHighlight } from '../session';
import { type ExamSession } from '../examState';
import { PARAGRAPH_ATTR, currentRange, rangeSpans, type PaneParagraph } from './domSelection';
import { NoteEditor, type NoteTarget } from './NoteEditor';
import { PassageImage } from './PassageImage';
import { paragraphKey, paragraphPieces, type Span } from './spans';
import './reading.css';

export interface PassagePaneProps {
  readonly session: ExamSession;
  /** 0-based index of the open passage. */
  readonly block: number;
  /** The open passage, when the caller has it at hand; else looked up by `block`. */
  readonly passage?: ReadingPassage;
  readonly work: SectionWork;
}

interface Point {
  readonly x: number;
  readonly y: number;
}

interface PendingSelection {
  readonly spans: readonly Span[];
  readonly at: Point;
}

const NO_HIGHLIGHTS: readonly Highlight[] = [];

/** A point in the sheet's coordinates (where the bar and the editor are placed), from the screen. */
function sheetPoint(sheet: RefObject<HTMLDivElement | null>, x: number, y: number): Point {
  const box = sheet.current?.getBoundingClientRect();
  return box ? { x: x - box.left, y: y - box.top } : { x, y };
}

interface ParagraphProps {
  readonly paragraphKey: string;
  readonly letter: string | null;
  readonly text: string;
  readonly highlights: readonly Highlight[];
  readonly onOpenNote: (key: string, highlight: Highlight, element: HTMLElement) => void;
}

// Typing an answer replaces the working state on every keystroke; a paragraph whose own
// highlights did not change is not drawn again.
const Paragraph = memo(function Paragraph({
  paragraphKey: key,
  letter,
  text,
  highlights,
  onOpenNote,
}: ParagraphProps) {
  const pieces = useMemo(() => paragraphPieces(text, highlights), [text, highlights]);
  return (
    <p className={letter ? 'passage-paragraph lettered' : 'passage-paragraph'}>
      {letter ? <span className="passage-letter">{`${letter}  `}</span> : null}
      <span {...{ [PARAGRAPH_ATTR]: key }}>
        {pieces.map((piece) =>
          piece.kind === 'text' ? (
            piece.text
          ) : (
            <mark
              key={piece.highlight.id}
              className={piece.highlight.note ? 'passage-mark noted' : 'passage-mark'}
              data-highlight={piece.highlight.id}
              title={piece.highlight.note}
              onClick={(event) => {
                // The end of a drag that began on a highlight is a selection, not a click.
                if (currentRange() !== null) return;
                onOpenNote(key, piece.highlight, event.currentTarget);
              }}
            >
              {piece.text}
              {piece.highlight.note ? (
                <span className="passage-note-icon" role="img" aria-label={piece.highlight.note}>
                  <Icon name="note" size={11} />
                </span>
              ) : null}
            </mark>
          ),
        )}
      </span>
    </p>
  );
});

function PassageView({ session, block, work, passage: given }: PassagePaneProps) {
  const { m, fmt } = useMessages();
  const passage: ReadingPassage | undefined =
    given ?? ((session.content as Partial<ReadingSection>).passages ?? [])[block];
  const scroller = useRef<HTMLDivElement>(null);
  const sheet = useRef<HTMLDivElement>(null);
  const bar = useRef<HTMLDivElement>(null);
  const editorCard = useRef<HTMLDivElement>(null);
  const [pending, setPending] = useState<PendingSelection | null>(null);
  const [note, setNote] = useState<NoteTarget | null>(null);

  const paragraphs = useMemo(() => {
    const text = typeof passage?.text === 'string' ? passage.text : '';
    return passageParagraphs(text).map((paragraph, index) => ({
      ...paragraph,
      key: paragraphKey(block, index),
    }));
  }, [passage?.text, block]);
  const texts: PaneParagraph[] = useMemo(
    () => paragraphs.map(({ key, text }) => ({ key, text })),
    [paragraphs],
  );

  const readSelection = (): PendingSelection | null => {
    const range = currentRange();
    if (!sheet.current || range === null) return null;
    const spans = rangeSpans(sheet.current, range, texts);
    if (spans.length === 0) return null;
    const box = range.getBoundingClientRect();
    return { spans, at: sheetPoint(sheet, box.left + box.width / 2, box.top) };
  };

  const evaluate = (): boolean => {
    const next = readSelection();
    setPending(next);
    return next !== null;
  };

  const highlight = (withNote: boolean): void => {
    const selection = pending ?? readSelection();
    if (selection === null) return;
    const created = selection.spans.map((span) => ({
      key: span.key,
      highlight: { id: crypto.randomUUID(), start: span.start, end: span.end },
    }));
    for (const item of created) addHighlight(item.key, item.highlight);
    window.getSelection()?.removeAllRanges();
    setPending(null);
    const first = created[0];
    if (withNote && first) {
      setNote({ key: first.key, id: first.highlight.id, at: selection.at, text: '' });
    }
  };

  // Ctrl+H reaches the pane through the frame's shortcuts; the latest closure always answers.
  const highlightRef = useRef(highlight);
  useEffect(() => {
    highlightRef.current = highlight;
  });
  useEffect(() => setHighlightShortcut(() => highlightRef.current(false)), []);

  // A press anywhere outside the bar and the editor closes the editor without saving.
  useEffect(() => {
    if (note === null) return;
    const onPress = (event: MouseEvent): void => {
      const target = event.target as Node | null;
      if (target && (editorCard.current?.contains(target) || bar.current?.contains(target))) return;
      setNote(null);
    };
    document.addEventListener('mousedown', onPress, true);
    return () => document.removeEventListener('mousedown', onPress, true);
  }, [note]);

  const openNote = useCallback((key: string, item: Highlight, element: HTMLElement): void => {
    const box = element.getBoundingClientRect();
    setPending(null);
    setNote({
      key,
      id: item.id,
      at: sheetPoint(sheet, box.left + box.width / 2, box.top),
      text: item.note ?? '',
    });
  }, []);

  const onContextMenu = (event: ReactMouseEvent): void => {
    if (evaluate()) event.preventDefault();
  };

  if (!passage) return <div className="passage-scroll" />;
  return (
    <div
      className="passage-scroll"
      ref={scroller}
      // The passage scrolls on its own: keyboard users reach it with Tab and scroll with the arrows.
      tabIndex={0}
      onMouseUp={() => {
        // The selection is final only after the release has been handled.
        setTimeout(evaluate, 0);
      }}
      onKeyUp={(event) => {
        if (event.shiftKey) evaluate();
      }}
      onContextMenu={onContextMenu}
    >
      <div className="passage-sheet" ref={sheet}>
        <article className="passage" aria-label={fmt(m.exam.passage, { n: passage.number })}>
          <p className="passage-label">{fmt(m.exam.passage, { n: passage.number })}</p>
          {passage.title ? <h2 className="passage-title">{passage.title}</h2> : null}
          {typeof passage.image === 'string' && passage.image !== '' ? (
            <PassageImage session={session} name={passage.image} />
          ) : null}
          {paragraphs.map((paragraph) => (
            <Paragraph
              key={paragraph.key}
              paragraphKey={paragraph.key}
              letter={paragraph.letter}
              text={paragraph.text}
              highlights={work.highlights[paragraph.key] ?? NO_HIGHLIGHTS}
              onOpenNote={openNote}
            />
          ))}
        </article>
        {pending ? (
          <div
            className="passage-bar"
            ref={bar}
            style={{ left: pending.at.x, top: pending.at.y }}
            // Pressing the bar must not take the selection away.
            onMouseDown={(event) => event.preventDefault()}
          >
            <button type="button" onClick={() => highlight(false)}>
              <Icon name="highlighter" size={16} />
              {m.exam.highlight}
            </button>
            <button type="button" onClick={() => highlight(true)}>
              <Icon name="note" size={16} />
              {m.exam.note}
            </button>
          </div>
        ) : null}
        {note ? <NoteEditor ref={editorCard} target={note} onClose={() => setNote(null)} /> : null}
      </div>
    </div>
  );
}

/** The open passage; the selection, bar and editor start afresh whenever the passage changes. */
export function PassagePane(props: PassagePaneProps) {
  return <PassageView key={`${props.session.id}:${props.block}`} {...props} />;
}
