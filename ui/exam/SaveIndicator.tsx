// Whether the answers are safe: always "saved on this computer" in practice; a room follows its
// upload queue.
import { useMessages } from '../i18n/useMessages';
import { syncStatusStore, type SyncStatus } from './examState';
import { useStoreSelect } from '../state/useStore';
import { StatusIcon, type StatusIconName } from './StatusIcon';
import './status.css';

const ICONS: Record<SyncStatus['state'], StatusIconName> = {
  local: 'saved',
  saving: 'saving',
  saved: 'saved',
  offline: 'offline',
  closed: 'closed',
};

export function SaveIndicator() {
  const { m } = useMessages();
  const state = useStoreSelect(syncStatusStore, (status) => status.state);
  const text = m.exam.sync[state];
  return (
    <div className={`save-indicator state-${state}`} title={text}>
      <StatusIcon name={ICONS[state]} />
      <span className="save-indicator-text">{text}</span>
    </div>
  );
}
