// A new build reaches a player whole: after a visit to build A the server gets build B, and the
// next visit plays B with every file of B's (none of A's left in the page or its cache). A
// server caught half-way (C's service worker with B's game script) never reaches the player: the
// install fails and the page goes on with A, whole.
//   node update.mjs BUILD_WEB_DIR
import { execFileSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { Checks, Game, copyPage, needBuildAndBrowser, openPhone, repo, serve } from './page_harness.mjs';

const webDir = path.resolve(process.argv[2] || '');
const chromium = await needBuildAndBrowser(webDir);

// A build like the one given, told apart by a mark in its page and its game script, packed by
// the build's own step so that its service worker, file list and compressed copies are new.
function makeBuild(dir, mark) {
  copyPage(webDir, dir);
  const web = path.join(dir, '.web-source');
  fs.cpSync(path.join(repo, 'web'), web, { recursive: true });
  const index = path.join(web, 'index.html');
  fs.writeFileSync(index, fs.readFileSync(index, 'utf8')
    .replace('<head>', `<head>\n  <meta name="qm-build-mark" content="${mark}">`));
  fs.appendFileSync(path.join(dir, 'quillmaze.js'), `\n// build ${mark}\n`);
  execFileSync('python3', [path.join(repo, 'tools/web/pack_page.py'), '--quick', dir, web,
                           path.join(repo, 'dist/linux/icons')]);
  fs.rmSync(web, { recursive: true });
  const sw = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  return JSON.parse(/const BUILD = (\{.*\});/.exec(sw)[1]);
}

function deploy(from, site) {
  fs.rmSync(site, { recursive: true, force: true });
  copyPage(from, site);
}

await new Checks('web update').run(async (checks) => {
  const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-update-'));
  checks.cleanups.push(async () => fs.rmSync(tmp, { recursive: true, force: true }));
  const buildA = makeBuild(path.join(tmp, 'a'), 'A');
  const buildB = makeBuild(path.join(tmp, 'b'), 'B');
  checks.ok('the two builds have build ids of their own', buildA.id !== buildB.id);
  const site = path.join(tmp, 'site');
  deploy(path.join(tmp, 'a'), site);
  const url = await serve(checks, site);
  const context = await openPhone(checks, chromium);
  const page = context.pages()[0] || await context.newPage();
  const game = new Game(checks, page);

  // Each file the page was given since the last navigation, by the SHA-256 of its bytes.
  let seen = {};
  page.on('request', (r) => { if (r.isNavigationRequest() && r.frame() === page.mainFrame()) seen = {}; });
  page.on('response', async (r) => {
    const name = new URL(r.url()).pathname.slice(1) || 'index.html';
    try { seen[name] = crypto.createHash('sha256').update(await r.body()).digest('hex'); } catch { /* a 304 */ }
  });
  const visit = async (what) => {
    await page.goto(url);
    await game.waitFor(what, (s) => s.scene === 'Home');
    await page.waitForTimeout(500);
    return page.evaluate(async () => {
      const reg = await navigator.serviceWorker.ready;
      for (let i = 0; i < 100 && !navigator.serviceWorker.controller; i++) await new Promise((ok) => setTimeout(ok, 100));
      return { mark: document.querySelector('meta[name=qm-build-mark]').content, caches: await caches.keys(),
               waiting: !!reg.waiting };
    });
  };
  const wholeOf = (build, label) => {
    const files = Object.keys(seen).filter((n) => n in build.files);
    const foreign = files.filter((n) => seen[n] !== build.files[n].sha256);
    checks.ok(`the page of build ${label} loaded the game's files`,
              ['index.html', 'loader.js', 'quillmaze.js', 'quillmaze.wasm', 'quillmaze.data'].every((n) => files.includes(n)),
              files.join(' '));
    checks.ok(`every file the page got is build ${label}'s`, foreign.length === 0, foreign.join(' '));
  };

  let v = await visit('build A on the first visit');
  checks.ok('the first visit shows build A', v.mark === 'A', v.mark);
  checks.ok('build A is kept in its own cache', v.caches.length === 1 && v.caches[0] === `quillmaze-${buildA.id}`,
            JSON.stringify(v.caches));

  deploy(path.join(tmp, 'b'), site);
  v = await visit('build B on the visit after it was put on the server');
  checks.ok('the next visit shows build B', v.mark === 'B', v.mark);
  wholeOf(buildB, 'B');
  checks.ok("build A's cache is gone and B's is the only one",
            v.caches.length === 1 && v.caches[0] === `quillmaze-${buildB.id}`, JSON.stringify(v.caches));

  // A server half-way to build C: C's service worker and page, B's game script still there.
  const half = path.join(tmp, 'c');
  const buildC = makeBuild(half, 'C');
  for (const f of ['quillmaze.js', 'quillmaze.js.gz', 'quillmaze.js.br'])
    if (fs.existsSync(path.join(tmp, 'b', f))) fs.copyFileSync(path.join(tmp, 'b', f), path.join(half, f));
  deploy(half, site);
  v = await visit('build B while the server is half-way to build C');
  checks.ok('a half-made update leaves the page on build B', v.mark === 'B', v.mark);
  wholeOf(buildB, 'B');
  checks.ok("build B's cache stays, and no cache of C's is left",
            v.caches.length === 1 && v.caches[0] === `quillmaze-${buildB.id}`, `${JSON.stringify(v.caches)} (C is ${buildC.id})`);
  checks.ok('no half-made worker waits to take over', !v.waiting);
});
