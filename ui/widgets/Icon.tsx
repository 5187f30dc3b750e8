import { icons, type IconName } from './icons';

interface IconProps {
  name: IconName;
  size?: number;
  strokeWidth?: number;
  /** Spoken name; without one the icon is hidden from assistive technology. */
  label?: string;
}

export function Icon({ name, size = 18, strokeWidth = 1.75, label }: IconProps) {
  const Glyph = icons[name];
  return label === undefined ? (
    <Glyph size={size} strokeWidth={strokeWidth} aria-hidden="true" focusable="false" />
  ) : (
    <Glyph size={size} strokeWidth={strokeWidth} role="img" aria-label={label} focusable="false" />
  );
}
