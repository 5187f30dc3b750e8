// The volume slider bound to the preference: the recording bar and the sound check both offer it,
// and a change reaches whatever is playing at once through the preference.
import { Icon } from '../../widgets/Icon';
import { preferencesStore, updatePreferences } from '../../i18n/apply';
import { useMessages } from '../../i18n/useMessages';
import { useStoreSelect } from '../../state/useStore';

export function VolumeSlider({ className = 'volume-slider' }: { className?: string }) {
  const { m } = useMessages();
  const volume = useStoreSelect(preferencesStore, (prefs) => prefs.volume);
  return (
    <label className={className} title={m.exam.volume}>
      <Icon name={volume === 0 ? 'muted' : 'volume'} />
      <input
        type="range"
        min={0}
        max={1}
        step={0.05}
        value={volume}
        aria-label={m.exam.volume}
        onChange={(event) => updatePreferences({ volume: Number(event.target.value) })}
      />
    </label>
  );
}
