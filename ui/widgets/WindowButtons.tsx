// The custom title bar's window buttons. The middle one shows "restore" while the window fills
// the screen and "maximise" otherwise.
import { useEffect, useState } from 'react';
import { useMessages } from '../i18n/useMessages';
import { Icon } from './Icon';
import type { IconName } from './icons';
import { windowControls } from '../bridge/window';

/** The window fills the screen's work area (maximised or full screen). */
export function fillsScreen(
  inner: { width: number; height: number },
  available: { width: number; height: number },
): boolean {
  return inner.width >= available.width && inner.height >= available.height;
}

function useFillsScreen(): boolean {
  const read = (): boolean =>
    fillsScreen(
      { width: window.innerWidth, height: window.innerHeight },
      { width: screen.availWidth, height: screen.availHeight },
    );
  const [filled, setFilled] = useState(read);
  useEffect(() => {
    const update = (): void => setFilled(read());
    window.addEventListener('resize', update);
    return () => window.removeEventListener('resize', update);
  }, []);
  return filled;
}

export function WindowButtons() {
  const { m } = useMessages();
  const maximised = useFillsScreen();
  const buttons: readonly {
    key: string;
    label: string;
    icon: IconName;
    run: () => void;
    kind?: string;
  }[] = [
    { key: 'minimize', label: m.window.minimize, icon: 'minimize', run: windowControls.minimize },
    {
      key: 'maximize',
      label: maximised ? m.window.restore : m.window.maximize,
      icon: maximised ? 'restore' : 'maximize',
      run: windowControls.toggleMaximize,
    },
    {
      key: 'close',
      label: m.window.close,
      icon: 'close',
      run: windowControls.close,
      kind: 'close',
    },
  ];
  return (
    <div className="window-buttons">
      {buttons.map((b) => (
        <button
          key={b.key}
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
