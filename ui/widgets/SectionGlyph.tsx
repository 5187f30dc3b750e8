// Every place that shows a section with an icon uses the same glyph and the section's colour.
import type { SectionKey } from '../../domain/package/types';
import { Icon } from './Icon';
import type { IconName } from './icons';
import './glyphs.css';

export const SECTION_ICONS: Readonly<Record<SectionKey, IconName>> = {
  listening: 'headphones',
  reading: 'bookOpen',
  writing: 'pen',
};

/** The section's colour class; its value follows the theme. */
export function sectionClass(section: SectionKey): string {
  return `s-${section}`;
}

export function SectionGlyph({ section, size = 18 }: { section: SectionKey; size?: number }) {
  return (
    <span className={`section-glyph ${sectionClass(section)}`}>
      <Icon name={SECTION_ICONS[section]} size={size} />
    </span>
  );
}
