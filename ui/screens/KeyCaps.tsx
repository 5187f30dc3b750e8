import { Fragment } from 'react';

/** "Ctrl+Enter / ⌘+Enter" as two key caps with a slash between them. */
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
