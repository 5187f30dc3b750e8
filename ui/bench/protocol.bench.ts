// Checks centre answers as the client does before using them, and prints the median time per
// check: a full-size attempt with every result released, a section package with its content,
// and a hostile hand-in answer listing 100,000 sections (parsed from its JSON text, as it
// arrives). Run with: npx vitest bench --run bench/protocol.bench.ts
import { afterAll, bench } from 'vitest';
import { checkAttempt, checkPackage, checkSectionSubmit } from '../../domain/protocol/answers';
import {
  FIXTURE_NOW,
  floodedHandIn,
  fullAttempt,
  goodPackage,
} from '../../domain/protocol/fixtures';

const clock = { now: FIXTURE_NOW };
const attempt = fullAttempt();
const packageAnswer = goodPackage();
const hostileText = JSON.stringify(floodedHandIn(100_000));
const hostileValue: unknown = JSON.parse(hostileText);
const timings: Record<string, number[]> = {
  attempt: [],
  package: [],
  'hostile, parse and check': [],
  'hostile, check alone': [],
};
let accepted = 0;

function timed(name: string, run: () => boolean): void {
  const started = performance.now();
  if (run()) accepted += 1;
  timings[name]!.push(performance.now() - started);
}

bench('check a full-size attempt with results', () =>
  timed('attempt', () => checkAttempt(attempt, clock).ok),
);

bench('check a package answer with Listening content', () =>
  timed('package', () => checkPackage(packageAnswer, clock).ok),
);

bench('parse and check a hand-in answer of 100,000 sections', () =>
  timed('hostile, parse and check', () => checkSectionSubmit(JSON.parse(hostileText), clock).ok),
);

bench('check a parsed hand-in answer of 100,000 sections', () =>
  timed('hostile, check alone', () => checkSectionSubmit(hostileValue, clock).ok),
);

afterAll(() => {
  const median = (values: number[]) =>
    [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)] ?? Number.NaN;
  for (const [name, values] of Object.entries(timings)) {
    console.log(
      `protocol check, ${name}: median ${median(values).toFixed(3)} ms over ${values.length} runs`,
    );
  }
  console.log(`(${accepted} accepted; the hostile answer is always refused)`);
});
