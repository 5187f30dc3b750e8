// The recording bar's and the sound check's line icons, drawn like the frame's `ExamIcon`, and the
// animated level meter shown while a recording plays.
import {
  CircleAlert,
  CircleCheck,
  Headphones,
  Pause,
  Play,
  RotateCcw,
  Volume2,
  VolumeX,
  type LucideIcon,
} from 'lucide-react';

export const listeningIcons = {
  alert: CircleAlert,
  done: CircleCheck,
  headphones: Headphones,
  pause: Pause,
  play: Play,
  replay: RotateCcw,
  volume: Volume2,
  muted: VolumeX,
} satisfies Record<string, LucideIcon>;

export type ListeningIconName = keyof typeof listeningIcons;

export function ListeningIcon({ name, size = 18 }: { name: ListeningIconName; size?: number }) {
  const Glyph = listeningIcons[name];
  return <Glyph size={size} strokeWidth={1.75} aria-hidden="true" focusable="false" />;
}

/** Four bars rising and falling; still when motion is reduced. */
export function LevelMeter({ small = false }: { small?: boolean }) {
  return (
    <span className={small ? 'level-meter small' : 'level-meter'} aria-hidden="true">
      <span />
      <span />
      <span />
      <span />
    </span>
  );
}
