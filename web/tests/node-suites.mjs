// Runs the browser build of the test suites (verdant_tests.js, linked for
// node with the host's files) under node in one process: every test but the
// left-out ones (left-out.txt, each with its reason) and the GL suites
// (gl-suites.txt), which need WebGL.
//
//   node web/tests/node-suites.mjs BUILD_DIR/verdant_tests.js [--list]
import { leftOut, glSuites, listTests, runTests, stale, matches } from './suites.mjs';

const binary = process.argv[2];
if (!binary) {
  console.error('usage: node-suites.mjs VERDANT_TESTS_JS [--list]');
  process.exit(2);
}
const names = listTests(binary);
const unmatched = stale([...leftOut, ...glSuites], names);
if (unmatched.length) {
  console.error('node-suites: these lines of web/tests/left-out.txt or gl-suites.txt match no test:');
  for (const { pattern } of unmatched) console.error('  ' + pattern);
  process.exit(1);
}
const kept = names.filter((n) => !matches(leftOut, n) && !matches(glSuites, n));
const out = names.length - kept.length;
console.log(`node-suites: ${kept.length} of ${names.length} tests under node; ${out} left out (left-out.txt, gl-suites.txt)`);
if (process.argv[3] === '--list') {
  for (const n of names) if (!kept.includes(n)) console.log('  not under node: ' + n);
  process.exit(0);
}
const filter = '-' + [...leftOut, ...glSuites].map(({ pattern }) => pattern).join(':');
const result = runTests(binary, [`--gtest_filter=${filter}`], 'inherit');
process.exit(result.status ?? 1);
