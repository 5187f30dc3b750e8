// The top bar of the custom title bar: a drag stretch and, with a host, the window buttons.
import { hostPresent } from '../bridge/channel';
import { WindowButtons } from '../widgets/WindowButtons';

export function TopBar() {
  return (
    <header className="top-bar" data-drag-region>
      <div className="top-bar-stretch" data-drag-region />
      {hostPresent() ? <WindowButtons /> : null}
    </header>
  );
}
