// Runs the browser build of the test suites under node, in one process,
// without the tests listed in left-out.txt (each with its reason) and
// without the GL suites (no WebGL under node).
//
//   node web/tests/node-suites.mjs build-web/verdant_tests.js
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';

const binary = process.argv[2];
if (!binary) {
  console.error('usage: node-suites.mjs VERDANT_TESTS_JS');
  process.exit(2);
}
const leftOut = readFileSync(new URL('left-out.txt', import.meta.url), 'utf8')
  .split('\n')
  .filter((line) => line.trim() && !line.startsWith('#'))
  .map((line) => line.trim().split(/\s+/)[0]);
// Every suite that makes a GL context: they need a browser's WebGL.
const gl = ['*Gl.*', '*Gl/*', '*Gles.*', 'DeviceEquivalence*', 'Screenshot.*', 'Window.*', 'WindowDriverTest.*',
  'DebugOverlayTest.*', 'RestoredGrassRender.*', 'GraphicsDeviceTest.*'];
const filter = '-' + [...leftOut, ...gl].join(':');
const result = spawnSync(process.execPath, ['--no-experimental-fetch', binary, `--gtest_filter=${filter}`],
  { stdio: 'inherit', env: { ...process.env, SDL_AUDIODRIVER: 'dummy' } });
process.exit(result.status ?? 1);
