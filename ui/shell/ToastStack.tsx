import { useMessages } from '../i18n/useMessages';
import { Icon } from '../widgets/Icon';
import { dismissToast, runToastAction, toastStore } from '../state/toasts';
import { useStore } from '../state/useStore';

export function Toasts() {
  const toasts = useStore(toastStore);
  const { m } = useMessages();
  return (
    <div className="toasts" role="status" aria-live="polite">
      {toasts.map((toast) => (
        <div key={toast.id} className={`toast toast-${toast.tone}`} data-toast-id={toast.id}>
          <Icon name={toast.tone === 'error' ? 'alertCircle' : 'checkCircle'} />
          <span className="toast-message">{toast.message}</span>
          {toast.action ? (
            <button type="button" className="toast-action" onClick={() => runToastAction(toast.id)}>
              {toast.action.label}
            </button>
          ) : null}
          <button
            type="button"
            className="toast-close"
            aria-label={m.common.close}
            title={m.common.close}
            onClick={() => dismissToast(toast.id)}
          >
            <Icon name="close" size={14} />
          </button>
        </div>
      ))}
    </div>
  );
}
