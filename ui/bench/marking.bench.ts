// Marks a 40-question section and converts it to a band, over and over, and prints the median
// time per call. Run with: npx vitest bench --run bench/marking.bench.ts
import { afterAll, bench } from 'vitest';
import type { AnswerKeyEntry } from '../../domain/package/types';
import { sectionBand } from '../../domain/scoring/bands';
import { markSection } from '../../domain/scoring/marking';

// A section shaped like a real one: completion with optional words and word limits, single
// letters, one two-letter question and verdicts, answered with a mix of right and wrong forms.
function section(): { key: AnswerKeyEntry[]; answers: Record<string, string> } {
  const key: AnswerKeyEntry[] = [];
  const answers: Record<string, string> = {};
  for (let number = 40; number >= 1; number -= 1) {
    if (number <= 14) {
      key.push({
        number,
        kind: 'completion',
        accepted: ['(the) town hall', 'town-hall', '14', 'fourteen'],
        wordLimit: 2,
        groupNumbers: [],
      });
      answers[number] = number % 3 === 0 ? '  The   Town Hall. ' : 'town  hall!';
    } else if (number <= 24) {
      key.push({ number, kind: 'letter', accepted: ['C'], groupNumbers: [] });
      answers[number] = number % 2 === 0 ? ' c' : 'B';
    } else if (number <= 26) {
      key.push({ number, kind: 'letters', accepted: ['B', 'D'], groupNumbers: [25, 26] });
      answers[number] = number === 25 ? 'D' : 'B';
    } else {
      key.push({ number, kind: 'verdict', accepted: ['NOT GIVEN'], groupNumbers: [] });
      answers[number] = number % 2 === 0 ? 'not  given' : 'ng';
    }
  }
  return { key, answers };
}

const { key, answers } = section();
const BATCH = 100;
const perCallMs: number[] = [];
let checksum = 0;

bench(`mark 40 questions and convert to a band (${BATCH} calls)`, () => {
  const started = performance.now();
  for (let index = 0; index < BATCH; index += 1) {
    const result = markSection(key, answers);
    checksum += sectionBand('reading', 'academic', result.raw, result.total);
  }
  perCallMs.push((performance.now() - started) / BATCH);
});

afterAll(() => {
  const sorted = [...perCallMs].sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)] ?? Number.NaN;
  console.log(
    `markSection + sectionBand, 40 questions: median ${(median * 1000).toFixed(2)} µs per call ` +
      `over ${sorted.length * BATCH} calls (checksum ${checksum})`,
  );
});
