// The animated level meter shown while a recording plays.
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
