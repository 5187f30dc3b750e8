// Adds up the results of every test runner of tools/test-all.sh into one closing line, after the
// names of the tests that failed (with the first line of each failure), so that the end of a long
// log says what went wrong.
import { readFileSync, readdirSync } from 'node:fs';
import { join, relative } from 'node:path';

const dir = process.argv[2];
let passed = 0;
let failed = 0;
let skipped = 0;
const failures = [];
const firstLine = (text) =>
  String(text ?? '')
    .split('\n')
    .find((l) => l.trim() !== '') ?? '';

for (const name of readdirSync(dir)) {
  const text = readFileSync(join(dir, name), 'utf8');
  if (name.endsWith('.json')) {
    const report = JSON.parse(text);
    passed += report.numPassedTests ?? 0;
    failed += report.numFailedTests ?? 0;
    skipped += (report.numPendingTests ?? 0) + (report.numTodoTests ?? 0);
    for (const file of report.testResults ?? []) {
      const where = relative(process.cwd(), file.name ?? '');
      const bad = (file.assertionResults ?? []).filter((t) => t.status === 'failed');
      for (const t of bad) {
        failures.push(`${where} > ${t.fullName ?? t.title}: ${firstLine(t.failureMessages?.[0])}`);
      }
      if (bad.length === 0 && file.status === 'failed') {
        failures.push(`${where}: ${firstLine(file.message)}`);
      }
    }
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
    for (const m of text.matchAll(/<testcase\b[^>]*\bname="([^"]*)"[^>]*>\s*<(failure|error)\b/g)) {
      failures.push(`host: ${m[1]}`);
    }
  }
}
if (failures.length > 0) {
  console.log('failed tests:');
  for (const f of failures) console.log(`  ${f}`);
}
console.log(`${passed} passed, ${failed} failed${skipped ? `, ${skipped} skipped` : ''}`);
