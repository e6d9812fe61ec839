// What the browser runs of the test suites: the left-out list (each with its
// reason) and the GL suites, which need WebGL (a page): not run under node.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, openSync, closeSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

function patterns(file) {
  return readFileSync(new URL(file, import.meta.url), 'utf8')
    .split('\n')
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
      const [pattern, ...reason] = line.trim().split(/\s+/);
      return { pattern, reason: reason.join(' ') };
    });
}

export const leftOut = patterns('left-out.txt');
export const glSuites = patterns('gl-suites.txt');

// gtest's own glob: * any run of characters, ? one.
function matcher(pattern) {
  const re = pattern.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
  return new RegExp(`^${re}$`);
}

// The full names of `--gtest_list_tests` output.
export function listedNames(text) {
  const names = [];
  let suite = '';
  for (const line of text.split('\n')) {
    if (!line.trim() || line.startsWith('Running main()')) continue;
    if (!line.startsWith(' ')) suite = line.trim().split(/\s+/)[0];
    else names.push(suite + line.trim().split(/\s+/)[0]);
  }
  return names;
}

// Patterns that match none of the names: a renamed or removed test must not
// leave a line that excludes nothing (or, worse, something else later).
export function stale(entries, names) {
  return entries.filter(({ pattern }) => !names.some((n) => matcher(pattern).test(n)));
}

export function matches(entries, name) {
  return entries.some(({ pattern }) => matcher(pattern).test(name));
}

// Runs the node build of the suites with these arguments.
export function runTests(binary, args, stdio) {
  const env = {
    ...process.env,
    SDL_AUDIODRIVER: 'dummy',
    VERDANT_WEB_TEST_ASSETS: new URL('../../assets', import.meta.url).pathname,
  };
  return spawnSync(process.execPath, ['--no-experimental-fetch', binary, ...args], { stdio, env });
}

// Every test's full name, as the node build lists them. The list goes to a
// file: node cuts a pipe's last writes short when the program exits, never
// a file's.
export function listTests(binary) {
  const scratch = mkdtempSync(join(tmpdir(), 'verdant-suites-'));
  const listFile = join(scratch, 'list.txt');
  const fd = openSync(listFile, 'w');
  const listed = runTests(binary, ['--gtest_list_tests'], ['ignore', fd, 'inherit']);
  closeSync(fd);
  const names = listedNames(readFileSync(listFile, 'utf8'));
  rmSync(scratch, { recursive: true, force: true });
  if (listed.status !== 0) {
    console.error(`${binary} --gtest_list_tests failed (exit ${listed.status})`);
    process.exit(1);
  }
  return names;
}
