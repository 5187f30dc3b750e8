import { useMessages } from '../i18n/useMessages';
import { BrandLockup, BrandSymbol } from '../widgets/Brand';
import { APP_VERSION, bridge } from '../bridge/bridge';
import { Icon } from '../widgets/Icon';
import type { IconName } from '../widgets/icons';
import { bootFactsStore } from '../bridge/bootFacts';
import { useStore } from '../state/useStore';
import { KeyCaps } from './KeyCaps';
import { isMac, shortcutKeys } from './keys';

export const MAKER_WEBSITE = 'https://kestrelon.uz/';

const FEATURE_ICONS: readonly IconName[] = ['door', 'headphones', 'listChecks', 'sparkle', 'pdf'];

export default function About() {
  const { m, fmt } = useMessages();
  const facts = useStore(bootFactsStore);
  const mac = isMac(facts);
  return (
    <div className="about">
      <header className="about-hero">
        <BrandSymbol size={70} />
        <BrandLockup symbol={false} />
        <h1 className="display-title about-title">
          {m.about.title} <em>{m.about.emphasis}</em>
        </h1>
        <p className="about-body">{m.about.body}</p>
        <p className="about-version">
          {fmt(m.about.version, { version: facts?.version ?? APP_VERSION })}
        </p>
      </header>
      <div className="about-cards">
        <section className="card">
          <h2 className="card-title">{m.about.featuresTitle}</h2>
          <ul className="feature-list">
            {m.about.features.map((feature, i) => (
              <li key={feature}>
                <span className="feature-icon">
                  <Icon name={FEATURE_ICONS[i] ?? 'checkCircle'} />
                </span>
                {feature}
              </li>
            ))}
          </ul>
        </section>
        <section className="card">
          <h2 className="card-title">{m.about.shortcutsTitle}</h2>
          <dl className="shortcut-list">
            {m.about.shortcuts.map(([action, keys]) => (
              <div key={action} className="shortcut">
                <dt>{action}</dt>
                <dd>
                  <KeyCaps keys={shortcutKeys(keys, mac)} />
                </dd>
              </div>
            ))}
          </dl>
        </section>
      </div>
      <footer className="about-foot">
        <p className="disclaimer">{m.about.disclaimer}</p>
        <button
          type="button"
          className="link-button"
          onClick={() => bridge.openUrl(MAKER_WEBSITE).catch(() => undefined)}
        >
          {m.about.website}
        </button>
      </footer>
    </div>
  );
}
