// Whether the centre answers: every call through a watched transport says so, and the screens
// that speak of work waiting for the centre (Writing with the examiner, the settings card) read
// it from here. An answer of any kind counts as the centre answering, a refusal included; a call
// that got no answer, or only a server failure, counts as the centre not answering.
import type { CentreAnswer, CentreCallOptions } from '../bridge/bridge';
import { createStore } from '../state/store';
import type { CentreTransport } from './client';

export interface CentreReach {
  /** When the centre last answered, in this run of the app; null before its first answer. */
  readonly answeredAt: number | null;
  /** Since when every call has gone unanswered; null while the centre answers. */
  readonly unreachableSince: number | null;
}

/** What a screen needs to know of the centre: connected or not, and answering or not. */
export type CentreLink =
  | { readonly state: 'not_connected' }
  | { readonly state: 'reachable' }
  | { readonly state: 'unreachable'; readonly since: number };

/** What one call tells about the centre. */
export type CallOutcome = 'answered' | 'unanswered' | 'unknown';

export const UNKNOWN_REACH: CentreReach = { answeredAt: null, unreachableSince: null };

/** Failure texts of a call that say nothing about the centre: this side refused the address. */
const REFUSED_HERE = new Set(['bad_url', 'insecure_url']);

/** A call that came back with a status, or failed with a text before any answer. */
export function callOutcome(call: { status: number } | { failure: unknown }): CallOutcome {
  if ('status' in call) {
    if (!Number.isFinite(call.status) || call.status <= 0) return 'unanswered';
    return call.status >= 500 ? 'unanswered' : 'answered';
  }
  const text =
    typeof call.failure === 'string'
      ? call.failure
      : call.failure instanceof Error
        ? call.failure.message
        : '';
  return REFUSED_HERE.has(text) ? 'unknown' : 'unanswered';
}

/**
 * The reach after one call at `now`. The first unanswered call after an answer starts the
 * outage; later ones keep its start; an answer ends it.
 */
export function nextReach(reach: CentreReach, outcome: CallOutcome, now: number): CentreReach {
  if (outcome === 'answered') return { answeredAt: now, unreachableSince: null };
  if (outcome === 'unanswered' && reach.unreachableSince === null) {
    return { answeredAt: reach.answeredAt, unreachableSince: now };
  }
  return reach;
}

/** The link a screen shows: without a session nothing else matters. */
export function centreLink(connected: boolean, unreachableSince: number | null): CentreLink {
  if (!connected) return { state: 'not_connected' };
  return unreachableSince === null
    ? { state: 'reachable' }
    : { state: 'unreachable', since: unreachableSince };
}

export const centreReachStore = createStore<CentreReach>(UNKNOWN_REACH);

/** Records one call's outcome in the application's reach. */
export function noteCall(outcome: CallOutcome, now = Date.now()): void {
  centreReachStore.set((reach) => nextReach(reach, outcome, now));
}

/** A new centre, or none: what was known of the old one no longer holds. */
export function forgetReach(): void {
  centreReachStore.set(UNKNOWN_REACH);
}

/** The same transport, with each call's outcome noted in the reach. */
export function watchedTransport(
  transport: CentreTransport,
  note: (outcome: CallOutcome) => void = (outcome) => noteCall(outcome),
): CentreTransport {
  return async (method: string, url: string, options: CentreCallOptions): Promise<CentreAnswer> => {
    let answer: CentreAnswer;
    try {
      answer = await transport(method, url, options);
    } catch (failure) {
      note(callOutcome({ failure }));
      throw failure;
    }
    note(callOutcome({ status: answer.status }));
    return answer;
  };
}
