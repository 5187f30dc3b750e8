// A plain home screen until the practice work provides the real one: the greeting and the two
// ways into a test.
import { currentCentreSession } from '../centre/session';
import { useMessages } from '../i18n/useMessages';
import { Icon } from '../shell/Icon';
import { navigate } from '../shell/route';

function greetingKey(hour: number): 'morning' | 'afternoon' | 'evening' {
  if (hour < 12) return 'morning';
  return hour < 18 ? 'afternoon' : 'evening';
}

export default function Home() {
  const { m, fmt } = useMessages();
  const session = currentCentreSession();
  const greeting = m.home[greetingKey(new Date().getHours())];
  const title = session?.candidateName
    ? fmt(m.home.greetingName, { greeting, name: session.candidateName })
    : fmt(m.home.greeting, { greeting });
  return (
    <div className="home">
      <header className="home-header">
        <h1 className="display-title">{title}</h1>
        {session ? (
          <p className="page-subtitle">{fmt(m.home.sub, { centre: session.centreName })}</p>
        ) : null}
      </header>
      <div className="home-cards">
        <section className="card card-accent">
          <p className="eyebrow">{m.home.joinEyebrow}</p>
          <h2 className="card-title">{m.home.joinTitle}</h2>
          <p className="card-body">{m.home.joinBody}</p>
          <ol className="steps">
            {m.home.joinSteps.map((step) => (
              <li key={step}>{step}</li>
            ))}
          </ol>
          <button
            type="button"
            className="button primary"
            onClick={() => navigate({ screen: 'room' })}
          >
            <Icon name="door" />
            {m.home.joinAction}
          </button>
        </section>
        <section className="card">
          <p className="eyebrow">{m.home.practiceEyebrow}</p>
          <h2 className="card-title">{m.home.practiceTitle}</h2>
          <p className="card-body">{m.home.practiceBody}</p>
          <button type="button" className="button" onClick={() => navigate({ screen: 'practice' })}>
            <Icon name="headphones" />
            {m.home.practiceAction}
          </button>
        </section>
      </div>
      <section className="card home-empty">
        <h2 className="card-title">{m.home.emptyTitle}</h2>
        <p className="card-body">{m.home.emptyBody}</p>
        <h3 className="list-title">{m.home.conventionsTitle}</h3>
        <ul className="ticks">
          {m.home.conventions.map((line) => (
            <li key={line}>
              <Icon name="checkCircle" size={16} />
              {line}
            </li>
          ))}
        </ul>
      </section>
    </div>
  );
}
