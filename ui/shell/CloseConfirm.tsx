// Shown when the window is asked to close while a room section holds the close guard, or when
// the save before closing failed and closing would lose the newest work.
import { useMessages } from '../i18n/useMessages';
import { useStoreSelect } from '../state/useStore';
import { Modal } from '../widgets/Modal';
import { setUiFlags, uiFlagsStore } from './state';

export interface CloseConfirmProps {
  /** Writes the library, removes the guard and destroys the window. */
  readonly closeAnyway: () => void;
}

export function CloseConfirm({ closeAnyway }: CloseConfirmProps) {
  const { m } = useMessages();
  const running = useStoreSelect(uiFlagsStore, (flags) => flags.confirmClose);
  const unsaved = useStoreSelect(uiFlagsStore, (flags) => flags.closeUnsaved);
  if (!running && !unsaved) return null;
  const stay = (): void => setUiFlags({ confirmClose: false, closeUnsaved: false });
  const texts = unsaved
    ? {
        title: m.saving.closeTitle,
        body: m.saving.closeBody,
        stay: m.saving.stay,
        close: m.saving.closeAnyway,
      }
    : {
        title: m.exam.confirmCloseTitle,
        body: m.exam.confirmCloseBody,
        stay: m.exam.stay,
        close: m.exam.closeAnyway,
      };
  return (
    <Modal
      title={texts.title}
      width={460}
      onClose={stay}
      actions={
        <>
          <button type="button" className="button" onClick={closeAnyway}>
            {texts.close}
          </button>
          <button type="button" className="button primary" data-autofocus onClick={stay}>
            {texts.stay}
          </button>
        </>
      }
    >
      <p>{texts.body}</p>
    </Modal>
  );
}
