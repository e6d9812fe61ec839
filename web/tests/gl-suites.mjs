// Runs the GL suites (gl-suites.txt, less what left-out.txt leaves out with
// its reason) of the browser build of the test suites in headless Chromium,
// WebGL 2 on SwiftShader: the same verdant_tests.js the node run uses, in a
// page served from here with the files those suites read. gtest's JSON
// results come back over the DevTools protocol; any failure, skip or a test
// that did not run fails the run.
//
//   node web/tests/gl-suites.mjs BUILD_DIR/verdant_tests.js
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { Browser } from './cdp.mjs';
import { leftOut, glSuites, listTests, matches, stale } from './suites.mjs';

const binary = process.argv[2];
if (!binary) {
  console.error('usage: gl-suites.mjs VERDANT_TESTS_JS');
  process.exit(2);
}
const source = new URL('../..', import.meta.url).pathname.replace(/\/$/, '');
const font = '/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf';
const minutes = 60 * 1000;
const started = Date.now();

const names = listTests(binary);
const unmatched = stale(glSuites, names);
if (unmatched.length) {
  console.error('gl-suites: these lines of web/tests/gl-suites.txt match no test:');
  for (const { pattern } of unmatched) console.error('  ' + pattern);
  process.exit(1);
}
const expected = names.filter((n) => matches(glSuites, n) && !matches(leftOut, n));
const filter = glSuites.map(({ pattern }) => pattern).join(':') + '-' + leftOut.map(({ pattern }) => pattern).join(':');

// The files the suites read, at the paths the build gave them: the source
// tree's asset and fixture folders, the assets again where the browser
// build's engine looks, and the font.
function walk(folder) {
  const found = [];
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) found.push(...walk(path));
    else if (entry.isFile()) found.push(path);
  }
  return found;
}
const files = [
  ...walk(join(source, 'assets')).map((path) => [path, '/assets' + path.slice(join(source, 'assets').length)]),
  ...walk(join(source, 'tests/fixtures')).map((path) => [path]),
  [font],
].map((paths, id) => ({ id, host: paths[0], paths }));
const fileCount = files.length;
const fileBytes = files.reduce((sum, f) => sum + statSync(f.host).size, 0);

const pageFiles = {
  '/': [new URL('gl-page.html', import.meta.url).pathname, 'text/html; charset=utf-8'],
  '/verdant_tests.js': [binary, 'text/javascript; charset=utf-8'],
  '/verdant_tests.wasm': [join(dirname(binary), 'verdant_tests.wasm'), 'application/wasm'],
};
// Only what is listed above: nothing else of the host is served.
const server = createServer((request, response) => {
  const path = new URL(request.url, 'http://x').pathname;
  let file = pageFiles[path];
  if (path === '/files.json') {
    response.writeHead(200, { 'content-type': 'application/json' });
    response.end(JSON.stringify(files.map(({ id, paths }) => ({ id, paths }))));
    return;
  }
  const m = /^\/file\/(\d+)$/.exec(path);
  if (m && files[Number(m[1])]) file = [files[Number(m[1])].host, 'application/octet-stream'];
  if (!file) {
    response.writeHead(404).end('not found');
    return;
  }
  response.writeHead(200, { 'content-type': file[1] });
  response.end(readFileSync(file[0]));
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const address = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'verdant-gl-suites-'));
let failed = [];
let browser;
try {
  browser = await Browser.launch({ profile, width: 1280, height: 1024 });
  const page = await browser.page({ width: 1280, height: 1024 });
  console.log(`gl-suites: ${expected.length} tests in Chromium (WebGL 2, SwiftShader); ` +
    `${fileCount} files (${(fileBytes / 1e6).toFixed(1)} MB) into the page`);
  await page.goto(address + '?filter=' + encodeURIComponent(filter));
  await page.waitFor('window.verdantTestsEnded !== undefined', { timeoutMs: 1 * minutes });
  let timer;
  const ended = await Promise.race([
    page.evaluate('window.verdantTestsEnded'),
    new Promise((resolve) => { timer = setTimeout(() => resolve({ error: 'no result after 20 minutes' }), 20 * minutes); }),
  ]);
  clearTimeout(timer);
  if (ended.error) throw new Error(ended.error + '\n' + page.console.slice(-40).join('\n'));
  if (!ended.results) throw new Error(`main ended with ${ended.code} and wrote no results\n` + page.console.slice(-40).join('\n'));
  const ran = new Map();
  for (const suite of ended.results.testsuites ?? []) {
    for (const test of suite.testsuite ?? []) ran.set(`${suite.name}.${test.name}`, test);
  }
  for (const name of expected) {
    const test = ran.get(name);
    if (!test) failed.push(`${name}: did not run`);
    else if (test.failures?.length) failed.push(`${name}:\n` + test.failures.map((f) => '    ' + f.failure.replace(/\n/g, '\n    ')).join('\n'));
    else if (test.result === 'SKIPPED') failed.push(`${name}: skipped`);
  }
  for (const name of ran.keys()) if (!expected.includes(name)) failed.push(`${name}: ran, but is not a GL test`);
  if (!failed.length && ended.code !== 0) failed.push(`main ended with ${ended.code}`);
  const seconds = ((Date.now() - started) / 1000).toFixed(0);
  const passed = expected.filter((n) => ran.get(n) && !ran.get(n).failures?.length && ran.get(n).result !== 'SKIPPED');
  console.log(`gl-suites: ${passed.length} passed, ${failed.length} failed (${seconds} s)`);
  for (const f of failed) console.log('  FAILED ' + f);
} catch (error) {
  failed = ['the run'];
  console.error('gl-suites: ' + (error.stack ?? error));
  console.log('gl-suites: 0 passed, the run failed');
} finally {
  if (browser) await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed.length ? 1 : 0);
