// Adds up the results of every test runner of tools/test-all.sh into one closing line.
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';

const dir = process.argv[2];
let passed = 0;
let failed = 0;
let skipped = 0;
for (const name of readdirSync(dir)) {
  const text = readFileSync(join(dir, name), 'utf8');
  if (name.endsWith('.json')) {
    const report = JSON.parse(text);
    passed += report.numPassedTests ?? 0;
    failed += report.numFailedTests ?? 0;
    skipped += (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0);
  } else if (name.endsWith('.xml')) {
    const suite = /<testsuite[^>]*\btests="(\d+)"[^>]*\bfailures="(\d+)"[^>]*>/.exec(text);
    const skips = /<testsuite[^>]*\bskipped="(\d+)"/.exec(text);
    const errors = /<testsuite[^>]*\berrors="(\d+)"/.exec(text);
    if (suite) {
      const total = Number(suite[1]);
      const bad = Number(suite[2]) + Number(errors?.[1] ?? 0);
      const skip = Number(skips?.[1] ?? 0);
      passed += total - bad - skip;
      failed += bad;
      skipped += skip;
    }
  }
}
console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
