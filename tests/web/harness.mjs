// What every browser test of the page shares: the built page served from the loopback address,
// Debian's Chromium through playwright-core, and a tab's view of the game through its state dump
// (window.quillmaze.state()).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

export const kSkipped = 77;

export class Failure extends Error {}

// Ends the test: 77 when there is nothing to test with (no build, no playwright-core).
export function skip(why) {
  console.log(`${why}: skipped`);
  process.exit(kSkipped);
}

// The page's folder from the command line, and playwright-core's Chromium.
export async function setUp(webArg) {
  const webDir = webArg && path.resolve(webArg);
  if (!webDir || !fs.existsSync(path.join(webDir, 'quillmaze.wasm'))) skip(`no browser build in ${webDir}`);
  let chromium;
  try {
    ({ chromium } = await import('playwright-core'));
  } catch {
    skip('playwright-core is not installed (npm ci in tests/web)');
  }
  return { webDir, chromium };
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };

// The page and its files, on a free port of 127.0.0.1.
export async function serve(webDir) {
  const server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
    // A page of the same origin that is not the game, to look into its storage from.
    if (name === '/blank') {
      res.writeHead(200, { 'Content-Type': 'text/html' }).end('<!doctype html><title>blank</title>');
      return;
    }
    const file = path.join(webDir, name === '/' ? 'index.html' : path.normalize(name));
    if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// Chromium from the PATH (or $CHROMIUM). `gesture`: sound only after a user activation, as
// phones have it, where the default lets a test's page play at once.
export async function launch(chromium, { gesture = false } = {}) {
  let executablePath = process.env.CHROMIUM;
  if (!executablePath) {
    try {
      executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim();
    } catch {
      throw new Failure('no chromium on the PATH (set CHROMIUM)');
    }
  }
  return chromium.launch({
    executablePath,
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           // A hidden or covered tab keeps its frames: tests open several at once.
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
           '--disable-backgrounding-occluded-windows',
           `--autoplay-policy=${gesture ? 'user-gesture-required' : 'no-user-gesture-required'}`],
  });
}

export const phone = { viewport: { width: 412, height: 915 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
export const desktop = { viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 };

// One tab of the game.
export class Game {
  constructor(page) {
    this.page = page;
    this.logs = [];
    page.on('console', (m) => this.logs.push(m.text()));
    page.on('pageerror', (e) => this.logs.push(`page error: ${e.message}`));
    page.on('crash', () => { this.crashed = true; });
  }

  gone() {
    return this.crashed || this.page.isClosed();
  }

  state() {
    return this.page.evaluate(() => window.quillmaze.state());
  }

  // The state once `test` holds for it, within `seconds`; a Failure naming `what` otherwise.
  async waitFor(what, test, seconds = 30) {
    const end = Date.now() + seconds * 1000;
    let s;
    while (Date.now() < end) {
      if (this.gone()) throw new Failure(`${what}: the tab is gone`);
      try { s = await this.state(); } catch { s = undefined; }
      if (s && !s.starting && !s.failed && test(s)) return s;
      if (s && s.failed) break;
      await this.page.waitForTimeout(25);
    }
    const seen = s && { scene: s.scene, failed: s.failed, ads: s.adCards, shown: s.shown && s.shown.filter((p) => !p.includes('/') || /Panel|Card$|Level\d+$/.test(p)) };
    throw new Failure(`${what}; the page shows ${JSON.stringify(seen)}\n${this.logs.slice(-15).join('\n')}`);
  }

  // Lets the game step `n` frames (the page runs one a display refresh).
  frames(n) {
    return this.page.evaluate((n) => new Promise((done) => {
      let left = n;
      const tick = () => (--left <= 0 ? done() : requestAnimationFrame(tick));
      requestAnimationFrame(tick);
    }), n);
  }

  // Lets the game run for `n` frames, and as long as n frames of 1/60 s take on its clock,
  // which is the page's own: a slow page steps fewer, longer frames.
  framesOfTime(n) {
    return this.page.evaluate((n) => new Promise((done) => {
      const end = performance.now() + (n * 1000) / 60;
      const tick = (now) => (--n <= 0 && now >= end ? done() : requestAnimationFrame(tick));
      requestAnimationFrame(tick);
    }), n);
  }

  pageErrors() {
    return this.logs.filter((l) => l.startsWith('page error:'));
  }
}

// The object a script names, as the runner finds it: a path, or a name only one object has.
export function pathOf(s, ref) {
  const names = Object.keys(s.positions);
  if (names.includes(ref)) return ref;
  const matches = names.filter((p) => p.endsWith('/' + ref));
  return matches.length === 1 ? matches[0] : undefined;
}

export const shown = (s, ref) => pathOf(s, ref) !== undefined;

// A canvas point (canvas units, origin at the centre, y up) in the page's CSS pixels: through
// the game's letterbox (drawable pixels, origin at the bottom left) and the canvas's box.
export function pagePoint(s, box, [x, y]) {
  const c = s.canvas;
  const ratio = s.window.width / box.width;
  return {
    x: ((x + 360) * c.scale + c.x) / ratio + box.x,
    y: (s.window.height - ((y + 640) * c.scale + c.y)) / ratio + box.y,
  };
}

// Runs a test's body with a browser and the page's server, printing the outcome ctest reads.
export async function run(name, webArg, body, launchOptions) {
  const { webDir, chromium } = await setUp(webArg);
  const { server, url } = await serve(webDir);
  const started = Date.now();
  let browser;
  let code = 0;
  try {
    browser = await launch(chromium, launchOptions);
    await body({ browser, url, webDir });
    console.log(`${name}: passed in ${((Date.now() - started) / 1000).toFixed(1)} s`);
  } catch (e) {
    console.log(`FAILED (${name}, after ${((Date.now() - started) / 1000).toFixed(1)} s): ${e instanceof Failure ? e.message : e.stack || e}`);
    code = 1;
  } finally {
    if (browser) await browser.close();
    server.close();
  }
  process.exit(code);
}
