// Stands in until the sitting work provides this screen.
import { useMessages } from '../../i18n/useMessages';
import { navigate } from '../../shell/route';

export default function Sitting() {
  const { m } = useMessages();
  return (
    <div className="whole-window-placeholder">
      <button type="button" className="button" onClick={() => navigate({ screen: 'home' })}>
        {m.common.back}
      </button>
    </div>
  );
}
