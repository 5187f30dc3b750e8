// The small card in which a highlight's note is written, changed or the highlight removed.
import { Icon } from '../../widgets/Icon';
import { useEffect, useRef, useState, type CSSProperties, type Ref } from 'react';
import { useMessages } from '../../i18n/useMessages';
import { removeHighlight, updateHighlight } from '../session';

export interface NoteTarget {
  /** Paragraph key of the highlight. */
  readonly key: string;
  readonly id: string;
  /** Where the editor was opened, in the passage sheet's coordinates; it is drawn above. */
  readonly at: { readonly x: number; readonly y: number };
  readonly text: string;
}

export interface NoteEditorProps {
  readonly target: NoteTarget;
  readonly onClose: () => void;
  readonly ref?: Ref<HTMLDivElement>;
}

export function NoteEditor({ target, onClose, ref }: NoteEditorProps) {
  const { m } = useMessages();
  const [text, setText] = useState(target.text);
  const field = useRef<HTMLTextAreaElement>(null);

  useEffect(() => {
    field.current?.focus({ preventScroll: true });
  }, []);

  const save = (): void => {
    const note = text.trim();
    updateHighlight(target.key, target.id, note === '' ? { note: undefined } : { note });
    onClose();
  };

  return (
    <div
      ref={ref}
      className="note-editor"
      role="group"
      aria-label={m.exam.note}
      // The card stays inside the sheet however near its edge the note was opened.
      style={{ '--x': `${target.at.x}px`, top: target.at.y } as CSSProperties}
    >
      <textarea
        ref={field}
        rows={3}
        value={text}
        placeholder={m.exam.notePlaceholder}
        aria-label={m.exam.note}
        spellCheck={false}
        onChange={(event) => setText(event.target.value)}
        onKeyDown={(event) => {
          if (event.key === 'Enter' && (event.ctrlKey || event.metaKey)) {
            event.preventDefault();
            save();
          } else if (event.key === 'Escape') {
            event.preventDefault();
            event.stopPropagation();
            onClose();
          }
        }}
      />
      <div className="note-editor-actions">
        <button
          type="button"
          className="note-remove"
          onClick={() => {
            removeHighlight(target.key, target.id);
            onClose();
          }}
        >
          <Icon name="remove" size={15} />
          {m.exam.removeHighlight}
        </button>
        <button type="button" className="note-save" onClick={save}>
          {m.exam.saveNote}
        </button>
      </div>
    </div>
  );
}
