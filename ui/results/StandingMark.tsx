// The mark beside a line about Writing: a spinner only while the examiner has the work.
import { Icon } from '../widgets/Icon';
import type { StandingMark } from './standing';
import './standing-mark.css';

export function StandingMarkIcon({ mark, size = 16 }: { mark: StandingMark; size?: number }) {
  if (mark === null) return null;
  if (mark === 'spinner') return <span className="spinner small" />;
  return (
    <span className="standing-mark" aria-hidden="true">
      <Icon name={mark === 'offline' ? 'offline' : 'alertCircle'} size={size} strokeWidth={2} />
    </span>
  );
}
