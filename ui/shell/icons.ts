// The interface's icon set, by the names the screens use.
import {
  ChartColumn,
  CircleAlert,
  CircleCheck,
  Copy,
  DoorOpen,
  FileText,
  Headphones,
  House,
  Info,
  ListChecks,
  Minus,
  Moon,
  Settings,
  Sparkles,
  Square,
  Sun,
  X,
  type LucideIcon,
} from 'lucide-react';

export const icons = {
  alertCircle: CircleAlert,
  chart: ChartColumn,
  checkCircle: CircleCheck,
  close: X,
  door: DoorOpen,
  headphones: Headphones,
  home: House,
  info: Info,
  listChecks: ListChecks,
  maximize: Square,
  minimize: Minus,
  moon: Moon,
  pdf: FileText,
  restore: Copy,
  settings: Settings,
  sparkle: Sparkles,
  sun: Sun,
} satisfies Record<string, LucideIcon>;

export type IconName = keyof typeof icons;
