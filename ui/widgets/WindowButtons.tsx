import { useMessages } from '../i18n/useMessages';
import { Icon } from './Icon';
import type { IconName } from './icons';
import { windowControls } from '../bridge/window';

export function WindowButtons() {
  const { m } = useMessages();
  const buttons: readonly { label: string; icon: IconName; run: () => void; kind?: string }[] = [
    { label: m.window.minimize, icon: 'minimize', run: windowControls.minimize },
    { label: m.window.maximize, icon: 'maximize', run: windowControls.toggleMaximize },
    { label: m.window.close, icon: 'close', run: windowControls.close, kind: 'close' },
  ];
  return (
    <div className="window-buttons">
      {buttons.map((b) => (
        <button
          key={b.icon}
          type="button"
          className={`window-button${b.kind ? ` window-${b.kind}` : ''}`}
          title={b.label}
          aria-label={b.label}
          onClick={b.run}
        >
          <Icon name={b.icon} size={15} />
        </button>
      ))}
    </div>
  );
}
