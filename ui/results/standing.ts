// What every place that shows a finished attempt says about its Writing: the dial's caption, the
// heading in place of a missing overall band, the line on tiles, chips and the home screen, the
// history's state chip, what stands in for a missing band, and each task's status. Only Writing
// that is really with the examiner is "being assessed" and gets the waiting dots; Writing waiting
// for a centre that does not answer says since when; Writing that goes nowhere until this computer
// is connected, that never reached an examiner, or whose assessment ended without a band, says
// so and what to do.
import { NOT_CONNECTED } from '../centre/client';
import { errorMessage } from '../centre/errors';
import type { CentreLink } from '../centre/reach';
import type { Catalogue } from '../i18n/catalogues/en';
import { fmt } from '../i18n/format';
import {
  taskStanding,
  writingStanding,
  type TaskStanding,
  type WritingStanding,
} from '../library/summary';
import type { AttemptSummary, SectionSummary, WritingSummary } from '../library/types';
import { bandText } from '../../domain/scoring/bands';

export type StandingTone = 'success' | 'accent' | 'warning';

/** The mark beside a line: a spinner only while the examiner has the work. */
export type StandingMark = 'spinner' | 'offline' | 'alert' | null;

/** Stands in for a band that is on its way from the examiner. */
export const BAND_COMING = '\u2026';
/** Stands in for a band that nobody is working on. */
export const NO_BAND = '\u2014';

export interface StandingContext {
  readonly m: Catalogue;
  /** What this computer knows of its centre now. */
  readonly link: CentreLink;
  /** A time as "since when" is written: the hour and minute today, with the date otherwise. */
  readonly time: (ms: number) => string;
}

export interface WritingTexts {
  readonly standing: WritingStanding;
  /** The examiner has the work: the waiting dots, the spinner and "…" go with it, and only then. */
  readonly busy: boolean;
  readonly mark: StandingMark;
  /** The dial's caption while there is no overall band. */
  readonly dialCaption: string;
  /** The heading in place of the band's descriptor while there is no overall band. */
  readonly noOverall: string;
  /** The sentence for tiles, chips and the home screen; empty when there is nothing to say. */
  readonly line: string;
  /** The short form of the line: the history's state chip and the score report's Writing row. */
  readonly chip: readonly [string, StandingTone];
  /** What stands in for the Writing band while it is missing. */
  readonly missingBand: string;
}

function sinceOf(link: CentreLink, time: StandingContext['time']): string {
  return link.state === 'unreachable' ? time(link.since) : '';
}

export function writingTexts(summary: AttemptSummary, context: StandingContext): WritingTexts {
  const { m, link, time } = context;
  const standing = writingStanding(summary, link);
  const r = m.results;
  const room = summary.kind === 'room';
  const quiet = { busy: false, missingBand: NO_BAND } as const;
  switch (standing) {
    case 'assessing':
      return {
        standing,
        busy: true,
        mark: 'spinner',
        dialCaption: r.writingShort,
        noOverall: r.pendingOverall,
        line: r.writingPending,
        chip: [r.writingPending, 'warning'],
        missingBand: BAND_COMING,
      };
    case 'unreachable': {
      const since = { time: sinceOf(link, time) };
      return {
        standing,
        ...quiet,
        mark: 'offline',
        dialCaption: r.writingWaitingShort,
        noOverall: r.noOverallUnreachable,
        line: fmt(r.writingUnreachable, since),
        chip: [fmt(r.writingUnreachableShort, since), 'warning'],
      };
    }
    case 'disconnected':
      return {
        standing,
        ...quiet,
        mark: 'offline',
        dialCaption: r.writingDisconnectedShort,
        noOverall: r.noOverallDisconnected,
        line: room ? r.writingDisconnectedRoom : r.writingDisconnected,
        chip: [r.writingDisconnectedShort, 'warning'],
      };
    case 'not_assessed':
      return {
        standing,
        ...quiet,
        mark: 'alert',
        dialCaption: r.writingNotAssessedShort,
        noOverall: r.noOverallNotAssessed,
        line: link.state === 'not_connected' ? r.writingNotAssessed : r.writingNotAssessedConnected,
        chip: [r.writingNotAssessedShort, 'warning'],
      };
    case 'failed':
      return {
        standing,
        ...quiet,
        mark: 'alert',
        dialCaption: r.writingNotAssessedShort,
        noOverall: r.noOverallFailed,
        line: room ? r.writingFailedRoom : r.writingFailed,
        chip: [r.writingFailedShort, 'warning'],
      };
    default:
      return {
        standing,
        ...quiet,
        mark: null,
        dialCaption: r.writingShort,
        noOverall: r.pendingOverall,
        line: '',
        chip: [r.taskStatus.done, 'success'],
      };
  }
}

/** A section's band as lists and tiles write it: "…" only for Writing the examiner still has. */
export function sectionBandText(entry: SectionSummary, writing: WritingTexts): string {
  if (entry.band !== null) return bandText(entry.band);
  return entry.section === 'writing' ? writing.missingBand : NO_BAND;
}

export type TaskIcon = 'sparkle' | 'offline' | 'alertCircle' | 'pen';

export interface TaskTexts {
  readonly standing: TaskStanding;
  /** The examiner has the task: the waiting dots go with it, and only then. */
  readonly busy: boolean;
  readonly icon: TaskIcon;
  /** The status line. */
  readonly status: string;
  /** What happens next, under the status; empty when nothing needs saying. */
  readonly hint: string;
  /** Why it ended without a band (the failure code's message); empty when there is none. */
  readonly reason: string;
  /** The way to the settings screen goes with it: connecting is what the task waits for. */
  readonly needsConnection: boolean;
  /** The task's band, "…" while the examiner has it, otherwise "—". */
  readonly band: string;
}

function failureReason(m: Catalogue, code: string | null): string {
  if (!code) return '';
  // Stopped by a disconnect (as earlier versions left it): "not connected" is no longer true.
  return code === NOT_CONNECTED ? m.results.stoppedByDisconnect : errorMessage(m, code);
}

function statusText(m: Catalogue, status: string): string {
  const texts: Record<string, string> = m.results.taskStatus;
  return Object.hasOwn(texts, status) ? (texts[status] as string) : status;
}

/** One task's card on the Writing tab and its status line in the score report. */
export function taskTexts(
  task: Pick<WritingSummary, 'status' | 'error' | 'band'>,
  kind: AttemptSummary['kind'],
  context: StandingContext,
): TaskTexts {
  const { m, link, time } = context;
  const r = m.results;
  const standing = taskStanding(task, link);
  const band = task.band !== null ? bandText(task.band) : NO_BAND;
  const base = {
    standing,
    busy: false,
    hint: '',
    reason: '',
    needsConnection: false,
    band,
  };
  switch (standing) {
    case 'assessing':
      return {
        ...base,
        busy: true,
        icon: 'sparkle',
        status: statusText(m, task.status),
        hint: r.assessingHint,
        band: task.band !== null ? band : BAND_COMING,
      };
    case 'unreachable': {
      const which =
        kind === 'room' ? 'room' : task.status === 'assessing' ? 'assessing' : 'pending';
      return {
        ...base,
        icon: 'offline',
        status: fmt(r.taskUnreachable[which], { time: sinceOf(link, time) }),
        hint: r.unreachableHint,
      };
    }
    case 'disconnected':
      return {
        ...base,
        icon: 'offline',
        status: kind === 'room' ? r.taskDisconnectedRoom : r.taskDisconnected,
        hint: r.disconnectedHint,
        needsConnection: true,
      };
    case 'failed':
      return {
        ...base,
        icon: 'alertCircle',
        status: statusText(m, task.status),
        reason: failureReason(m, task.error),
      };
    default:
      return { ...base, icon: 'pen', status: statusText(m, task.status) };
  }
}
