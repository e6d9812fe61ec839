// Runs the browser build of the test suites (verdant_tests.js, linked for
// node with the host's files) under node in one process: every test but the
// left-out ones (left-out.txt, each with its reason) and the GL suites
// (gl-suites.txt), which need WebGL.
//
//   node web/tests/node-suites.mjs BUILD_DIR/verdant_tests.js [--list]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, openSync, closeSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { leftOut, glSuites, listedNames, stale, matches } from './suites.mjs';

const binary = process.argv[2];
if (!binary) {
  console.error('usage: node-suites.mjs VERDANT_TESTS_JS [--list]');
  process.exit(2);
}
const env = {
  ...process.env,
  SDL_AUDIODRIVER: 'dummy',
  VERDANT_WEB_TEST_ASSETS: new URL('../../assets', import.meta.url).pathname,
};
const run = (args, stdio) => spawnSync(process.execPath, ['--no-experimental-fetch', binary, ...args], { stdio, env });

// The list goes to a file: node cuts a pipe's last writes short when the
// program exits, never a file's.
const scratch = mkdtempSync(join(tmpdir(), 'verdant-node-suites-'));
const listFile = join(scratch, 'list.txt');
const fd = openSync(listFile, 'w');
const listed = run(['--gtest_list_tests'], ['ignore', fd, 'inherit']);
closeSync(fd);
const names = listedNames(readFileSync(listFile, 'utf8'));
rmSync(scratch, { recursive: true, force: true });
if (listed.status !== 0) {
  console.error(`node-suites: ${binary} --gtest_list_tests failed (exit ${listed.status})`);
  process.exit(1);
}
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
const result = run([`--gtest_filter=${filter}`], 'inherit');
process.exit(result.status ?? 1);
