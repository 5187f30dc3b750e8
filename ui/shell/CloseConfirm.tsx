// Shown when the window is asked to close while a room section holds the close guard.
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
  const showing = useStoreSelect(uiFlagsStore, (flags) => flags.confirmClose);
  if (!showing) return null;
  const stay = (): void => setUiFlags({ confirmClose: false });
  return (
    <Modal
      title={m.exam.confirmCloseTitle}
      width={460}
      onClose={stay}
      actions={
        <>
          <button type="button" className="button" onClick={closeAnyway}>
            {m.exam.closeAnyway}
          </button>
          <button type="button" className="button primary" data-autofocus onClick={stay}>
            {m.exam.stay}
          </button>
        </>
      }
    >
      <p>{m.exam.confirmCloseBody}</p>
    </Modal>
  );
}
