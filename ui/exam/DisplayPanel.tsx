// The "Display" button and its panel: text size, colours and, in Listening, the volume. Every
// choice is a preference, saved and applied at once, so it also holds for the next test.
import { Icon } from '../widgets/Icon';
import { useEffect, useId, useRef, useState } from 'react';
import { preferencesStore, updatePreferences } from '../i18n/apply';
import { CONTRASTS, TEXT_SIZES } from '../i18n/preferences';
import { useMessages } from '../i18n/useMessages';
import { useStore } from '../state/useStore';
import './display.css';

/** The sample shown on every choice; the same in every language. */
const SAMPLE = 'Aa';

export function DisplayButton({ listening }: { listening: boolean }) {
  const { m } = useMessages();
  const prefs = useStore(preferencesStore);
  const [open, setOpen] = useState(false);
  const holder = useRef<HTMLDivElement>(null);
  const panelId = useId();

  useEffect(() => {
    if (!open) return;
    const onPress = (event: MouseEvent): void => {
      if (event.target instanceof Node && holder.current?.contains(event.target)) return;
      setOpen(false);
    };
    const onKey = (event: KeyboardEvent): void => {
      if (event.key !== 'Escape') return;
      event.stopPropagation();
      setOpen(false);
    };
    document.addEventListener('mousedown', onPress);
    document.addEventListener('keydown', onKey, true);
    return () => {
      document.removeEventListener('mousedown', onPress);
      document.removeEventListener('keydown', onKey, true);
    };
  }, [open]);

  return (
    <div className="exam-display" ref={holder}>
      <button
        type="button"
        className="exam-head-button"
        aria-expanded={open}
        aria-controls={open ? panelId : undefined}
        title={m.exam.settings}
        onClick={() => setOpen((was) => !was)}
      >
        <Icon name="display" />
        <span className="exam-head-text">{m.exam.settings}</span>
      </button>
      {open ? (
        <div className="exam-display-panel" id={panelId} role="group" aria-label={m.exam.settings}>
          <div className="exam-display-title">{m.exam.textSize}</div>
          <div className="exam-display-row">
            {TEXT_SIZES.map((size) => (
              <button
                key={size}
                type="button"
                className="exam-display-choice"
                data-size={size}
                aria-pressed={prefs.textSize === size}
                onClick={() => updatePreferences({ textSize: size })}
              >
                <span className="exam-display-sample" aria-hidden="true">
                  {SAMPLE}
                </span>
                <span>{m.exam.sizes[size]}</span>
              </button>
            ))}
          </div>
          <div className="exam-display-title">{m.exam.contrast}</div>
          <div className="exam-display-row">
            {CONTRASTS.map((contrast) => (
              <button
                key={contrast}
                type="button"
                className="exam-display-choice"
                data-scheme={contrast}
                aria-pressed={prefs.contrast === contrast}
                onClick={() => updatePreferences({ contrast })}
              >
                <span className="exam-display-sample" aria-hidden="true">
                  {SAMPLE}
                </span>
                <span>{m.exam.contrasts[contrast]}</span>
              </button>
            ))}
          </div>
          {listening ? (
            <label className="exam-display-volume">
              <span className="exam-display-title">{m.exam.volume}</span>
              <input
                type="range"
                min={0}
                max={1}
                step={0.05}
                value={prefs.volume}
                onChange={(event) => updatePreferences({ volume: Number(event.target.value) })}
              />
            </label>
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
