// The practice screen: one card per built-in test, where the candidate chooses the whole test or
// one section and the conditions, sees the total time and starts an attempt.
import { useState } from 'react';
import { PRACTICE_TESTS, type PracticeTestEntry } from './builtin/catalogue';
import { SECTION_KEYS, type SectionKey } from '../../domain/package/types';
import { useMessages } from '../i18n/useMessages';
import { libraryStore } from '../library/store';
import type { PracticeAttempt } from '../library/types';
import { bandText } from '../../domain/scoring/bands';
import { Icon } from '../widgets/Icon';
import { PageHeader } from '../widgets/PageHeader';
import { navigate } from '../state/route';
import { useStore, useStoreSelect } from '../state/useStore';
import { centreSessionStore } from '../centre/session';
import { createPracticeAttempt } from './practice';
import { practiceTotalMinutes, totalTimeText } from './rules';
import { SectionGlyph } from '../widgets/SectionGlyph';
import { chosenSections, practiceTestStats, type PracticeChoice } from './setup';
import './practice-screen.css';

type Conditions = PracticeAttempt['conditions'];

function TestCard({ entry }: { entry: PracticeTestEntry }) {
  const { m, fmt, plural } = useMessages();
  const connected = useStoreSelect(centreSessionStore, (session) => session !== null);
  const library = useStore(libraryStore);
  const [choice, setChoice] = useState<PracticeChoice>('full');
  const [conditions, setConditions] = useState<Conditions>('exam');
  const stats = practiceTestStats(library, entry.id);
  const sections = chosenSections(choice);
  const name = (section: SectionKey) => m.sections[section].name;

  const start = () => {
    const attempt = createPracticeAttempt(entry.id, sections, conditions);
    if (attempt) navigate({ screen: 'sitting', kind: 'practice', id: attempt.id });
  };

  const sectionDetail = (section: SectionKey) => {
    const outline = entry.outline[section];
    const count =
      section === 'writing'
        ? plural(m.common.tasks, outline.questions)
        : plural(m.common.questions, outline.questions);
    return [fmt(m.common.minutesShort, { n: outline.minutes }), count].join(' \u00b7 ');
  };

  // Only a choice with Listening has a recording to speak of.
  const conditionsDetail = (value: Conditions) =>
    sections.includes('listening')
      ? value === 'exam'
        ? m.practice.examDetail
        : m.practice.relaxedDetail
      : value === 'exam'
        ? m.practice.examDetailNoAudio
        : m.practice.relaxedDetailNoAudio;

  const total =
    conditions === 'relaxed'
      ? m.exam.untimed
      : totalTimeText(practiceTotalMinutes(entry.outline, sections), m.common);

  return (
    <section className="card practice-card" aria-labelledby={`test-${entry.id}`}>
      <div className="practice-ticket">
        <p className="eyebrow">
          {entry.variant === 'general' ? m.practice.general : m.practice.academic}
        </p>
        <h2 className="card-title" id={`test-${entry.id}`}>
          {entry.title}
        </h2>
        <p className="card-body">{m.practice.original}</p>
        {stats.attempts > 0 || stats.best !== null ? (
          <p className="practice-chips">
            {stats.attempts > 0 ? (
              <span className="chip">{plural(m.practice.attempts, stats.attempts)}</span>
            ) : null}
            {stats.best !== null ? (
              <span className="chip chip-accent">
                {fmt(m.practice.best, { band: bandText(stats.best) })}
              </span>
            ) : null}
          </p>
        ) : null}
        <h3 className="list-title">{m.practice.topics}</h3>
        <ul className="practice-topics">
          {SECTION_KEYS.map((section) => (
            <li key={section}>
              <SectionGlyph section={section} size={16} />
              <span>{entry.topics[section].join(' \u00b7 ')}</span>
            </li>
          ))}
        </ul>
      </div>

      <div className="practice-setup">
        <h3 className="list-title" id={`sections-${entry.id}`}>
          {m.practice.sectionsLabel}
        </h3>
        <div
          className="practice-options"
          role="radiogroup"
          aria-labelledby={`sections-${entry.id}`}
        >
          <button
            type="button"
            role="radio"
            aria-checked={choice === 'full'}
            className="practice-option wide"
            onClick={() => setChoice('full')}
          >
            <span className="practice-glyphs">
              {SECTION_KEYS.map((section) => (
                <SectionGlyph key={section} section={section} />
              ))}
            </span>
            <span className="practice-option-text">
              <strong>{m.practice.full}</strong>
              <span>{m.practice.fullDetail}</span>
            </span>
          </button>
          {SECTION_KEYS.map((section) => (
            <button
              key={section}
              type="button"
              role="radio"
              aria-checked={choice === section}
              className="practice-option"
              onClick={() => setChoice(section)}
            >
              <SectionGlyph section={section} />
              <span className="practice-option-text">
                <strong>{name(section)}</strong>
                <span>{sectionDetail(section)}</span>
              </span>
            </button>
          ))}
        </div>

        <h3 className="list-title" id={`conditions-${entry.id}`}>
          {m.practice.conditionsTitle}
        </h3>
        <div
          className="practice-options two"
          role="radiogroup"
          aria-labelledby={`conditions-${entry.id}`}
        >
          {(['exam', 'relaxed'] as const).map((value) => (
            <button
              key={value}
              type="button"
              role="radio"
              aria-checked={conditions === value}
              className="practice-option"
              onClick={() => setConditions(value)}
            >
              <span className="practice-option-text">
                <strong>{value === 'exam' ? m.practice.exam : m.practice.relaxed}</strong>
                <span>{conditionsDetail(value)}</span>
              </span>
            </button>
          ))}
        </div>

        {sections.includes('writing') ? (
          connected ? (
            <p className="practice-note">
              <Icon name="sparkle" size={16} />
              {m.practice.aiOn}
            </p>
          ) : (
            <p className="practice-note" data-connected="false">
              <Icon name="info" size={16} />
              <span>
                {m.practice.aiOff}{' '}
                <button
                  type="button"
                  className="link-button"
                  onClick={() => navigate({ screen: 'settings' })}
                >
                  {m.practice.aiOffLink}
                </button>
              </span>
            </p>
          )
        ) : null}

        <div className="practice-foot">
          <span className="practice-total">
            <Icon name="hourglass" size={16} />
            {total}
          </span>
          <button type="button" className="button primary" onClick={start}>
            {choice === 'full'
              ? m.practice.start
              : fmt(m.practice.startSection, { section: name(choice) })}
          </button>
        </div>
      </div>
    </section>
  );
}

export default function PracticeScreen() {
  const { m } = useMessages();
  return (
    <div className="practice-screen">
      <PageHeader eyebrow={m.practice.eyebrow} title={m.practice.title} subtitle={m.practice.sub} />
      {PRACTICE_TESTS.map((entry) => (
        <TestCard key={entry.id} entry={entry} />
      ))}
    </div>
  );
}
