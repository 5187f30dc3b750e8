// The one account of where an attempt's Writing stands, over every task state and every state of
// the link to the centre, and what each screen built on it says: the results hero and tiles, the
// home screen's latest result and the history row all take their words from `writingTexts`.
import { describe, expect, test } from 'vitest';
import type { CentreLink } from '../centre/reach';
import { en } from '../i18n/catalogues/en';
import { ru } from '../i18n/catalogues/ru';
import { uz } from '../i18n/catalogues/uz';
import { fmt, roomTime } from '../i18n/format';
import { practice, results, roomAttempt, roomRecord, score } from '../library/fixtures';
import { practiceSummary, roomSummary, writingStanding } from '../library/summary';
import type {
  AttemptSummary,
  WritingSummary,
  WritingTaskRecord,
  WritingTaskStatus,
} from '../library/types';
import type { ResultWritingTask } from '../../domain/protocol/attempt';
import {
  BAND_COMING,
  NO_BAND,
  sectionBandText,
  taskTexts,
  writingTexts,
  type StandingContext,
} from '../results/standing';
import { historyRow } from './historyRows';

const SINCE = new Date(2026, 2, 2, 14, 2).getTime();
const NOW = new Date(2026, 2, 2, 14, 9).getTime();
const time = (at: number) => roomTime(at, NOW, 'en');

const LINKS = {
  reachable: { state: 'reachable' },
  unreachable: { state: 'unreachable', since: SINCE },
  not_connected: { state: 'not_connected' },
} as const satisfies Record<string, CentreLink>;
type LinkName = keyof typeof LINKS;
const LINK_NAMES = Object.keys(LINKS) as LinkName[];

type Status = WritingTaskStatus | 'failed:not_connected';

function task(status: Status, band: number | null = null): WritingTaskRecord {
  if (status === 'failed:not_connected') {
    return { words: 200, prompt: 'p', text: 't', status: 'failed', band, error: 'not_connected' };
  }
  return { words: 200, prompt: 'p', text: 't', status, band };
}

const BANDS: Partial<Record<Status, number>> = { done: 6, empty: 0, too_short: 1 };

function handedIn(first: Status, second: Status): AttemptSummary {
  return practiceSummary(
    practice({
      status: 'submitted',
      scores: { listening: score(30, 7), reading: score(27, 6.5) },
      writing: {
        task1: task(first, BANDS[first] ?? null),
        task2: task(second, BANDS[second] ?? null),
      },
    }),
  );
}

function room(
  writing: { pending: boolean; band: number | null } & Partial<
    Record<'task1' | 'task2', ResultWritingTask>
  >,
  status = 'completed',
): AttemptSummary {
  return roomSummary(
    roomRecord({
      attempt: roomAttempt({
        status,
        results: results({
          overall: { band: writing.band === null ? null : 6.5 },
          writing: {
            task1: { status: 'done', band: 6, result: null, error_code: null },
            task2: { status: 'done', band: 6, result: null, error_code: null },
            ...writing,
          },
        }),
      }),
    }),
  );
}

const roomTask = (status: string, error_code: string | null = null): ResultWritingTask => ({
  status,
  band: status === 'done' ? 6 : null,
  result: null,
  error_code,
});

// Where the Writing stands with the centre reachable, unreachable since 14:02, and not connected.
const CASES: [string, AttemptSummary, [string, string, string]][] = [
  [
    'both tasks waiting to be sent',
    handedIn('pending', 'pending'),
    ['assessing', 'unreachable', 'disconnected'],
  ],
  [
    'one assessed, one with the examiner',
    handedIn('done', 'assessing'),
    ['assessing', 'unreachable', 'disconnected'],
  ],
  [
    'one with the examiner, one failed: the one still coming speaks',
    handedIn('assessing', 'failed'),
    ['assessing', 'unreachable', 'disconnected'],
  ],
  ['both assessed', handedIn('done', 'done'), ['assessed', 'assessed', 'assessed']],
  [
    'one too short, one assessed',
    handedIn('too_short', 'done'),
    ['assessed', 'assessed', 'assessed'],
  ],
  ['both empty', handedIn('empty', 'empty'), ['assessed', 'assessed', 'assessed']],
  [
    'both handed in without a centre',
    handedIn('not_assessed', 'not_assessed'),
    ['not_assessed', 'not_assessed', 'not_assessed'],
  ],
  [
    'one too short, one handed in without a centre',
    handedIn('too_short', 'not_assessed'),
    ['not_assessed', 'not_assessed', 'not_assessed'],
  ],
  ['one assessment failed', handedIn('done', 'failed'), ['failed', 'failed', 'failed']],
  [
    'a failure outranks Writing never sent',
    handedIn('failed', 'not_assessed'),
    ['failed', 'failed', 'failed'],
  ],
  [
    'stopped at a disconnect by an earlier version',
    handedIn('done', 'failed:not_connected'),
    ['failed', 'failed', 'disconnected'],
  ],
  [
    'a room whose results say Writing is pending',
    room({ band: null, pending: true, task2: roomTask('assessing') }),
    ['assessing', 'unreachable', 'disconnected'],
  ],
  [
    'a room handed in whose Writing the centre has not finished',
    room({ band: null, pending: false }, 'submitted'),
    ['assessing', 'unreachable', 'disconnected'],
  ],
  ['a released room', room({ band: 6, pending: false }), ['assessed', 'assessed', 'assessed']],
  [
    'a room task the centre did not send',
    room({ band: null, pending: false, task2: roomTask('not_sent') }),
    ['failed', 'failed', 'failed'],
  ],
  [
    'a room task whose assessment failed',
    room({ band: null, pending: false, task2: roomTask('failed', 'server_error') }),
    ['failed', 'failed', 'failed'],
  ],
  [
    'a room whose results are not released: nothing to say yet',
    roomSummary(roomRecord({ attempt: roomAttempt({ status: 'submitted' }) })),
    ['none', 'none', 'none'],
  ],
  [
    'Reading practised alone',
    practiceSummary(
      practice({ status: 'submitted', sections: ['reading'], scores: { reading: score(20, 5) } }),
    ),
    ['none', 'none', 'none'],
  ],
];

const r = en.results;

/** What each standing says, in English, for an attempt of the given kind over the given link. */
function expectedTexts(standing: string, kind: AttemptSummary['kind'], link: LinkName) {
  const since = { time: '14:02' };
  switch (standing) {
    case 'assessing':
      return { line: r.writingPending, chip: r.writingPending, dial: r.writingShort };
    case 'unreachable':
      return {
        line: fmt(r.writingUnreachable, since),
        chip: fmt(r.writingUnreachableShort, since),
        dial: r.writingWaitingShort,
      };
    case 'disconnected':
      return {
        line: kind === 'room' ? r.writingDisconnectedRoom : r.writingDisconnected,
        chip: r.writingDisconnectedShort,
        dial: r.writingDisconnectedShort,
      };
    case 'not_assessed':
      return {
        line: link === 'not_connected' ? r.writingNotAssessed : r.writingNotAssessedConnected,
        chip: r.writingNotAssessedShort,
        dial: r.writingNotAssessedShort,
      };
    case 'failed':
      return {
        line: kind === 'room' ? r.writingFailedRoom : r.writingFailed,
        chip: r.writingFailedShort,
        dial: r.writingNotAssessedShort,
      };
    default:
      return { line: '', chip: r.taskStatus.done, dial: r.writingShort };
  }
}

const context = (link: LinkName): StandingContext => ({ m: en, link: LINKS[link], time });

describe.each(CASES)('%s', (_name, summary, standings) => {
  test.each(LINK_NAMES.map((link, i) => [link, standings[i]!] as const))(
    'centre %s: %s',
    (link, standing) => {
      expect(writingStanding(summary, LINKS[link])).toBe(standing);
      const texts = writingTexts(summary, context(link));
      expect(texts.standing).toBe(standing);

      // Dots, spinners and "…" only while the examiner really has the work.
      expect(texts.busy).toBe(standing === 'assessing');
      expect(texts.mark === 'spinner').toBe(standing === 'assessing');
      expect(texts.missingBand).toBe(standing === 'assessing' ? BAND_COMING : NO_BAND);

      if (standing !== 'none') {
        const expected = expectedTexts(standing, summary.kind, link);
        expect({ line: texts.line, chip: texts.chip[0], dial: texts.dialCaption }).toEqual(
          expected,
        );
      }

      // The Writing tile, the home card's list and the history chip show the same band text.
      const writing = summary.sections.find((s) => s.section === 'writing');
      const row = historyRow(summary, { m: en, fmt, date: () => '', link: LINKS[link], time });
      if (writing) {
        const shown = sectionBandText(writing, texts);
        if (writing.band === null && standing !== 'none') expect(shown).toBe(texts.missingBand);
        if (summary.state !== 'waiting') {
          expect(row.chips.find((c) => c.section === 'writing')?.text).toBe(shown);
        }
      }
      // The history's state chip for a handed-in attempt is the standing's own short text.
      if (summary.state === 'done' || summary.state === 'partial') {
        expect(row.stateText).toBe(texts.chip[0]);
      }
      // No text anywhere claims the examiner has work that is not with one.
      const said = [texts.line, texts.chip[0], texts.dialCaption, texts.noOverall, row.stateText];
      if (standing !== 'assessing') expect(said).not.toContain(r.writingPending);
    },
  );
});

describe('each task on the Writing tab and in the score report', () => {
  const entry = (status: string, error: string | null = null): WritingSummary => ({
    number: 2,
    status,
    band: BANDS[status as Status] ?? null,
    result: null,
    text: 't',
    prompt: '',
    words: 200,
    error,
  });
  const tu = r.taskUnreachable;
  test.each<[string, WritingSummary, AttemptSummary['kind'], LinkName, object]>([
    [
      'waiting to be sent, the centre answering',
      entry('pending'),
      'practice',
      'reachable',
      { standing: 'assessing', busy: true, status: r.taskStatus.pending, hint: r.assessingHint },
    ],
    [
      'waiting to be sent, the centre silent',
      entry('pending'),
      'practice',
      'unreachable',
      {
        standing: 'unreachable',
        busy: false,
        icon: 'offline',
        status: 'Not sent yet: your centre hasn’t answered since 14:02',
        hint: r.unreachableHint,
        band: NO_BAND,
      },
    ],
    [
      'with the examiner, the centre silent',
      entry('assessing'),
      'practice',
      'unreachable',
      { standing: 'unreachable', busy: false, status: fmt(tu.assessing, { time: '14:02' }) },
    ],
    [
      'a room task, the centre silent',
      entry('assessing'),
      'room',
      'unreachable',
      { standing: 'unreachable', status: fmt(tu.room, { time: '14:02' }) },
    ],
    [
      'with the examiner, not connected: the way to Settings',
      entry('assessing'),
      'practice',
      'not_connected',
      {
        standing: 'disconnected',
        busy: false,
        status: r.taskDisconnected,
        hint: r.disconnectedHint,
        needsConnection: true,
      },
    ],
    [
      'a room task, not connected',
      entry('pending'),
      'room',
      'not_connected',
      { standing: 'disconnected', status: r.taskDisconnectedRoom, needsConnection: true },
    ],
    [
      'stopped at a disconnect, connected again: no "not connected yet"',
      entry('failed', 'not_connected'),
      'practice',
      'reachable',
      {
        standing: 'failed',
        status: r.taskStatus.failed,
        reason: r.stoppedByDisconnect,
        needsConnection: false,
      },
    ],
    [
      'stopped at a disconnect, still not connected',
      entry('failed', 'not_connected'),
      'practice',
      'not_connected',
      { standing: 'disconnected', status: r.taskDisconnected, reason: '' },
    ],
    [
      'a refusal gives its message',
      entry('failed', 'assessment_limit_reached'),
      'practice',
      'reachable',
      { standing: 'failed', reason: en.errors.assessment_limit_reached, band: NO_BAND },
    ],
    [
      'handed in without a centre',
      entry('not_assessed'),
      'practice',
      'reachable',
      { standing: 'not_assessed', busy: false, status: r.taskStatus.not_assessed, hint: '' },
    ],
    [
      'too short keeps its band',
      entry('too_short'),
      'practice',
      'unreachable',
      { standing: 'settled', status: r.taskStatus.too_short, band: '1.0' },
    ],
  ])('%s', (_name, task, kind, link, expected) => {
    expect(taskTexts(task, kind, context(link))).toMatchObject(expected);
  });
});

test('every catalogue writes the time into each "since" text', () => {
  for (const m of [en, ru, uz]) {
    const texts = [
      m.results.writingUnreachable,
      m.results.writingUnreachableShort,
      ...Object.values(m.results.taskUnreachable),
      m.centre.notAnswering,
      m.centre.lastAnswered,
    ];
    for (const text of texts) expect(fmt(text, { time: '14:02' })).toContain('14:02');
  }
});

test('an outage since another day names the day too', () => {
  const yesterday = new Date(2026, 2, 1, 18, 40).getTime();
  const texts = writingTexts(handedIn('assessing', 'done'), {
    m: en,
    link: { state: 'unreachable', since: yesterday },
    time,
  });
  expect(texts.line).toContain('since 1 Mar, 18:40');
});
