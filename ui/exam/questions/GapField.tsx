// One gap of a completion question: a plain text field whose whole text is the answer, as typed.
import { Icon } from '../../widgets/Icon';
import { questionAnchor, setAnswer, setCurrentQuestion, toggleFlag } from '../session';
import { GAP_MAX_CHARS } from './answers';

export interface GapFieldProps {
  readonly number: number;
  readonly value: string;
  readonly flagged: boolean;
  /** A gap standing in a context card is narrower than one in a list line. */
  readonly inContext: boolean;
}

export function GapField({ number, value, flagged, inContext }: GapFieldProps) {
  const classes = ['gap', inContext ? 'in-context' : 'in-line'];
  if (value !== '') classes.push('filled');
  if (flagged) classes.push('flagged');
  return (
    <span className={classes.join(' ')}>
      <input
        type="text"
        className="gap-field"
        {...questionAnchor(number)}
        value={value}
        placeholder={String(number)}
        aria-label={String(number)}
        maxLength={GAP_MAX_CHARS}
        spellCheck={false}
        autoComplete="off"
        autoCorrect="off"
        autoCapitalize="off"
        onChange={(event) => setAnswer(number, event.target.value)}
        onFocus={() => setCurrentQuestion(number)}
      />
      {flagged ? (
        // A pointer shortcut only: keyboard users unflag with Alt+F or the navigator's button.
        <span className="gap-flag" aria-hidden="true" onClick={() => toggleFlag(number)}>
          <Icon name="flag" size={10} />
        </span>
      ) : null}
    </span>
  );
}
