// Plays the browser build in Debian's chromium (headless, WebGL 2 on SwiftShader) as a player
// would. The profile starts from a save that the desktop build wrote (a level with stickmen), so
// that the run checks that such a save loads; then it waits for the home screen, taps to play,
// checks that the stickmen wander, holds a drag for 5 s and checks that the tornado went that way
// over the navigation mesh, screenshots the canvas and checks that the tornado is in it, reads the
// page's status, hands the page's own save to the desktop build (which must load it), then reloads
// and checks that the profile came back from the browser's storage; last, the bot plays with a fixed
// frame time. Any console error or page error fails the run.
// Usage: node play.mjs BUILD_WEB_FOLDER OUT_FOLDER DESKTOP_BIN_FOLDER
import puppeteer from 'puppeteer-core';
import { spawn, execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const [buildDir, outDir, desktopBin] = process.argv.slice(2);
const failures = [];
const fail = (what) => { failures.push(what); console.log(`test-web: FAIL ${what}`); };
const note = (what) => console.log(`test-web: ${what}`);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

function startServer() {
  return new Promise((resolve, reject) => {
    const server = spawn(process.execPath, [path.join(here, 'serve.mjs'), buildDir, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.on('data', (d) => {
      const m = /listening (\d+)/.exec(String(d));
      if (m) resolve({ server, port: Number(m[1]) });
    });
    server.on('exit', (code) => reject(new Error(`the server stopped (${code})`)));
  });
}

async function waitFor(page, what, test, seconds) {
  const end = Date.now() + seconds * 1000;
  let status = {};
  while (Date.now() < end) {
    status = await page.evaluate(() => (window.vornStatus ? window.vornStatus() : {})).catch(() => ({}));
    if (test(status)) return status;
    await sleep(250);
  }
  fail(`timed out after ${seconds} s waiting for ${what}; last status: ${JSON.stringify({ scenes: status.scenes, errors: status.errors, frame: status.frame })}`);
  return status;
}

// The UI element's centre in page pixels (UI rects are in the 1080 x 1920 reference space).
async function centreOf(page, status, uiPath) {
  const entry = (status.ui ?? []).find((e) => e.path === uiPath);
  if (!entry) return null;
  const box = await page.$eval('#canvas', (c) => { const r = c.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  const [x, y, w, h] = entry.rect;
  return { x: box[0] + ((x + w / 2) / 1080) * box[2], y: box[1] + ((y + h / 2) / 1920) * box[3] };
}

async function openPage(browser, url, errors, seedSave) {
  const page = await browser.newPage();
  // A save handed in goes into the empty data folder before the game first reads it.
  if (seedSave) {
    await page.evaluateOnNewDocument((bytes) => {
      globalThis.vornDataFolderLoaded = (FS, dir) => {
        if (!FS.analyzePath(dir + '/save.dat').exists) FS.writeFile(dir + '/save.dat', new Uint8Array(bytes));
      };
    }, seedSave);
  }
  await page.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true });
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  // The server may take a moment to answer: the first load is retried.
  for (let attempt = 1; ; ++attempt) {
    try {
      await page.goto(url, { waitUntil: 'load', timeout: 30000 });
      return page;
    } catch (e) {
      if (attempt >= 5) throw e;
      note(`load attempt ${attempt} failed (${e.message}); retrying`);
      await sleep(1000);
    }
  }
}

// The desktop build's tool and game, on files in a folder of their own.
const desktop = (args) => execFileSync(path.join(desktopBin, args[0]), args.slice(1), { encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] });
const work = mkdtempSync(path.join(tmpdir(), 'vorn-web-saves-'));

// A level with a stickman (every catalogued level has one or more), and coins to recognise the save by.
const SEED_LEVEL = 4, SEED_COINS = 4321;
const seedDoc = path.join(work, 'seed.json');
writeFileSync(seedDoc, JSON.stringify({ nCoins: SEED_COINS, level: SEED_LEVEL, difficulty: 0, tutorial: false,
  characterSkin: 'skin_01', characterSkins: ['skin_01'], highscores: [], round: 0, bonusPlayed: false, userName: '',
  levelPower: 1, levelRange: 1, levelCapacity: 1 }));
desktop(['vorn-tool', 'save-encrypt', seedDoc, path.join(work, 'desktop-save.dat')]);
const desktopSave = [...readFileSync(path.join(work, 'desktop-save.dat'))];

const agentsNamed = (status, re) => (status.navAgents ?? []).filter((a) => re.test(a.name));
const distance = (a, b) => Math.hypot(a[0] - b[0], a[2] - b[2]);
const chromium = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profileDir = mkdtempSync(path.join(tmpdir(), 'vorn-chromium-'));
const { server, port } = await startServer();
const url = `http://127.0.0.1:${port}/vorn.html`;
const errors = [];
let browser;
try {
  browser = await puppeteer.launch({
    executablePath: chromium, headless: true, userDataDir: profileDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
      '--autoplay-policy=no-user-gesture-required', '--no-first-run'],
  });
  note(`chromium ${await browser.version()} at ${url}`);
  const page = await openPage(browser, url, errors, desktopSave);
  const home = await waitFor(page, 'the home screen', (s) => (s.scenes ?? []).includes('Home') && (s.ui ?? []).some((e) => e.path === 'Home/TapToPlay'), 90);
  note(`home after frame ${home.frame}: scenes ${JSON.stringify(home.scenes)}, profile ${JSON.stringify(home.profile)}`);
  if (home.profile?.level !== SEED_LEVEL || home.profile?.coins !== SEED_COINS)
    fail(`the desktop's save (level ${SEED_LEVEL}, ${SEED_COINS} coins) did not load: profile ${JSON.stringify(home.profile)}`);

  const tap = await centreOf(page, home, 'Home/TapToPlay');
  if (!tap) fail('no Home/TapToPlay on the home screen');
  else await page.touchscreen.tap(tap.x, tap.y);
  const playing = await waitFor(page, 'the gameplay screen', (s) => s.started && !(s.scenes ?? []).includes('Home'), 20);
  note(`playing: scenes ${JSON.stringify(playing.scenes)}`);

  // Everything that walks stands on the level's navigation mesh, and the stickmen wander by
  // themselves while the tornado waits.
  const onMesh = await waitFor(page, 'the tornado and the stickmen on the navigation mesh', (s) =>
    agentsNamed(s, /tornado/i).some((a) => a.onMesh) && agentsNamed(s, /stick/i).filter((a) => a.onMesh).length >= 1, 20);
  note(`agents: ${JSON.stringify((onMesh.navAgents ?? []).map((a) => [a.name, a.onMesh, a.position.map((v) => +v.toFixed(2))]))}`);
  const stickStart = agentsNamed(onMesh, /stick/i);
  const wandered = await waitFor(page, 'the stickmen to wander', (s) =>
    agentsNamed(s, /stick/i).filter((a, i) => stickStart[i] && distance(a.position, stickStart[i].position) > 0.5).length >= 1, 15);
  note(`stickmen after wandering: ${JSON.stringify(agentsNamed(wandered, /stick/i).map((a) => a.position.map((v) => +v.toFixed(2))))}`);
  const tornadoStart = agentsNamed(wandered, /tornado/i)[0];

  // Hold a drag for 5 s: the joystick steers the tornado.
  const x = 270, y = 640;
  await page.touchscreen.touchStart(x, y);
  for (let i = 1; i <= 50; ++i) {
    await page.touchscreen.touchMove(x + Math.min(i, 10) * 8, y - Math.min(i, 10) * 8);
    await sleep(100);
  }
  await page.touchscreen.touchEnd();
  // Dragging up and to the right on the screen steers the tornado to +x and +z on the ground.
  const steered = await page.evaluate(() => window.vornStatus());
  const tornadoEnd = agentsNamed(steered, /tornado/i)[0];
  if (!tornadoStart || !tornadoEnd) fail('no tornado agent in the status');
  else {
    const [dx, dz] = [tornadoEnd.position[0] - tornadoStart.position[0], tornadoEnd.position[2] - tornadoStart.position[2]];
    note(`tornado moved by (${dx.toFixed(2)}, ${dz.toFixed(2)}), on the mesh: ${tornadoEnd.onMesh}`);
    if (!tornadoEnd.onMesh || Math.hypot(dx, dz) < 2 || dx <= 0 || dz <= 0)
      fail(`the tornado did not steer along the drag over the mesh: from ${tornadoStart.position} to ${tornadoEnd.position}`);
  }
  const canvas = await page.$('#canvas');
  await canvas.screenshot({ path: path.join(outDir, 'test-web-gameplay.png') });
  const status = await page.evaluate(() => window.vornStatus());
  // The tornado is in the screenshot: its foot and the top of its funnel above it inside the frame
  // (shares of the frame from its top-left corner).
  const view = status.tornadoView;
  const inside = (p) => Array.isArray(p) && p[0] > 0 && p[0] < 1 && p[1] > 0 && p[1] < 1;
  if (!view?.foot || !view?.top) fail(`the status does not say where the tornado is drawn: ${JSON.stringify(view)}`);
  else {
    note(`tornado on screen: foot (${view.foot.map((v) => v.toFixed(2))}), top (${view.top.map((v) => v.toFixed(2))})`);
    if (!inside(view.foot) || !inside(view.top))
      fail(`the tornado is out of view in the screenshot: foot ${JSON.stringify(view.foot)}, top ${JSON.stringify(view.top)}`);
  }
  delete status.ui;
  writeFileSync(path.join(outDir, 'test-web-status.json'), JSON.stringify(status, null, 2));
  note(`status: frame ${status.frame}, p50 ${status.frameMsP50} ms, p99 ${status.frameMsP99} ms, scenes ${JSON.stringify(status.scenes)}, profile ${JSON.stringify(status.profile)}`);
  if ((status.errors ?? []).length) fail(`the game logged errors: ${status.errors.join(' | ')}`);

  // The profile must come back after a reload, from IndexedDB. Page hide writes the folder out.
  const before = status.profile ?? {};
  const listData = () => page.evaluate(() => Module.FS.readdir('/data').filter((n) => n !== '.' && n !== '..' && n !== 'vorn.log'));
  const stored = await listData();
  await page.evaluate(() => document.dispatchEvent(new Event('visibilitychange')));
  await sleep(1500);
  const syncs = await page.evaluate(() => Module.vornSyncs ?? 0);
  if (!stored.length || !syncs) fail(`nothing was written back to the browser's storage (files ${JSON.stringify(stored)}, ${syncs} syncs)`);

  // The page's own save loads in the desktop build: its tool decrypts it, its game starts on it.
  const webSave = path.join(work, 'data', 'save.dat');
  execFileSync('mkdir', ['-p', path.dirname(webSave)]);
  writeFileSync(webSave, Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile('/data/save.dat')))));
  try {
    const doc = JSON.parse(desktop(['vorn-tool', 'save-decrypt', webSave]));
    const report = path.join(work, 'report.json');
    desktop(['vorn', '--headless', '--renderer', 'null', '--frames', '30', '--fixed-dt', '0.0166667', '--data-dir', path.dirname(webSave), '--report', report]);
    const r = JSON.parse(readFileSync(report, 'utf8'));
    note(`the page's save on the desktop: level ${doc.level}, ${doc.nCoins} coins; the game reports level ${r.level}, ${r.coins} coins`);
    if (doc.level !== before.level || doc.nCoins !== before.coins || r.level !== before.level || r.coins !== before.coins)
      fail(`the page's save (level ${before.level}, ${before.coins} coins) reads differently on the desktop: tool ${doc.level}/${doc.nCoins}, game ${r.level}/${r.coins}`);
  } catch (e) {
    fail(`the desktop build could not load the page's save: ${e.stderr ?? e.message}`);
  }
  await page.reload({ waitUntil: 'load' });
  const again = await waitFor(page, 'the home screen after the reload', (s) => (s.scenes ?? []).includes('Home'), 90);
  for (const key of ['level', 'coins']) {
    if (JSON.stringify(again.profile?.[key]) !== JSON.stringify(before[key]))
      fail(`${key} did not persist: ${JSON.stringify(before[key])} before the reload, ${JSON.stringify(again.profile?.[key])} after`);
  }
  const restored = await listData();
  const lost = stored.filter((n) => !restored.includes(n));
  if (lost.length) fail(`files of the data folder lost in the reload: ${JSON.stringify(lost)}`);
  note(`after the reload: profile ${JSON.stringify(again.profile)}, data folder ${JSON.stringify(restored)}`);

  // A deterministic run (as bench-web starts it, on a fresh profile) waits for each scene load on
  // the page's thread: the bot must reach the gameplay screen and play on, the page never hanging
  // on a worker.
  const fresh = await browser.createBrowserContext();
  const botPage = await fresh.newPage();
  botPage.on('console', (m) => { if (m.type() === 'error') errors.push(`console: ${m.text()}`); });
  botPage.on('pageerror', (e) => errors.push(`page: ${e.message}`));
  await botPage.setViewport({ width: 540, height: 960, isMobile: true, hasTouch: true });
  await botPage.goto(`${url}?autoplay&seed=1&renderer=null&fixed-dt=0.0166667`, { waitUntil: 'load', timeout: 30000 });
  const bot = await waitFor(botPage, 'the bot playing with a fixed frame time', (s) => (s.scenes ?? []).includes('Gameplay') && s.frame > 120, 60);
  note(`the bot with a fixed frame time: frame ${bot.frame}, scenes ${JSON.stringify(bot.scenes)}`);
  await fresh.close();
} catch (e) {
  fail(`the run stopped: ${e.stack ?? e}`);
} finally {
  if (browser) await browser.close();
  server.kill();
  rmSync(profileDir, { recursive: true, force: true });
  rmSync(work, { recursive: true, force: true });
}
for (const e of errors) fail(e);
note(failures.length ? `${failures.length} failure(s)` : 'passed');
process.exit(failures.length ? 1 : 0);
