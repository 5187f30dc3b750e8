import { Fragment } from 'react';

/** Keys as key caps: "Alt+F" as one, alternatives such as "Ctrl+Z / Ctrl+Y" with a slash between. */
export function KeyCaps({ keys }: { keys: string }) {
  const parts = keys.split(' / ');
  return (
    <span className="key-caps">
      {parts.map((part, i) => (
        <Fragment key={`${i}-${part}`}>
          {i > 0 ? <span className="key-sep">/</span> : null}
          <kbd className="key-cap">{part}</kbd>
        </Fragment>
      ))}
    </span>
  );
}
