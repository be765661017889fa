// Plays the browser build in headless Chromium, on a phone-sized screen with touch, from a fresh
// save: closes the daily gift, opens level 1 from the level menu, plays level 1's solution (from
// its level file) with real touch events, checks the success panel in the page's state dump,
// goes on to level 2, reloads the page and finds level 2 unlocked.
//   node play_level1.mjs BUILD_WEB_DIR ASSETS_DIR [SCREENSHOT.png]
// Exits 0 when every check holds, 1 naming the first that failed, 77 when there is no build or
// no playwright-core (scripts/test.sh builds the page and runs `npm ci` here first).
import fs from 'node:fs';
import path from 'node:path';

import { launch, serve, setUp } from './harness.mjs';

const [webArg, assetsDir, screenshot] = process.argv.slice(2);
const { webDir, chromium } = await setUp(webArg);

function fail(what) {
  console.log(`FAILED: ${what}`);
  console.log('web: 0 passed, 1 failed');
  process.exit(1);
}

const { server, url } = await serve(webDir);
let browser;
try {
  browser = await launch(chromium);
} catch (e) {
  fail(e.message);
}
let exitCode = 0;
try {
  const context = await browser.newContext({
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
  });
  const page = await context.newPage();
  const logs = [];
  page.on('console', (m) => logs.push(m.text()));
  page.on('pageerror', (e) => logs.push(`page error: ${e.message}`));

  const state = () => page.evaluate(() => window.quillmaze.state());
  const waitFor = async (what, test, seconds = 60) => {
    const end = Date.now() + seconds * 1000;
    let s;
    while (Date.now() < end) {
      try { s = await state(); } catch { s = undefined; }
      if (s && !s.starting && test(s)) return s;
      if (s && s.failed) break;
      await page.waitForTimeout(100);
    }
    console.log(logs.join('\n'));
    fail(`${what}; the page's state: ${JSON.stringify(s && { scene: s.scene, shown: s.shown }).slice(0, 2000)}`);
  };
  const shown = (s, name) => s.shown.some((p) => p === name || p.endsWith('/' + name));
  // A real touch at the object's centre: canvas units (origin at the centre, y up) through the
  // game's letterbox (drawable pixels, origin at the bottom left) to the page's CSS pixels.
  const tap = async (name) => {
    const s = await state();
    const key = Object.keys(s.positions).find((p) => p === name || p.endsWith('/' + name));
    if (!key) fail(`nothing shown is named ${name}`);
    const [x, y] = s.positions[key];
    const c = s.canvas, h = s.window.height;
    const box = await page.locator('#canvas').boundingBox();
    const ratio = s.window.width / box.width;
    const px = ((x + 360) * c.scale + c.x) / ratio + box.x;
    const py = (h - ((y + 640) * c.scale + c.y)) / ratio + box.y;
    await page.touchscreen.tap(px, py);
    await page.waitForTimeout(150);
  };

  await page.goto(url);
  let s = await waitFor('the home screen with the daily gift on a fresh save',
                        (s) => s.scene === 'Home' && shown(s, 'DailyGiftPanel'));
  if (s.window.height <= s.window.width) fail(`the canvas is not portrait: ${s.window.width} x ${s.window.height}`);
  await tap('DailyGiftPanel/Card/Later');
  await waitFor('the gift panel closed', (s) => !shown(s, 'DailyGiftPanel'));
  await tap('Home/Play');
  await waitFor('the level menu', (s) => shown(s, 'LevelsMenu'));
  // A still screen keeps the game stepping but is not drawn again: the canvas keeps its
  // picture. Each state read covers the frames since the one before.
  await page.waitForTimeout(500);
  await state();
  await page.waitForTimeout(1000);
  s = await state();
  if (s.frames.counted < 20) fail(`the page ran only ${s.frames.counted} frames in a second`);
  if (s.frames.presentedShare >= 0.5)
    fail(`the still level menu was presented on ${s.frames.presentedShare} of its frames`);
  await tap('L1');
  await waitFor('level 1', (s) => s.scene === 'Game Scene' && shown(s, 'Level1'));

  const level = JSON.parse(fs.readFileSync(path.join(assetsDir, 'scenes/levels/level01.json'), 'utf8'));
  for (const line of level.solution) {
    const m = /^tap (\S+)$/.exec(line);
    const shownStep = /^expect shown (\S+)$/.exec(line);
    if (m) await tap(m[1]);
    else if (shownStep) await waitFor(`level 1's "${line}"`, (s) => shown(s, shownStep[1]), 20);
    else fail(`level 1's solution has a step this test cannot play: ${line}`);
  }
  await waitFor('the success panel after level 1', (s) => shown(s, 'TruePanel'), 20);
  if (screenshot) await page.screenshot({ path: screenshot });

  // Next leads on to level 2, which is what the save keeps.
  await tap('TruePanel/Card/Next');
  await waitFor('level 2 after Next', (s) => shown(s, 'Level2'), 20);
  // Progress outlives the page: the saved folder is kept in IndexedDB.
  await page.waitForTimeout(1500);
  await page.reload();
  await waitFor('the home screen after a reload', (s) => s.scene === 'Home');
  s = await state();
  if (shown(s, 'DailyGiftPanel')) await tap('DailyGiftPanel/Card/Later');
  await tap('Home/Play');
  s = await waitFor('the level menu after a reload', (s) => shown(s, 'LevelsMenu'));
  if (shown(s, 'Lock2')) fail('level 2 is still locked after the reload: the progress was lost');
  if (!shown(s, 'Lock3')) fail('level 3 is not locked after the reload');
  // A script error in the page (the sound's callback, say) breaks the game even when the taps
  // still work.
  const errors = logs.filter((l) => l.startsWith('page error:'));
  if (errors.length) fail(`the page threw ${errors.length} times, first: ${errors[0]}`);
  console.log('web: 1 passed, 0 failed');
} catch (e) {
  console.log(`FAILED: ${e.stack || e}`);
  exitCode = 1;
} finally {
  await browser.close();
  server.close();
}
process.exit(exitCode);
