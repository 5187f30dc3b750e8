// The answer key that marking consumes, and the normal form of verdict answers.
import type { AnswerKeyEntry, SectionContent, SectionKey } from './types';
import { byNumber, groupsOf, questionBlocks, questionsOf } from './views';
const VERDICT_SHORT_FORMS: Record<string, string> = {
  T: 'TRUE',
  F: 'FALSE',
  NG: 'NOT GIVEN',
  Y: 'YES',
  N: 'NO',
  NOTGIVEN: 'NOT GIVEN',
};

/** Upper case, single spaces, and the short forms T, F, NG, Y, N, NOTGIVEN spelt out. */
export function verdictNormalForm(text: string): string {
  const spaced = text
    .toUpperCase()
    .split(/\s+/u)
    .filter((piece) => piece !== '')
    .join(' ');
  return VERDICT_SHORT_FORMS[spaced.replace(/ /g, '')] ?? spaced;
}

function answerAlternatives(answer: unknown): string[] {
  const list: unknown[] = Array.isArray(answer)
    ? answer
    : answer === undefined || answer === null
      ? []
      : [answer];
  return list
    .filter((item) => item !== undefined && item !== null)
    .map((item) => String(item).trim())
    .filter((item) => item !== '');
}

/** The per-question answer key that marking consumes, in ascending number order. */
export function answerKey(
  section: SectionKey,
  content: SectionContent | null | undefined,
): AnswerKeyEntry[] {
  const entries: AnswerKeyEntry[] = [];
  for (const block of questionBlocks(section, content)) {
    for (const group of groupsOf(block)) {
      for (const question of questionsOf(group)) {
        const accepted = answerAlternatives(question.answer);
        if (group.type === 'multi_choice') {
          const numbers = question.numbers ?? [];
          for (const number of numbers) {
            entries.push({
              number,
              kind: 'letters',
              accepted: [...accepted],
              groupNumbers: [...numbers],
            });
          }
          continue;
        }
        if (question.number === undefined || question.number === null) continue;
        if (group.type === 'single_choice' || group.type === 'matching') {
          entries.push({ number: question.number, kind: 'letter', accepted, groupNumbers: [] });
        } else if (group.type === 'tfng' || group.type === 'ynng') {
          entries.push({
            number: question.number,
            kind: 'verdict',
            accepted: accepted.map(verdictNormalForm),
            groupNumbers: [],
          });
        } else {
          entries.push({
            number: question.number,
            kind: 'completion',
            accepted,
            ...(group.word_limit !== undefined ? { wordLimit: group.word_limit } : {}),
            groupNumbers: [],
          });
        }
      }
    }
  }
  return entries.sort(byNumber);
}
