// Measures the browser build in headless Chromium (SwiftShader): time from
// opening the page to the game's first frame, then the mean frame time of
// the game scene while the autoplay driver plays, and a screenshot.
//
//   node tools/web-measure.mjs PAGE_DIR WIDTH HEIGHT [SCREENSHOT.png] [SECONDS]
import { mkdtempSync, rmSync, writeFileSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { spawn } from 'node:child_process';
import { Browser } from '../web/tests/cdp.mjs';

const [pageDir, width, height] = [process.argv[2], Number(process.argv[3]), Number(process.argv[4])];
const shot = process.argv[5];
const seconds = Number(process.argv[6] ?? 20);
const server = spawn(process.execPath, [new URL('web-serve.mjs', import.meta.url).pathname, pageDir, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const address = await new Promise((resolve) => server.stdout.on('data', (chunk) => {
  const m = /serving (\S+)/.exec(String(chunk));
  if (m) resolve(m[1]);
}));
const profile = mkdtempSync(join(tmpdir(), 'verdant-measure-'));
const browser = await Browser.launch({ profile, width, height });
try {
  const page = await browser.page({ width, height });
  const frameNumber = 'typeof Browser !== "undefined" && Browser.mainLoop ? Browser.mainLoop.currentFrameNumber : 0';
  const opened = Date.now();
  await page.goto(address + '?autoplay&seed=1');
  while ((await page.evaluate(frameNumber)) < 1) await new Promise((r) => setTimeout(r, 20));
  const firstFrame = Date.now() - opened;
  // Past the level's fly-in, then measured.
  await new Promise((r) => setTimeout(r, 5000));
  const f0 = await page.evaluate(frameNumber), t0 = Date.now();
  await new Promise((r) => setTimeout(r, seconds * 1000));
  const f1 = await page.evaluate(frameNumber), t1 = Date.now();
  const size = (name) => `${(statSync(join(pageDir, name)).size / 1e6).toFixed(2)} MB` +
    ` (${(statSync(join(pageDir, name + '.gz')).size / 1e6).toFixed(2)} MB gzipped)`;
  console.log(`${width}x${height}: first frame ${firstFrame} ms after opening the page; ` +
    `${f1 - f0} frames in ${((t1 - t0) / 1000).toFixed(1)} s: ${((t1 - t0) / (f1 - f0)).toFixed(1)} ms a frame`);
  console.log(`download: wasm ${size('verdant.wasm')}, js ${size('verdant.js')}, data ${size('verdant.data')}`);
  if (shot) writeFileSync(shot, await page.screenshot());
} finally {
  await browser.close();
  server.kill();
  rmSync(profile, { recursive: true, force: true });
}
