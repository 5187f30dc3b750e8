// Two panes and a divider that can be dragged or moved with the arrow keys. The share lives in the
// component, so a parent that keeps it mounted keeps the share (Reading across passages) and a
// parent that gives it a new key starts again (each Writing task).
import { useRef, useState, type ReactNode } from 'react';
import { useMessages } from '../i18n/useMessages';
import { SHARE_MAX, SHARE_MIN, SHARE_START, shareAt, steppedShare } from './split';
import './split-view.css';

export interface SplitViewProps {
  readonly left: ReactNode;
  readonly right: ReactNode;
  readonly className?: string;
}

const RESIZING = 'exam-resizing';

export function SplitView({ left, right, className }: SplitViewProps) {
  const { m } = useMessages();
  const [share, setShare] = useState(SHARE_START);
  const view = useRef<HTMLDivElement>(null);

  const follow = (x: number): void => {
    const box = view.current?.getBoundingClientRect();
    if (box) setShare(shareAt(x, box.left, box.width));
  };

  const stopDragging = (): void => {
    document.documentElement.classList.remove(RESIZING);
  };

  return (
    <div
      ref={view}
      className={className ? `split-view ${className}` : 'split-view'}
      // The share is measured to the divider's middle, so the pointer stays on the divider.
      style={{ gridTemplateColumns: `calc(${share * 100}% - 7px) 14px minmax(0, 1fr)` }}
    >
      <div className="split-pane split-left">{left}</div>
      <div
        className="split-divider"
        role="separator"
        aria-orientation="vertical"
        aria-label={m.exam.frame.divider}
        aria-valuemin={Math.round(SHARE_MIN * 100)}
        aria-valuemax={Math.round(SHARE_MAX * 100)}
        aria-valuenow={Math.round(share * 100)}
        tabIndex={0}
        onPointerDown={(event) => {
          if (event.button !== 0) return;
          event.preventDefault();
          event.currentTarget.setPointerCapture(event.pointerId);
          document.documentElement.classList.add(RESIZING);
        }}
        onPointerMove={(event) => {
          if (event.currentTarget.hasPointerCapture(event.pointerId)) follow(event.clientX);
        }}
        onPointerUp={stopDragging}
        onPointerCancel={stopDragging}
        onLostPointerCapture={stopDragging}
        onKeyDown={(event) => {
          if (event.altKey || event.ctrlKey || event.metaKey) return;
          if (event.key === 'ArrowLeft' || event.key === 'ArrowRight') {
            event.preventDefault();
            setShare((current) => steppedShare(current, event.key === 'ArrowLeft' ? -1 : 1));
          }
        }}
      />
      <div className="split-pane split-right">{right}</div>
    </div>
  );
}
