// The history screen's rules as pure functions of the summaries: which rows the filter keeps,
// which tests the chart draws, and what each row shows and opens.
import type { CentreLink } from '../centre/reach';
import { sectionBandText, writingTexts, type WritingTexts } from '../results/standing';
import type { Catalogue } from '../i18n/catalogues/en';
import type { Formatters } from '../i18n/format';
import { presentedBand, type BandScope } from '../library/bandScope';
import type { AttemptSummary, SectionSummary } from '../library/types';
import type { SectionKey } from '../../domain/package/types';
import { bandText } from '../../domain/scoring/bands';
import type { Route } from '../state/route';
import { scopeLabel } from '../results/scopeTexts';

export const HISTORY_FILTERS = ['all', 'practice', 'room'] as const;
export type HistoryFilter = (typeof HISTORY_FILTERS)[number];

export type StateTone = 'success' | 'accent' | 'warning';

export interface SectionChip {
  readonly section: SectionKey;
  readonly text: string;
  readonly name: string;
}

export interface HistoryRow {
  /** Unique across both kinds: a practice id and a room attempt id never share a key. */
  readonly key: string;
  readonly id: string;
  readonly badge: string;
  /** No overall band yet: the badge is drawn in a quieter style. */
  readonly badgeQuiet: boolean;
  /** What the badge's band is: `overall`, or the one section of a section practised alone. */
  readonly badgeScope: BandScope;
  /** "Overall band" or "Reading band": the badge's tooltip. */
  readonly badgeLabel: string;
  readonly title: string;
  /** "Room KL-4827" or "Practice · Exam conditions"; the date follows it after " · ". */
  readonly kindLine: string;
  /** The date with the time of day. */
  readonly when: string;
  readonly chips: readonly SectionChip[];
  readonly stateText: string;
  readonly stateTone: StateTone;
  readonly target: Route;
  /** Only practice results belong to this computer alone; room attempts are the centre's. */
  readonly deletable: boolean;
}

export interface RowTexts {
  readonly m: Catalogue;
  readonly fmt: Formatters['fmt'];
  readonly date: Formatters['date'];
  /** What this computer knows of its centre: how Writing waiting for it stands. */
  readonly link: CentreLink;
  /** "Since when" as the screens write a time. */
  readonly time: (ms: number) => string;
}

/** The summaries the list shows under a filter, in the order given (newest first). */
export function filteredSummaries(
  summaries: readonly AttemptSummary[],
  filter: HistoryFilter,
): AttemptSummary[] {
  return filter === 'all' ? [...summaries] : summaries.filter((s) => s.kind === filter);
}

/** The tests the chart draws: finished ones of either kind, whatever the filter shows. */
export function chartSummaries(summaries: readonly AttemptSummary[]): AttemptSummary[] {
  return summaries.filter((s) => s.state === 'done' || s.state === 'partial');
}

/** The row's band; a dash while there is none (dots would read as work being marked). */
function badgeOf(summary: AttemptSummary): string {
  return summary.overall !== null ? bandText(summary.overall) : '—';
}

function kindLine(summary: AttemptSummary, { m, fmt }: RowTexts): string {
  if (summary.kind === 'room') return fmt(m.results.room, { code: summary.code ?? '' });
  if (summary.conditions === undefined) return m.history.practice;
  const conditions = summary.conditions === 'relaxed' ? m.practice.relaxed : m.practice.exam;
  return fmt(m.results.practice, { conditions });
}

function stateOf(
  summary: AttemptSummary,
  m: Catalogue,
  writing: WritingTexts,
): readonly [string, StateTone] {
  switch (summary.state) {
    case 'in_progress':
      return [m.history.inProgress, 'accent'];
    case 'waiting':
      return [m.history.awaiting, 'warning'];
    default:
      // Handed in: how its Writing stands (with the examiner, not assessed, or done).
      return writing.chip;
  }
}

/**
 * A section chip's band. Before there are results (still being sat, or a room's results not
 * released) a dot; after, "…" only for Writing the examiner has, and a dash for a band nobody is
 * working on (the state chip says why).
 */
function chipText(summary: AttemptSummary, section: SectionSummary, writing: WritingTexts): string {
  if (section.band === null && (summary.state === 'in_progress' || summary.state === 'waiting')) {
    return '·';
  }
  return sectionBandText(section, writing);
}

/** An unfinished attempt reopens where it is sat; every other one opens its results. */
export function rowTarget(summary: AttemptSummary): Route {
  return summary.state === 'in_progress'
    ? { screen: 'sitting', kind: summary.kind, id: summary.id }
    : { screen: 'results', kind: summary.kind, id: summary.id };
}

export function historyRow(summary: AttemptSummary, texts: RowTexts): HistoryRow {
  const { scope } = presentedBand(summary);
  const { m, date, link, time } = texts;
  const writing = writingTexts(summary, { m, link, time });
  const [stateText, stateTone] = stateOf(summary, m, writing);
  return {
    key: `${summary.kind}:${summary.id}`,
    id: summary.id,
    badge: badgeOf(summary),
    badgeQuiet: summary.overall === null,
    badgeScope: scope,
    badgeLabel: scopeLabel(scope, m),
    title: summary.title,
    kindLine: kindLine(summary, texts),
    when: date(summary.date, true),
    chips: summary.sections.map((s) => ({
      section: s.section,
      text: chipText(summary, s, writing),
      name: m.sections[s.section].name,
    })),
    stateText,
    stateTone,
    target: rowTarget(summary),
    deletable: summary.kind === 'practice',
  };
}
