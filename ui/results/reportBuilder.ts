// Stands in for the score report's builder until the report module arrives: every request fails,
// so the results screen shows its "could not be made" toast instead of saving an empty file.
import type { AttemptSummary } from '../library/types';
import type { ContentAccessor } from './scoreReport';

export function buildScoreReport(
  _summary: AttemptSummary,
  _content: ContentAccessor,
): Promise<Uint8Array> {
  return Promise.reject(new Error('report_unavailable'));
}
