// The icons of the clock, the save indicator, the hand-in confirmation and the time-up notice,
// drawn like the frame's `ExamIcon`.
import {
  CircleAlert,
  CircleCheck,
  Clock,
  Eye,
  EyeOff,
  Hourglass,
  Lock,
  RefreshCw,
  WifiOff,
  type LucideIcon,
} from 'lucide-react';

export const statusIcons = {
  alert: CircleAlert,
  clock: Clock,
  closed: Lock,
  hide: EyeOff,
  hourglass: Hourglass,
  offline: WifiOff,
  saved: CircleCheck,
  saving: RefreshCw,
  show: Eye,
} satisfies Record<string, LucideIcon>;

export type StatusIconName = keyof typeof statusIcons;

export function StatusIcon({ name, size = 17 }: { name: StatusIconName; size?: number }) {
  const Glyph = statusIcons[name];
  return <Glyph size={size} strokeWidth={1.9} aria-hidden="true" focusable="false" />;
}
