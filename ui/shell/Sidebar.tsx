import { centreLabel, centreSessionStore } from '../centre/session';
import { setLanguage } from '../i18n/messages';
import { toggleTheme } from '../i18n/apply';
import { LANGUAGES } from '../i18n/preferences';
import { useMessages } from '../i18n/useMessages';
import { useResolvedTheme } from '../i18n/useTheme';
import { libraryStore } from '../library/store';
import { BrandLockup, BrandSymbol } from '../widgets/Brand';
import { Icon } from '../widgets/Icon';
import { NAV_ITEMS, finishedCount, isCurrent } from './navigation';
import { navigate, routeStore } from '../state/route';
import { useStore, useStoreSelect } from '../state/useStore';

export function Sidebar() {
  const { m, lang } = useMessages();
  const screen = useStoreSelect(routeStore, (route) => route.screen);
  const finished = useStoreSelect(libraryStore, finishedCount);
  const theme = useResolvedTheme();
  const session = useStore(centreSessionStore);
  return (
    <aside className="sidebar">
      <div className="sidebar-brand" data-drag-region>
        <BrandLockup />
      </div>
      <button
        type="button"
        className="button primary sidebar-join"
        onClick={() => navigate({ screen: 'room' })}
      >
        <Icon name="door" />
        <span>{m.nav.room}</span>
      </button>
      <nav className="sidebar-nav">
        {NAV_ITEMS.map((item) => {
          const current = isCurrent(item, screen);
          return (
            <button
              key={item.key}
              type="button"
              className="nav-item"
              aria-current={current ? 'page' : undefined}
              onClick={() => navigate({ screen: item.screen })}
            >
              <Icon name={item.icon} />
              <span className="nav-label">{m.nav[item.key]}</span>
              {item.key === 'history' && finished > 0 ? (
                <span className="nav-badge">{finished}</span>
              ) : null}
            </button>
          );
        })}
      </nav>
      <div className="sidebar-spacer" data-drag-region />
      <div className="sidebar-foot">
        {session ? (
          <button
            type="button"
            className="centre-card"
            onClick={() => navigate({ screen: 'settings' })}
          >
            <BrandSymbol size={20} />
            <span className="centre-card-text">
              <span className="centre-name">{centreLabel(session)}</span>
              {session.candidateName ? (
                <span className="centre-candidate">{session.candidateName}</span>
              ) : null}
            </span>
          </button>
        ) : null}
        <div className="sidebar-controls">
          <div className="lang-picker" role="group">
            {LANGUAGES.map((code) => (
              <button
                key={code}
                type="button"
                className="lang-button"
                aria-pressed={code === lang}
                title={m.lang[code]}
                lang={code}
                onClick={() => setLanguage(code).catch(() => undefined)}
              >
                {code.toUpperCase()}
              </button>
            ))}
          </div>
          <button type="button" className="theme-button" onClick={toggleTheme}>
            <Icon name={theme === 'light' ? 'moon' : 'sun'} size={16} />
            <span>{theme === 'light' ? m.nav.themeDark : m.nav.themeLight}</span>
          </button>
        </div>
      </div>
    </aside>
  );
}
