// The screens' way to the one Writing standing: the centre session and what its calls have told
// of the centre, as a link, with "since when" written as the screens write a time.
import { useMemo } from 'react';
import { centreLink, centreReachStore, type CentreLink } from '../centre/reach';
import { centreSessionStore } from '../centre/session';
import { roomTime } from '../i18n/format';
import { useMessages } from '../i18n/useMessages';
import type { AttemptSummary } from '../library/types';
import { useStoreSelect } from '../state/useStore';
import { writingTexts, type StandingContext, type WritingTexts } from './standing';

export function useCentreLink(): CentreLink {
  const connected = useStoreSelect(centreSessionStore, (session) => session !== null);
  const since = useStoreSelect(centreReachStore, (reach) => reach.unreachableSince);
  return useMemo(() => centreLink(connected, since), [connected, since]);
}

export function useStandingContext(): StandingContext {
  const { m, lang } = useMessages();
  const link = useCentreLink();
  return useMemo(
    () => ({ m, link, time: (at: number) => roomTime(at, Date.now(), lang) }),
    [m, link, lang],
  );
}

export function useWritingTexts(summary: AttemptSummary): WritingTexts {
  return writingTexts(summary, useStandingContext());
}
