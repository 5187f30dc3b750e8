// A lasting notice, on every screen but the exam (whose save indicator says it there), while the
// newest work could not be written to this computer. It goes once a write lands again.
import { bridge } from '../bridge/bridge';
import { useMessages } from '../i18n/useMessages';
import { workUnsaved } from '../library/library';
import { saveLibraryNow, saveStateStore } from '../library/store';
import { useStoreSelect } from '../state/useStore';
import { Icon } from '../widgets/Icon';

export function SaveFailedNotice({ floating = false }: { floating?: boolean }) {
  const { m } = useMessages();
  const unsaved = useStoreSelect(saveStateStore, workUnsaved);
  if (!unsaved) return null;
  return (
    <div className={floating ? 'save-failed-notice floating' : 'save-failed-notice'} role="alert">
      <Icon name="alertCircle" size={20} />
      <div className="save-failed-text">
        <strong>{m.saving.notice}</strong>
        <span>{m.saving.noticeBody}</span>
      </div>
      <div className="save-failed-actions">
        <button
          type="button"
          className="button"
          onClick={() => void bridge.openDataDir().catch(() => undefined)}
        >
          {m.saving.openFolder}
        </button>
        <button
          type="button"
          className="button primary"
          onClick={() => void saveLibraryNow().catch(() => undefined)}
        >
          {m.saving.retry}
        </button>
      </div>
    </div>
  );
}
