// A titled card of settings, each a name in bold with an optional hint and its control at the
// right.
import type { ReactNode } from 'react';
import { Icon } from '../../widgets/Icon';
import type { IconName } from '../../widgets/icons';

export function SettingsCard({
  title,
  icon,
  children,
}: {
  title: string;
  icon: IconName;
  children: ReactNode;
}) {
  return (
    <section className="card settings-card">
      <h2 className="settings-card-title">
        <span className="settings-card-icon">
          <Icon name={icon} size={18} />
        </span>
        {title}
      </h2>
      <div className="settings-list">{children}</div>
    </section>
  );
}

export function Setting({
  name,
  hint,
  children,
  id,
}: {
  name: string;
  hint?: ReactNode;
  children?: ReactNode;
  /** Names the control after the setting, for controls that take a label by reference. */
  id?: string;
}) {
  return (
    <div className="setting">
      <div className="setting-text">
        <p className="setting-name" id={id}>
          {name}
        </p>
        {hint ? <div className="setting-hint">{hint}</div> : null}
      </div>
      {children ? <div className="setting-control">{children}</div> : null}
    </div>
  );
}
