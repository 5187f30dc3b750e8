// The room code typed before this computer was connected, as the centre card shows it: kept while
// the student connects, then one button on to the room.
import { centreSessionStore } from '../../centre/session';
import { useMessages } from '../../i18n/useMessages';
import { navigate } from '../../state/route';
import { useStore, useStoreSelect } from '../../state/useStore';
import { Icon } from '../../widgets/Icon';
import { waitingRoomStore } from '../roomWaiting';
import './go-on-to-room.css';

export function GoOnToRoom() {
  const { m, fmt } = useMessages();
  const code = useStore(waitingRoomStore);
  const connected = useStoreSelect(centreSessionStore, (session) => session !== null);
  if (code === null) return null;
  if (!connected) {
    return (
      <p className="go-on-to-room" data-connected="false">
        <Icon name="door" size={16} />
        {fmt(m.centre.roomKept, { code })}
      </p>
    );
  }
  return (
    <div className="go-on-to-room" data-connected="true">
      <button
        type="button"
        className="button primary"
        onClick={() => {
          waitingRoomStore.set(null);
          navigate({ screen: 'room', code });
        }}
      >
        <Icon name="door" />
        {fmt(m.centre.goOnToRoom, { code })}
      </button>
    </div>
  );
}
