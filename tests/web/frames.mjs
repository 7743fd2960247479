// Measures the page's own frame times in headless chromium (WebGL 2 on SwiftShader): the bot plays
// the first level (Alpha) from a fresh profile for a number of frames with the given renderer, then
// the page's status gives the frame work's p50 and p99. With the null renderer that is the
// simulation alone, to set beside the desktop's `vorn --headless --renderer null --autoplay` report
// over as many frames (scripts/bench-web runs both, in turns).
// Usage: node frames.mjs BUILD_WEB_FOLDER FRAMES FIXED_DT RENDERER...
//   FIXED_DT: 0 steps the measured real time (as a player's page does); a number of seconds steps
//   that much every frame (the same work per frame as the desktop's --fixed-dt).
// Prints one JSON line per renderer.
import puppeteer from 'puppeteer-core';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [buildDir, framesText, fixedDtText, ...renderers] = process.argv.slice(2);
const frames = Number(framesText) || 1800;
const fixedDt = Number(fixedDtText) || 0;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const server = spawn(process.execPath, [path.join(here, 'serve.mjs'), buildDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
const port = await new Promise((resolve, reject) => {
  server.stdout.on('data', (d) => { const m = /listening (\d+)/.exec(String(d)); if (m) resolve(Number(m[1])); });
  server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
});
const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
let failed = false;
try {
  for (const renderer of renderers.length ? renderers : ['gl', 'null']) {
    const profileDir = mkdtempSync(path.join(tmpdir(), 'vorn-frames-'));
    const browser = await puppeteer.launch({
      executablePath: chromium, headless: true, userDataDir: profileDir,
      args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--no-first-run'],
    });
    try {
      const page = await browser.newPage();
      await page.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true });
      const options = `autoplay&seed=1&renderer=${renderer}${fixedDt ? `&fixed-dt=${fixedDt}` : ''}`;
      await page.goto(`http://127.0.0.1:${port}/vorn.html?${options}`, { waitUntil: 'load', timeout: 60000 });
      const status = () => page.evaluate(() => (window.vornStatus ? window.vornStatus() : {})).catch(() => ({}));
      const end = Date.now() + 120000 + frames * 100;
      let s = {};
      const started = Date.now();
      while (Date.now() < end && ((s = await status()).frame ?? 0) < frames) await sleep(200);
      const result = { renderer, fixedDt, frames: s.frame ?? 0, seconds: +((Date.now() - started) / 1000).toFixed(1),
        frameMsP50: s.frameMsP50, frameMsP90: s.frameMsP90, frameMsP99: s.frameMsP99, frameMsMax: s.frameMsMax,
        memoryMB: s.memoryMB, level: s.profile?.level, scenes: s.scenes, errors: s.errors };
      console.log(JSON.stringify(result));
      if ((s.frame ?? 0) < frames || (s.errors ?? []).length) failed = true;
    } finally {
      await browser.close();
      rmSync(profileDir, { recursive: true, force: true });
    }
  }
} finally {
  server.kill();
}
process.exit(failed ? 1 : 0);
