// The brand symbol (three shards) and the lockup with the wordmark.
export function BrandSymbol({ size = 28 }: { size?: number }) {
  return (
    <svg className="brand-symbol" width={size} height={size} viewBox="0 0 64 64" aria-hidden="true">
      <path d="M8 52 L30 8 L36 30 Z" fill="#c8643b" />
      <path d="M22 56 L44 14 L48 36 Z" fill="#dd8356" opacity="0.9" />
      <path d="M36 58 L56 22 L58 44 Z" fill="#f0a878" opacity="0.85" />
    </svg>
  );
}

export function BrandLockup({ size = 28, symbol = true }: { size?: number; symbol?: boolean }) {
  return (
    <span className="brand-lockup" translate="no">
      {symbol ? <BrandSymbol size={size} /> : null}
      <span className="brand-word">
        Kestrelon <em>IELTS</em>
      </span>
    </span>
  );
}
