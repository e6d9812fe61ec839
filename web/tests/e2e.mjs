// The browser build end to end, in headless Chromium (SwiftShader WebGL 2):
// a fresh profile loads the page, the autoplay driver plays (as --autoplay
// --frames N --seed N), the browser is closed, opened again on the same
// profile, and the laid points and the money must have come back, painted
// green where soil was before.
//
//   node web/tests/e2e.mjs PAGE_DIR [SCREENSHOT_DIR]
import { mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
import { Browser } from './cdp.mjs';
import { decodePng } from './png.mjs';

const pageDir = process.argv[2] ?? 'build-web/page';
const shots = process.argv[3];
const width = 540, height = 960;
const frames = Number(process.env.VERDANT_E2E_FRAMES ?? 900);
const minutes = 60 * 1000;

function serve() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [new URL('../../tools/web-serve.mjs', import.meta.url).pathname, pageDir, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (chunk) => {
      const m = /serving (\S+)/.exec(String(chunk));
      if (m) resolve({ server, address: m[1] });
    });
    server.once('exit', (code) => reject(new Error('the server stopped: ' + code)));
  });
}

// Runs the game once with these address parameters and waits until it has
// ended and every sync to IndexedDB has ended.
async function play(page, address, query, timeoutMs) {
  await page.goto(address + query);
  await page.waitFor('typeof Module !== "undefined" && Module.verdantExitCode !== undefined && Module.verdantSettled()',
    { timeoutMs, describe: 'document.getElementById("message")?.textContent' });
  const code = await page.evaluate('Module.verdantExitCode');
  if (code !== 0) throw new Error(`${query}: the game ended with ${code}\n${page.console.slice(-30).join('\n')}`);
}

async function dumpSave(page, address) {
  await play(page, address, '?dump-save', 2 * minutes);
  const text = page.console.join('\n');
  const start = text.indexOf('{');
  if (start < 0) throw new Error('--dump-save printed no record:\n' + text);
  return JSON.parse(text.slice(start, text.lastIndexOf('}') + 1));
}

function laidPoints(record) {
  const levels = record.levelsData?.levelsDDataDict ?? {};
  let laid = 0;
  for (const level of Object.values(levels)) {
    for (const value of Object.values(level.pointsData?.pointsDict ?? {})) if (value === true) ++laid;
  }
  return laid;
}

const isSoil = (r, g, b) => r > g + 12 && g > b && r > 70;       // the bare field's browns
const isGrass = (r, g, b) => g > r + 25 && g > b + 25;          // laid turf's greens

function compare(before, after) {
  let turned = 0;
  for (let i = 0; i < before.rgba.length; i += 4) {
    const [r0, g0, b0] = before.rgba.subarray(i, i + 3);
    const [r1, g1, b1] = after.rgba.subarray(i, i + 3);
    if (isSoil(r0, g0, b0) && isGrass(r1, g1, b1)) ++turned;
  }
  return turned;
}

function save(name, png) {
  if (!shots) return;
  mkdirSync(shots, { recursive: true });
  writeFileSync(join(shots, name), png);
}

const profile = mkdtempSync(join(tmpdir(), 'verdant-e2e-'));
const { server, address } = await serve();
let failed = false;
try {
  // First launch: a look at the bare field, then play.
  let browser = await Browser.launch({ profile, width, height });
  let page = await browser.page({ width, height });
  await play(page, address, '?frames=40&seed=1', 3 * minutes);
  const bare = await page.screenshot();
  save('e2e-bare.png', bare);
  await play(page, address, `?autoplay&frames=${frames}&seed=1`, 15 * minutes);
  const played = await page.screenshot();
  save('e2e-played.png', played);
  const before = await dumpSave(page, address);
  await browser.close();

  const laid = laidPoints(before);
  console.log(`first launch: ${laid} points laid, money ${before.money}`);
  if (laid === 0) throw new Error('the autoplay driver laid no point in ' + frames + ' frames');

  // Second launch on the same profile.
  browser = await Browser.launch({ profile, width, height });
  page = await browser.page({ width, height });
  const after = await dumpSave(page, address);
  await play(page, address, '?frames=40&seed=1', 3 * minutes);
  const restored = await page.screenshot();
  save('e2e-restored.png', restored);
  await browser.close();

  const laidAgain = laidPoints(after);
  console.log(`second launch: ${laidAgain} points laid, money ${after.money}`);
  if (laidAgain !== laid) throw new Error(`the laid points did not come back: ${laid} before, ${laidAgain} after`);
  if (after.money !== before.money) throw new Error(`the money did not come back: ${before.money} before, ${after.money} after`);
  const turned = compare(decodePng(bare), decodePng(restored));
  console.log(`${turned} pixels of bare soil in the first look are grass in the second`);
  if (turned < 200) throw new Error('the restored points are not painted green where the soil was');
  console.log('e2e: 1 passed, 0 failed');
} catch (error) {
  failed = true;
  console.error('e2e: ' + (error.stack ?? error));
  console.log('e2e: 0 passed, 1 failed');
} finally {
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
process.exit(failed ? 1 : 0);
