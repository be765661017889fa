// What a player sees while the game loads, and when it cannot: on a slow link the bar counts
// up to 100 % in steps; a file missing on the server, a connection lost on the way, or a browser
// without WebAssembly, is said in words with a button to try again, and the button does load the
// game once the file is back.
// On the home screen a full-screen button shows (not over a panel, not in a level), and in
// full screen the page asks to hold the phone upright.
//   node loading.mjs BUILD_WEB_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Checks, Game, copyPage, needBuildAndBrowser, openPhone, serve } from './page_harness.mjs';

const webDir = path.resolve(process.argv[2] || '');
const chromium = await needBuildAndBrowser(webDir);

// Every text the loading screen showed, in order, as the page itself saw them.
const recordStatus = () => {
  window.statusTexts = [];
  new MutationObserver(() => {
    const el = document.getElementById('status');
    const t = el && el.textContent.trim();
    if (t && t !== window.statusTexts[window.statusTexts.length - 1]) window.statusTexts.push(t);
  }).observe(document, { subtree: true, childList: true, characterData: true });
};

await new Checks('web loading').run(async (checks) => {
  const site = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-loading-'));
  checks.cleanups.push(async () => fs.rmSync(site, { recursive: true, force: true }));
  copyPage(webDir, site);
  const url = await serve(checks, site);
  const context = await openPhone(checks, chromium);
  await context.addInitScript(recordStatus);
  await context.addInitScript(() => {
    window.locked = [];
    if (screen.orientation) screen.orientation.lock = async (o) => { window.locked.push(o); };
  });

  // A link of 8 Mbit/s: the bar has time to show its steps.
  const page = context.pages()[0] || await context.newPage();
  const game = new Game(checks, page);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 20, downloadThroughput: 1e6, uploadThroughput: 1e6 });
  await page.goto(url);
  await game.waitFor('the home screen after a slow load', (s) => s.scene === 'Home');
  const texts = await page.evaluate(() => window.statusTexts);
  const percents = texts.map((t) => /^Loading… (\d+) %$/.exec(t)).filter(Boolean).map((m) => Number(m[1]));
  checks.ok('the bar counted up in several steps', percents.length >= 5, JSON.stringify(texts));
  checks.ok('the count only goes up', percents.every((p, i) => i === 0 || p >= percents[i - 1]), JSON.stringify(percents));
  checks.ok('the count reached 100 %', percents[percents.length - 1] === 100, JSON.stringify(percents));
  checks.ok('the loading screen is gone once the game runs', (await page.locator('#status').count()) === 0);
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });

  // The full-screen button: over the home screen only.
  const button = page.locator('#fullscreen');
  let s = await game.state();
  if (Game.shown(s, 'DailyGiftPanel')) {
    await page.waitForTimeout(700);
    checks.ok('no full-screen button over the daily gift panel', !(await button.isVisible()));
    await game.tap('DailyGiftPanel/Card/Later');
    await game.waitFor('the gift panel closed', (s) => !Game.shown(s, 'DailyGiftPanel'));
  }
  await button.waitFor({ state: 'visible', timeout: 3000 }).catch(() => {});
  checks.ok('the home screen shows the full-screen button', await button.isVisible());
  await button.tap();
  await page.waitForFunction(() => !!document.fullscreenElement, null, { timeout: 3000 }).catch(() => {});
  checks.ok('the button puts the page in full screen', await page.evaluate(() => !!document.fullscreenElement));
  checks.ok('full screen asks for the phone upright',
            JSON.stringify(await page.evaluate(() => window.locked)) === '["portrait"]');
  await page.waitForTimeout(700);
  checks.ok('the button is gone in full screen', !(await button.isVisible()));
  await page.evaluate(() => document.exitFullscreen());
  await button.waitFor({ state: 'visible', timeout: 3000 }).catch(() => {});
  checks.ok('the button is back after full screen', await button.isVisible());
  await game.tap('Home/Play');
  await game.waitFor('the level menu', (s) => Game.shown(s, 'LevelsMenu'));
  await game.tap('L1');
  await game.waitFor('level 1', (s) => Game.shown(s, 'Level1'));
  await page.waitForTimeout(700);
  checks.ok('no full-screen button in a level', !(await button.isVisible()));

  // Failures, in words, with a button that tries again; from the server, not the offline copy.
  const forgetOfflineCopy = (pg) => pg.evaluate(async () => {
    for (const r of await navigator.serviceWorker.getRegistrations()) await r.unregister();
    for (const k of await caches.keys()) await caches.delete(k);
  });
  await forgetOfflineCopy(page);
  const failure = async (pg, what, words) => {
    await pg.locator('#status button').waitFor({ timeout: 20000 }).catch(() => {});
    const shown = await pg.evaluate(() => {
      const el = document.getElementById('status');
      return { text: el ? el.textContent : '', button: el ? [...el.querySelectorAll('button')].map((b) => b.textContent) : [] };
    });
    checks.ok(`${what}: the page says so`, words.test(shown.text), JSON.stringify(shown.text));
    checks.ok(`${what}: a button offers to try again`, shown.button.includes('Try again'), JSON.stringify(shown.button));
  };
  const wasm = ['quillmaze.wasm', 'quillmaze.wasm.gz', 'quillmaze.wasm.br'].filter((f) => fs.existsSync(path.join(site, f)));
  for (const f of wasm) fs.renameSync(path.join(site, f), path.join(site, `${f}.away`));
  await page.goto(url);
  await failure(page, 'a missing quillmaze.wasm', /quillmaze\.wasm is missing/);
  for (const f of wasm) fs.renameSync(path.join(site, `${f}.away`), path.join(site, f));
  await page.locator('#status button').tap();
  await game.waitFor('the game after trying again with the file back', (s) => s.scene === 'Home');

  const noWasm = await context.newPage();
  await noWasm.addInitScript(() => { delete window.WebAssembly; });
  await noWasm.goto(url);
  await failure(noWasm, 'a browser without WebAssembly', /no WebAssembly/);

  await forgetOfflineCopy(page);  // the game loaded again above took its copy again
  const cut = await context.newPage();
  await cut.route('**/quillmaze.data', (route) => route.abort('connectionreset'));
  await cut.goto(url);
  await failure(cut, 'a connection lost on the way', /could not load quillmaze\.data: the network failed/);
});
