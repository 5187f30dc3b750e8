// Whether the answers are safe: a room follows its upload queue; practice work is saved on this
// computer unless writing the library failed, which is shown until a write lands again.
import { Icon } from '../widgets/Icon';
import type { IconName } from '../widgets/icons';
import { useMessages } from '../i18n/useMessages';
import { saveStateStore } from '../library/store';
import { examSessionStore, syncStatusStore } from './examState';
import { useStoreSelect } from '../state/useStore';
import { shownSyncState, type ShownSyncState } from './syncState';
import './status.css';

const ICONS: Record<ShownSyncState, IconName> = {
  local: 'checkCircle',
  saving: 'saving',
  saved: 'checkCircle',
  offline: 'offline',
  closed: 'closed',
  elsewhere: 'closed',
  unusable: 'alertCircle',
  failed: 'alertCircle',
};

export function SaveIndicator() {
  const { m } = useMessages();
  const kind = useStoreSelect(examSessionStore, (session) => session?.kind ?? 'practice');
  const sync = useStoreSelect(syncStatusStore, (status) => status.state);
  const save = useStoreSelect(saveStateStore, (state) => state);
  const state = shownSyncState(kind, sync, save);
  const text = m.exam.sync[state];
  // A failed save, or an answer of the centre's that cannot be used, says in the tooltip what
  // happened and what to do.
  const tooltip =
    state === 'failed'
      ? `${text}. ${m.saving.noticeBody}`
      : state === 'unusable'
        ? m.errors.bad_answer
        : text;
  return (
    <div className={`save-indicator state-${state}`} title={tooltip}>
      <Icon name={ICONS[state]} size={17} strokeWidth={1.9} />
      <span className="save-indicator-text">{text}</span>
    </div>
  );
}
