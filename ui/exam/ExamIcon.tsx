// The exam screen's line icons, drawn like the shell's `Icon`.
import {
  BookOpen,
  ChevronLeft,
  ChevronRight,
  Flag,
  Headphones,
  LayoutGrid,
  LogOut,
  PenLine,
  Send,
  SlidersHorizontal,
  X,
  type LucideIcon,
} from 'lucide-react';

export const examIcons = {
  close: X,
  display: SlidersHorizontal,
  flag: Flag,
  grid: LayoutGrid,
  handIn: Send,
  leave: LogOut,
  listening: Headphones,
  next: ChevronRight,
  previous: ChevronLeft,
  reading: BookOpen,
  writing: PenLine,
} satisfies Record<string, LucideIcon>;

export type ExamIconName = keyof typeof examIcons;

export function ExamIcon({ name, size = 18 }: { name: ExamIconName; size?: number }) {
  const Glyph = examIcons[name];
  return <Glyph size={size} strokeWidth={1.75} aria-hidden="true" focusable="false" />;
}
