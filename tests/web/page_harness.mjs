// What the page's tests share: the browser build served as a host serves it (the project's own
// server, tools/web/serve.py, with its compressed copies), Debian's headless Chromium on a
// phone-sized touch screen, and the game driven through its state dump with real touches.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import readline from 'node:readline';
import { fileURLToPath } from 'node:url';

export const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// Exit 77 (ctest's skip) when there is no build or no playwright-core.
export async function needBuildAndBrowser(webDir) {
  if (!webDir || !fs.existsSync(path.join(webDir, 'sw.js'))) {
    console.log(`no browser build in ${webDir}: skipped`);
    process.exit(77);
  }
  try {
    return (await import('playwright-core')).chromium;
  } catch {
    console.log('playwright-core is not installed (npm ci in tests/web): skipped');
    process.exit(77);
  }
}

// The checks of one test program; a failed one ends it with the runner's closing line.
export class Checks {
  constructor(name) { this.name = name; this.passed = 0; this.cleanups = []; }
  ok(what, holds, detail = '') {
    if (holds) { this.passed++; return; }
    this.fail(`${what}${detail ? `: ${detail}` : ''}`);
  }
  fail(what) {
    const error = new Error(what);
    error.checkFailed = true;
    throw error;
  }
  async run(body) {
    let failed = 0;
    try {
      await body(this);
    } catch (e) {
      console.log(`FAILED: ${e.checkFailed ? e.message : e.stack || e}`);
      failed = 1;
    }
    for (const c of this.cleanups.reverse()) await c().catch(() => {});
    console.log(`${this.name}: ${this.passed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
  }
}

// tools/web/serve.py on a free loopback port, serving `dir`; with `log`, a file that gets a line
// "path status bytes" for each answer.
export async function serve(checks, dir, log) {
  const child = spawn('python3', [path.join(repo, 'tools/web/serve.py'), dir, '0', ...(log ? [log] : [])],
                      { stdio: ['ignore', 'pipe', 'inherit'] });
  checks.cleanups.push(async () => child.kill());
  const line = await new Promise((ok, no) => {
    readline.createInterface({ input: child.stdout }).once('line', ok);
    child.once('exit', (code) => no(new Error(`the page's server ended (${code})`)));
  });
  return line.trim();
}

// The answers in a server's log: [{ path, status, bytes }].
export function served(log) {
  if (!fs.existsSync(log)) return [];
  return fs.readFileSync(log, 'utf8').trim().split('\n').filter(Boolean).map((l) => {
    const [p, status, bytes] = l.split(' ');
    return { path: p, status: Number(status), bytes: Number(bytes) };
  });
}

// Chromium on a phone-sized touch screen, with a profile of its own in a temporary folder (a
// browser without one is a private window, where nothing can be installed).
export async function openPhone(checks, chromium, extraArgs = []) {
  let executablePath = process.env.CHROMIUM;
  if (!executablePath) {
    try {
      executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'])
        .toString().trim();
    } catch { checks.fail('no chromium on the PATH (set CHROMIUM)'); }
  }
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'qm-page-'));
  checks.cleanups.push(async () => fs.rmSync(profile, { recursive: true, force: true }));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    viewport: { width: 390, height: 844 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
    args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
           '--autoplay-policy=no-user-gesture-required', ...extraArgs],
  });
  checks.cleanups.push(() => context.close());
  return context;
}

// The game in one page: its state, waiting on it, and touches at its objects.
export class Game {
  constructor(checks, page) {
    this.checks = checks;
    this.page = page;
    this.logs = [];
    page.on('console', (m) => this.logs.push(m.text()));
    page.on('pageerror', (e) => this.logs.push(`page error: ${e.message}`));
  }

  state() { return this.page.evaluate(() => window.quillmaze.state()); }

  static shown(s, name) { return s.shown.some((p) => p === name || p.endsWith('/' + name)); }

  async waitFor(what, test, seconds = 60) {
    const end = Date.now() + seconds * 1000;
    let s;
    while (Date.now() < end) {
      try { s = await this.state(); } catch { s = undefined; }
      if (s && !s.starting && test(s)) return s;
      if (s && s.failed) break;
      const loadError = await this.page.evaluate(() => window.quillmaze && window.quillmaze.loadError)
        .catch(() => undefined);
      if (loadError) this.checks.fail(`${what}: the page says "${loadError}"`);
      await this.page.waitForTimeout(100);
    }
    console.log(this.logs.join('\n'));
    this.checks.fail(`${what}; the page's state: ${JSON.stringify(s && { scene: s.scene, shown: s.shown }).slice(0, 1500)}`);
  }

  // A real touch at the object's centre: canvas units (origin at the centre, y up) through the
  // game's fitting of its canvas (drawable pixels, origin at the bottom left) to CSS pixels.
  async tap(name) {
    const s = await this.state();
    const key = Object.keys(s.positions).find((p) => p === name || p.endsWith('/' + name));
    if (!key) this.checks.fail(`nothing shown is named ${name}`);
    const [x, y] = s.positions[key];
    const c = s.canvas, h = s.window.height;
    const box = await this.page.locator('#canvas').boundingBox();
    const ratio = s.window.width / box.width;
    const px = ((x + 360) * c.scale + c.x) / ratio + box.x;
    const py = (h - ((y + 640) * c.scale + c.y)) / ratio + box.y;
    await this.page.touchscreen.tap(px, py);
    await this.page.waitForTimeout(150);
  }

  // From the home screen (gift panel or not) through the level menu to level 1's success panel.
  async playLevelOne() {
    const s = await this.waitFor('the home screen', (s) => s.scene === 'Home');
    if (Game.shown(s, 'DailyGiftPanel')) {
      await this.tap('DailyGiftPanel/Card/Later');
      await this.waitFor('the gift panel closed', (s) => !Game.shown(s, 'DailyGiftPanel'));
    }
    await this.tap('Home/Play');
    await this.waitFor('the level menu', (s) => Game.shown(s, 'LevelsMenu'));
    await this.tap('L1');
    await this.waitFor('level 1', (s) => s.scene === 'Game Scene' && Game.shown(s, 'Level1'));
    const level = JSON.parse(fs.readFileSync(path.join(repo, 'assets/scenes/levels/level01.json'), 'utf8'));
    for (const line of level.solution) {
      const tapStep = /^tap (\S+)$/.exec(line);
      const shownStep = /^expect shown (\S+)$/.exec(line);
      if (tapStep) await this.tap(tapStep[1]);
      else if (shownStep) await this.waitFor(`level 1's "${line}"`, (s) => Game.shown(s, shownStep[1]), 20);
      else this.checks.fail(`level 1's solution has a step this test cannot play: ${line}`);
    }
    await this.waitFor('the success panel after level 1', (s) => Game.shown(s, 'TruePanel'), 20);
  }
}

// Copies a build's page (not the build tree around it) into a fresh folder a test may change.
export function copyPage(from, to) {
  fs.mkdirSync(to, { recursive: true });
  for (const entry of fs.readdirSync(from, { withFileTypes: true })) {
    const src = path.join(from, entry.name);
    if (entry.isDirectory() && entry.name === 'icons') {
      copyPage(src, path.join(to, entry.name));
    } else if (entry.isFile() && !/\.(a|txt|cmake|json)$|^Makefile$/.test(entry.name)) {
      fs.copyFileSync(src, path.join(to, entry.name));
    }
  }
}
