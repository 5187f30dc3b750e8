// The passage pane's line icons, drawn like the frame's `ExamIcon`.
import { Highlighter, StickyNote, Trash2, type LucideIcon } from 'lucide-react';

export const readingIcons = {
  highlight: Highlighter,
  note: StickyNote,
  remove: Trash2,
} satisfies Record<string, LucideIcon>;

export type ReadingIconName = keyof typeof readingIcons;

export function ReadingIcon({ name, size = 18 }: { name: ReadingIconName; size?: number }) {
  const Glyph = readingIcons[name];
  return <Glyph size={size} strokeWidth={1.75} aria-hidden="true" focusable="false" />;
}
