// What the browser runs of the test suites: the left-out list (each with its
// reason) and the GL suites, which need WebGL (a page): not run under node.
import { readFileSync } from 'node:fs';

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
