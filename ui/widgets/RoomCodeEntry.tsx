// The room code as four one-digit cells after a printed "KL–". The owner holds the value; every
// edit and every Enter is reported to it. The editing rules live in roomCode.ts.
import { useEffect, useLayoutEffect, useRef, type ClipboardEvent, type KeyboardEvent } from 'react';
import { useMessages } from '../i18n/useMessages';
import {
  CODE_LENGTH,
  arrowFrom,
  backspaceIn,
  pasteInto,
  typeInto,
  type CodeEdit,
} from './roomCode';
import './room-code.css';

export type RoomCodeTone = 'paper' | 'night';

export interface RoomCodeEntryProps {
  /** Up to four digits. */
  readonly value: string;
  readonly onChange: (value: string) => void;
  readonly onSubmit: () => void;
  readonly tone?: RoomCodeTone;
  readonly invalid?: boolean;
  /** Takes the focus when first shown. */
  readonly autoFocus?: boolean;
  /** The id of the text that explains the value, such as a lookup's failure. */
  readonly describedBy?: string;
}

const CELLS = Array.from({ length: CODE_LENGTH }, (_, i) => i);

export function RoomCodeEntry({
  value,
  onChange,
  onSubmit,
  tone = 'paper',
  invalid = false,
  autoFocus = false,
  describedBy,
}: RoomCodeEntryProps) {
  const { m } = useMessages();
  const cells = useRef<(HTMLInputElement | null)[]>([]);
  // The cell to select again once the new value is drawn: writing a focused field's value moves
  // its caret to the end.
  const reselect = useRef<number | null>(null);

  const focusCell = (cell: number) => {
    const input = cells.current[cell];
    input?.focus();
    input?.select();
  };

  useEffect(() => {
    if (autoFocus) focusCell(0);
    // Only on first showing: a later change of the flag must not pull the focus back.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);

  useLayoutEffect(() => {
    const cell = reselect.current;
    reselect.current = null;
    if (cell !== null && document.activeElement === cells.current[cell]) {
      cells.current[cell]?.select();
    }
  });

  const apply = (edit: CodeEdit) => {
    if (edit.value !== value) onChange(edit.value);
    reselect.current = edit.focus;
    focusCell(edit.focus);
  };

  const onKeyDown = (cell: number, event: KeyboardEvent<HTMLInputElement>) => {
    switch (event.key) {
      case 'Backspace':
        event.preventDefault();
        apply(backspaceIn(value, cell));
        break;
      case 'ArrowLeft':
      case 'ArrowRight':
        event.preventDefault();
        focusCell(arrowFrom(cell, event.key));
        break;
      case 'Enter':
        event.preventDefault();
        onSubmit();
        break;
      default:
        break;
    }
  };

  const onPaste = (cell: number, event: ClipboardEvent<HTMLInputElement>) => {
    event.preventDefault();
    apply(pasteInto(value, cell, event.clipboardData.getData('text')));
  };

  return (
    <div
      role="group"
      aria-label={m.room.codeLabel}
      className={`room-entry tone-${tone}`}
      data-invalid={invalid ? 'true' : undefined}
    >
      <span className="room-entry-prefix" aria-hidden="true">
        KL
      </span>
      <span className="room-entry-dash" aria-hidden="true">
        –
      </span>
      {CELLS.map((cell) => {
        const digit = value[cell] ?? '';
        return (
          <input
            key={cell}
            ref={(input) => {
              cells.current[cell] = input;
            }}
            className="room-entry-cell"
            data-filled={digit !== '' ? 'true' : undefined}
            type="text"
            inputMode="numeric"
            maxLength={6}
            autoComplete="off"
            autoCorrect="off"
            spellCheck={false}
            aria-label={`${m.room.codeLabel} ${cell + 1}`}
            aria-invalid={invalid || undefined}
            aria-describedby={describedBy}
            value={digit}
            onFocus={(event) => event.currentTarget.select()}
            onChange={(event) => apply(typeInto(value, cell, event.currentTarget.value))}
            onKeyDown={(event) => onKeyDown(cell, event)}
            onPaste={(event) => onPaste(cell, event)}
          />
        );
      })}
    </div>
  );
}
