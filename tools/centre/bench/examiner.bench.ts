// Prints the median time the reference examiner takes per essay: each fixture, and a 400-word essay
// made from them, assessed 20 times after one warm-up run (which loads the dictionary).
import { readFileSync, readdirSync } from 'node:fs';
import { performance } from 'node:perf_hooks';
import { assessText } from '../src/examiner';

const dir = new URL('../fixtures/', import.meta.url);
const essays = readdirSync(dir)
  .filter((f) => f.endsWith('.txt'))
  .sort()
  .map((f) => [f, readFileSync(new URL(f, dir), 'utf8').trim()] as const);
const all = essays
  .map(([, t]) => t)
  .join('\n\n')
  .split(/\s+/);
const long = all.slice(0, 400).join(' ');
const RUNS = 20;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid]! : (sorted[mid - 1]! + sorted[mid]!) / 2;
}

const started = performance.now();
assessText(
  { exam: 'ielts_academic', task: 'task2', text: 'Warm up the speller.', feedback_language: 'en' },
  'x',
);
console.log(`first call (loads the dictionary): ${(performance.now() - started).toFixed(1)} ms`);
for (const [name, text] of [...essays, ['400 words', long] as const]) {
  const times: number[] = [];
  for (let i = 0; i < RUNS; i += 1) {
    const t0 = performance.now();
    assessText({ exam: 'ielts_academic', task: 'task2', text, feedback_language: 'ru' }, 'x');
    times.push(performance.now() - t0);
  }
  console.log(
    `${name}: ${text.split(/\s+/).length} words, median ${median(times).toFixed(1)} ms over ${RUNS} runs`,
  );
}
