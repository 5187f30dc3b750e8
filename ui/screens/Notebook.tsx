// The mistakes notebook: every Listening and Reading question missed in any attempt, grouped by
// question type or by test, each with a mark "I understand this now", and a short re-practice
// of the ones still to review. The items are derived from the library on every change; only the
// marks are stored, inside the attempt records.
import { useEffect, useMemo, useState } from 'react';
import { useMessages } from '../i18n/useMessages';
import { libraryStore } from '../library/store';
import type { Library } from '../library/types';
import type { SectionContent, TestPackage, Transcript } from '../../domain/package/types';
import { practiceTest } from '../practice/builtin/catalogue';
import { useStore } from '../state/useStore';
import { Icon } from '../widgets/Icon';
import { PageHeader } from '../widgets/PageHeader';
import { SectionGlyph } from '../widgets/SectionGlyph';
import {
  explanationParts,
  groupItems,
  notebookCounts,
  notebookItems,
  practiceQueue,
  type NotebookGroup,
  type NotebookGrouping,
  type NotebookItem,
} from './notebookItems';
import { markItems, NotebookPractice, type ItemMaterial } from './NotebookPractice';
import { Segmented } from './settings/Segmented';
import './notebook.css';

interface Loaded {
  readonly pack: TestPackage | null;
  readonly transcript: Transcript | null;
}

/** The built-in packages and transcripts of the tests the library's practice attempts used. */
function useBuiltinContent(library: Library): ReadonlyMap<string, Loaded> {
  const testIds = useMemo(
    () =>
      [...new Set(library.practice.map((p) => p.testId))]
        .filter((id) => typeof id === 'string')
        .sort()
        .join('\n'),
    [library],
  );
  const [loaded, setLoaded] = useState<ReadonlyMap<string, Loaded>>(new Map());
  useEffect(() => {
    let live = true;
    const wanted = testIds === '' ? [] : testIds.split('\n');
    void Promise.all(
      wanted.map(async (id): Promise<[string, Loaded]> => {
        const entry = practiceTest(id);
        if (!entry) return [id, { pack: null, transcript: null }];
        const [pack, transcript] = await Promise.all([
          entry.load().catch(() => null),
          entry.transcript().catch(() => null),
        ]);
        return [id, { pack, transcript }];
      }),
    ).then((pairs) => {
      if (live) setLoaded(new Map(pairs));
    });
    return () => {
      live = false;
    };
  }, [testIds]);
  return loaded;
}

function Item({ item, showTitle }: { item: NotebookItem; showTitle: boolean }) {
  const { m, fmt, date } = useMessages();
  const toggle = () =>
    markItems([item], !item.understood, {
      done: item.understood ? m.notebook.unmarked : m.notebook.marked,
      undo: m.notebook.undo,
    });
  return (
    <li className="notebook-item" data-understood={item.understood} data-item={item.id}>
      <div className="notebook-item-head">
        <span className="notebook-item-where">
          <SectionGlyph section={item.section} size={16} />
          <strong>{fmt(m.notebook.question, { n: item.number })}</strong>
          <span className="notebook-item-meta">
            {m.sections[item.section].name}
            {showTitle ? ` · ${item.title}` : ''} · {date(item.date)}
          </span>
        </span>
        <button
          type="button"
          className="notebook-toggle"
          aria-pressed={item.understood}
          onClick={toggle}
        >
          <Icon name={item.understood ? 'checkCircle' : 'check'} size={16} strokeWidth={2} />
          {m.notebook.understoodToggle}
        </button>
      </div>
      {item.prompt !== '' ? (
        <p className="notebook-prompt" lang="en">
          {item.prompt}
        </p>
      ) : null}
      <dl className="notebook-answers">
        <div className="notebook-yours">
          <dt>{m.notebook.yourAnswer}</dt>
          <dd>
            <Icon name="close" size={15} strokeWidth={2.2} label={m.results.wrong} />
            {item.answerText === null ? <em>{m.results.blank}</em> : item.answerText}
          </dd>
        </div>
        <div className="notebook-accepted">
          <dt>{m.notebook.correctAnswer}</dt>
          <dd lang="en">
            <Icon name="check" size={15} strokeWidth={2.2} label={m.results.correct} />
            {item.acceptedText}
          </dd>
        </div>
      </dl>
      {item.explanation !== null ? (
        <p className="notebook-explanation">
          <span className="notebook-why">{m.notebook.why}</span>
          <span lang="en">
            {explanationParts(item.explanation).map((part, i) =>
              part.quoted ? (
                <span key={i} className="notebook-evidence">
                  {part.text}
                </span>
              ) : (
                <span key={i}>{part.text}</span>
              ),
            )}
          </span>
        </p>
      ) : null}
    </li>
  );
}

function Group({ group, by }: { group: NotebookGroup; by: NotebookGrouping }) {
  const { m, fmt } = useMessages();
  const title = by === 'type' ? m.notebook.types[group.type ?? 'other'] : (group.title ?? '');
  return (
    <section className="card notebook-group" data-group={group.key}>
      <h2 className="notebook-group-title">
        {title}
        <span
          className="notebook-group-count"
          data-done={group.toReview === 0}
          title={fmt(m.notebook.groupCount, { n: group.toReview })}
        >
          {group.toReview}
        </span>
      </h2>
      <ul>
        {group.items.map((item) => (
          <Item key={item.id} item={item} showTitle={by === 'type'} />
        ))}
      </ul>
    </section>
  );
}

function EmptyCard({ text }: { text: string }) {
  const { m } = useMessages();
  return (
    <section className="card notebook-empty">
      <span className="notebook-empty-icon">
        <Icon name="notebook" size={26} />
      </span>
      <h2 className="card-title">{m.notebook.emptyTitle}</h2>
      <p className="card-body">{text}</p>
    </section>
  );
}

export default function Notebook() {
  const { m, fmt } = useMessages();
  const library = useStore(libraryStore);
  const builtin = useBuiltinContent(library);
  const items = useMemo(
    () =>
      notebookItems(
        library,
        (testId, section) => (builtin.get(testId)?.pack?.[section] as SectionContent) ?? null,
      ),
    [library, builtin],
  );
  const [by, setBy] = useState<NotebookGrouping>('type');
  const [hideUnderstood, setHideUnderstood] = useState(false);
  // The run's questions are fixed when it starts: marks made meanwhile do not reshuffle it.
  const [run, setRun] = useState<readonly NotebookItem[] | null>(null);
  const counts = notebookCounts(items);
  const groups = groupItems(items, by, hideUnderstood);
  const queue = practiceQueue(items);
  const understood = useMemo(
    () => new Set(items.filter((item) => item.understood).map((item) => item.id)),
    [items],
  );

  const material = (item: NotebookItem): ItemMaterial => {
    if (item.kind === 'room') {
      const record = library.rooms.find((r) => r.attemptId === item.attemptId);
      return { content: record?.content?.[item.section] ?? null, transcript: null };
    }
    const loaded = item.testId === null ? undefined : builtin.get(item.testId);
    return {
      content: (loaded?.pack?.[item.section] as SectionContent | undefined) ?? null,
      transcript: loaded?.transcript ?? null,
    };
  };

  if (run !== null) {
    return (
      <div className="notebook">
        <NotebookPractice
          queue={run}
          material={material}
          understood={understood}
          onClose={() => setRun(null)}
        />
      </div>
    );
  }

  return (
    <div className="notebook">
      <PageHeader
        eyebrow={m.notebook.eyebrow}
        title={m.notebook.title}
        subtitle={m.notebook.sub}
        actions={
          queue.length > 0 ? (
            <button type="button" className="button primary" onClick={() => setRun(queue)}>
              <Icon name="replay" />
              {fmt(m.notebook.practise, { n: queue.length })}
            </button>
          ) : null
        }
      />
      {items.length === 0 ? (
        <EmptyCard text={m.notebook.empty} />
      ) : (
        <>
          <section className="card notebook-bar">
            <div className="notebook-counts">
              <span className="notebook-count to-review">
                <strong>{counts.toReview}</strong>
                {m.notebook.toReview}
              </span>
              <span className="notebook-count understood">
                <strong>{counts.understood}</strong>
                {m.notebook.understood}
              </span>
            </div>
            <div className="notebook-controls">
              <Segmented
                label={m.notebook.groupBy}
                value={by}
                onChange={setBy}
                options={[
                  { value: 'type', label: m.notebook.byType },
                  { value: 'test', label: m.notebook.byTest },
                ]}
              />
              <button
                type="button"
                role="switch"
                className="notebook-hide"
                aria-checked={hideUnderstood}
                onClick={() => setHideUnderstood(!hideUnderstood)}
              >
                <span className="notebook-switch" aria-hidden="true">
                  <span />
                </span>
                {m.notebook.hideUnderstood}
              </button>
            </div>
          </section>
          {groups.length > 0 ? (
            groups.map((group) => <Group key={group.key} group={group} by={by} />)
          ) : (
            <EmptyCard text={m.notebook.allUnderstood} />
          )}
        </>
      )}
    </div>
  );
}
