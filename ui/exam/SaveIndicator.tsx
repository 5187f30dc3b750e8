// Whether the answers are safe: always "saved on this computer" in practice; a room follows its
// upload queue.
import { Icon } from '../widgets/Icon';
import type { IconName } from '../widgets/icons';
import { useMessages } from '../i18n/useMessages';
import { syncStatusStore, type SyncStatus } from './examState';
import { useStoreSelect } from '../state/useStore';
import './status.css';

const ICONS: Record<SyncStatus['state'], IconName> = {
  local: 'checkCircle',
  saving: 'saving',
  saved: 'checkCircle',
  offline: 'offline',
  closed: 'closed',
};

export function SaveIndicator() {
  const { m } = useMessages();
  const state = useStoreSelect(syncStatusStore, (status) => status.state);
  const text = m.exam.sync[state];
  return (
    <div className={`save-indicator state-${state}`} title={text}>
      <Icon name={ICONS[state]} size={17} strokeWidth={1.9} />
      <span className="save-indicator-text">{text}</span>
    </div>
  );
}
