// The number in its square and the flag button beside it. The button shows only while the
// pointer is over the question, while it has focus, or while the question is flagged (CSS).
import { Icon } from '../../widgets/Icon';
import { useMessages } from '../../i18n/useMessages';
import { toggleFlag } from '../session';
import { numberLabel } from './answers';

export interface NumberBadgeProps {
  /** Every number of the question; the flag belongs to the first. */
  readonly numbers: readonly number[];
  readonly flagged: boolean;
}

export function NumberBadge({ numbers, flagged }: NumberBadgeProps) {
  const { m, fmt } = useMessages();
  const first = numbers[0];
  if (first === undefined) return null;
  return (
    <span className="q-badge" data-flagged={flagged || undefined}>
      <span className="q-number">{numberLabel(numbers)}</span>
      <button
        type="button"
        className="q-flag"
        aria-label={fmt(m.exam.flagQuestion, { n: first })}
        title={flagged ? m.exam.flagged : m.exam.flag}
        aria-pressed={flagged}
        onClick={() => toggleFlag(first)}
      >
        <Icon name="flag" size={14} />
      </button>
    </span>
  );
}
