// The page as an installable, offline game: its manifest parses and names icons that are there
// (and Chromium finds nothing that stops an install), the server sends compressed copies, the
// service worker is registered and keeps this build's files, the browser is asked to keep the
// saves at the first save, and after one visit the game loads and plays level 1 offline.
//   node offline_install.mjs BUILD_WEB_DIR
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Checks, Game, needBuildAndBrowser, openPhone, serve, served } from './page_harness.mjs';

const webDir = process.argv[2];
const chromium = await needBuildAndBrowser(webDir);

function pngSize(bytes) {
  const b = Buffer.from(bytes);
  if (b.toString('latin1', 1, 4) !== 'PNG') return null;
  return `${b.readUInt32BE(16)}x${b.readUInt32BE(20)}`;
}

await new Checks('web offline').run(async (checks) => {
  const log = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'qm-offline-')), 'served.log');
  checks.cleanups.push(async () => fs.rmSync(path.dirname(log), { recursive: true, force: true }));
  const url = await serve(checks, webDir, log);
  const context = await openPhone(checks, chromium);
  // What the page asks of the browser's storage, seen without changing the answer.
  await context.addInitScript(() => {
    window.persistAsked = [];
    if (navigator.storage && navigator.storage.persist) {
      const persist = navigator.storage.persist.bind(navigator.storage);
      navigator.storage.persist = () => { window.persistAsked.push(performance.now()); return persist(); };
    }
  });
  const page = context.pages()[0] || await context.newPage();
  const game = new Game(checks, page);
  const encodings = {};
  page.on('response', async (r) => {
    encodings[new URL(r.url()).pathname] = (await r.allHeaders())['content-encoding'] || 'none';
  });
  await page.goto(url);
  await game.waitFor('the home screen on the first visit', (s) => s.scene === 'Home');

  // The manifest, as the page links it.
  const manifestUrl = await page.evaluate(() => document.querySelector('link[rel=manifest]').href);
  const res = await context.request.get(manifestUrl);
  checks.ok('the manifest is served as a web manifest', res.ok() &&
            res.headers()['content-type'].startsWith('application/manifest+json'), res.status());
  let manifest;
  try { manifest = JSON.parse(await res.text()); } catch (e) { checks.fail(`the manifest does not parse: ${e.message}`); }
  checks.ok('the manifest names the game', manifest.name === 'Quillmaze' && manifest.short_name === 'Quillmaze');
  checks.ok('the manifest opens the game without the browser around it',
            ['standalone', 'fullscreen'].includes(manifest.display), manifest.display);
  checks.ok('the manifest holds the phone upright', manifest.orientation === 'portrait', manifest.orientation);
  checks.ok('the manifest has theme and background colours',
            /^#[0-9a-f]{6}$/i.test(manifest.theme_color) && /^#[0-9a-f]{6}$/i.test(manifest.background_color));
  const linkedIcons = await page.evaluate(() => [...document.querySelectorAll('link[rel~=icon], link[rel=apple-touch-icon]')]
    .map((l) => ({ rel: l.rel, href: l.href, sizes: l.sizes.value })));
  const icons = [...manifest.icons.map((i) => ({ href: new URL(i.src, manifestUrl).href, sizes: i.sizes })), ...linkedIcons];
  for (const want of ['192x192', '512x512'])
    checks.ok(`the manifest names a ${want} icon`, manifest.icons.some((i) => i.sizes === want));
  checks.ok('the page links a favicon and an apple-touch-icon',
            linkedIcons.some((l) => l.rel === 'icon') && linkedIcons.some((l) => l.rel === 'apple-touch-icon'),
            JSON.stringify(linkedIcons));
  for (const icon of icons) {
    const got = await context.request.get(icon.href);
    const size = got.ok() ? pngSize(await got.body()) : null;
    checks.ok(`the icon ${icon.href} is a PNG of its stated size`, size && (!icon.sizes || icon.sizes === size),
              `${got.status()} ${size}`);
  }
  const cdp = await context.newCDPSession(page);
  const installErrors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors;
  checks.ok('Chromium finds nothing that keeps the game from being installed', installErrors.length === 0,
            JSON.stringify(installErrors));

  checks.ok('the game arrives compressed', ['br', 'gzip'].includes(encodings['/quillmaze.wasm']) &&
            ['br', 'gzip'].includes(encodings['/quillmaze.data']), JSON.stringify(encodings));

  // The service worker: registered, in control, and its cache holding exactly this build.
  const worker = await page.evaluate(async () => {
    const reg = await navigator.serviceWorker.ready;
    for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((ok) => setTimeout(ok, 100));
    const names = await caches.keys();
    const kept = names.length === 1 ? (await (await caches.open(names[0])).keys()).map((r) => new URL(r.url).pathname) : [];
    return { script: reg.active && reg.active.scriptURL, controlled: !!navigator.serviceWorker.controller, names, kept };
  });
  checks.ok('the service worker is registered and controls the page',
            worker.script && worker.script.endsWith('/sw.js') && worker.controlled, JSON.stringify(worker));
  checks.ok('one cache, named for the build', worker.names.length === 1 && /^quillmaze-[0-9a-f]{16}$/.test(worker.names[0]),
            JSON.stringify(worker.names));
  for (const file of ['/index.html', '/loader.js', '/quillmaze.js', '/quillmaze.wasm', '/quillmaze.data'])
    checks.ok(`the cache keeps ${file}`, worker.kept.includes(file), JSON.stringify(worker.kept));
  // The worker's copy is the page's own download checked again (a 304), not a second one.
  for (const file of ['/quillmaze.wasm', '/quillmaze.data', '/quillmaze.js']) {
    const answers = served(log).filter((a) => a.path === file).map((a) => a.status);
    checks.ok(`${file} was sent once in full on the first visit`, answers.filter((s) => s === 200).length === 1,
              answers.join(' '));
  }

  // Offline from here on: the page, the game and level 1 come from the service worker.
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions',
                 { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  const fromNetwork = [];
  // The page's look for a newer build (sw.js) is expected to fail; nothing else may.
  page.on('requestfailed', (r) => { if (!r.url().endsWith('/sw.js')) fromNetwork.push(r.url()); });
  await page.reload();
  await game.waitFor('the home screen after an offline reload', (s) => s.scene === 'Home');
  await game.playLevelOne();
  checks.ok('nothing the page needed failed to load offline', fromNetwork.length === 0, fromNetwork.join(' '));
  await page.waitForTimeout(1500);
  const asked = await page.evaluate(() => window.persistAsked);
  checks.ok('the browser was asked once to keep the saves', asked.length === 1, JSON.stringify(asked));
  const errors = game.logs.filter((l) => l.startsWith('page error:'));
  checks.ok('the page threw no error', errors.length === 0, errors[0]);
});
