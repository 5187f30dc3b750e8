// The score report of a full practice test (Listening and Reading with 40 answers each, both
// Writing tasks assessed with criteria and corrections), built to PDF bytes in each language; the
// faces are already read. Prints vitest's table, then per language the median build time and the
// size of the report (the last line of each language is the measured run, the one before it the
// warm-up). Run with:
//   npx vitest bench --run bench/scoreReport.bench.ts
import { bench, describe } from 'vitest';
import { renderReport } from '../results/report/build';
import { contentOf, environment, fullSummary } from '../results/report/reportFixtures';

const summary = fullSummary();

function median(values: readonly number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle]! : (sorted[middle - 1]! + sorted[middle]!) / 2;
}

describe('score report of a full practice test', () => {
  for (const lang of ['en', 'ru', 'uz'] as const) {
    const env = environment(lang);
    const times: number[] = [];
    let size = 0;
    bench(
      `build (${lang})`,
      async () => {
        const start = performance.now();
        const bytes = await renderReport(summary, contentOf, env);
        times.push(performance.now() - start);
        size = bytes.length;
      },
      {
        iterations: 20,
        teardown: () => {
          const ms = median(times).toFixed(1);
          console.log(
            `${lang}: median ${ms} ms over ${times.length}, ${(size / 1024).toFixed(1)} KiB`,
          );
          times.length = 0;
        },
      },
    );
  }
});
