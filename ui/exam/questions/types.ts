import type { QuestionGroup } from '../../../domain/package/types';

/** What every group control receives: its group and the stored answers and flags. */
export interface GroupProps {
  readonly group: QuestionGroup;
  readonly answers: Readonly<Record<string, string>>;
  readonly flags: readonly number[];
}
