// The browser build fills a phone's whole screen: on 412 x 915 and 390 x 844 touch screens, in
// level 1, no row of the screenshot is the letterbox colour of old, the top bar's colour is the
// screenshot's top row and the banner's its bottom row; held sideways, the game says "Turn your
// phone upright" over itself and takes no tap; upright again, it plays on.
//   node whole_screen.mjs BUILD_WEB_DIR [SCREENSHOT_STEM]
// Exits 0 when every check holds, 1 naming the first that failed, 77 when there is no build or
// no playwright-core (scripts/test.sh builds the page and runs `npm ci` here first).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const [webArg, stem] = process.argv.slice(2);
const webDir = webArg && path.resolve(webArg);
if (!webDir || !fs.existsSync(path.join(webDir, 'quillmaze.wasm'))) {
  console.log(`no browser build in ${webDir}: skipped`);
  process.exit(77);
}
let chromium;
try {
  ({ chromium } = await import('playwright-core'));
} catch {
  console.log('playwright-core is not installed (npm ci in tests/web): skipped');
  process.exit(77);
}

class Failure extends Error {}
const fail = (what) => { throw new Failure(what); };

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://localhost').pathname);
  const file = path.join(webDir, name === '/' ? 'index.html' : path.normalize(name));
  if (!file.startsWith(webDir + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

let executablePath = process.env.CHROMIUM;
if (!executablePath) {
  try { executablePath = execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser']).toString().trim(); }
  catch { console.log('FAILED: no chromium on the PATH (set CHROMIUM)'); process.exit(1); }
}
const browser = await chromium.launch({
  executablePath,
  args: ['--use-gl=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic'],
});

// The colours the checks look for, as the renderer draws them: the bars of the letterboxed
// build, the top bar's backdrop, the simulated banner.
const kLetterbox = [27, 29, 36];
const kTopBar = [0xff, 0xd1, 0x66];
const kBanner = [0x26, 0x32, 0x38];

// Per row of a screenshot: the share of its pixels within 3 of each colour. The page's own
// image decoder reads the PNG.
async function rowShares(page, png, colours) {
  return page.evaluate(async ({ data, colours }) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const g = canvas.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const { data: px, width, height } = g.getImageData(0, 0, bitmap.width, bitmap.height);
    const rows = [];
    for (let y = 0; y < height; ++y) {
      const counts = colours.map(() => 0);
      for (let x = 0; x < width; ++x) {
        const i = 4 * (y * width + x);
        colours.forEach((c, k) => {
          if (Math.abs(px[i] - c[0]) <= 3 && Math.abs(px[i + 1] - c[1]) <= 3 && Math.abs(px[i + 2] - c[2]) <= 3)
            ++counts[k];
        });
      }
      rows.push(counts.map((n) => n / width));
    }
    return rows;
  }, { data: png.toString('base64'), colours });
}

async function onePhone(width, height) {
  const where = `${width} x ${height}`;
  const context = await browser.newContext({
    viewport: { width, height }, deviceScaleFactor: 1, isMobile: true, hasTouch: true,
  });
  try {
    const page = await context.newPage();
    const errors = [];
    page.on('pageerror', (e) => errors.push(e.message));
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
      fail(`${where}: ${what}; the page's state: ${JSON.stringify(s && { scene: s.scene, window: s.window, asksToTurnUpright: s.asksToTurnUpright }).slice(0, 500)}`);
    };
    const shown = (s, name) => s.shown.some((p) => p === name || p.endsWith('/' + name));
    // A touch where the object is drawn: its canvas point through the dump's camera to the
    // page's CSS pixels.
    const tap = async (name) => {
      const s = await state();
      const key = Object.keys(s.positions).find((p) => p === name || p.endsWith('/' + name));
      if (!key) fail(`${where}: nothing shown is named ${name}`);
      const [x, y] = s.positions[key];
      const c = s.canvas;
      const box = await page.locator('#canvas').boundingBox();
      const ratio = s.window.width / box.width;
      await page.touchscreen.tap(((x + 360) * c.scale + c.x) / ratio + box.x,
                                 (s.window.height - ((y + 640) * c.scale + c.y)) / ratio + box.y);
      await page.waitForTimeout(150);
    };

    await page.goto(url);
    await waitFor('the home screen', (s) => s.scene === 'Home' && shown(s, 'DailyGiftPanel'));
    await tap('DailyGiftPanel/Card/Later');
    await waitFor('the gift panel closed', (s) => !shown(s, 'DailyGiftPanel'));
    await tap('Home/Play');
    await waitFor('the level menu', (s) => shown(s, 'LevelsMenu'));
    await tap('L1');
    let s = await waitFor('level 1', (s) => s.scene === 'Game Scene' && shown(s, 'Level1'));
    if (s.window.width !== width || s.window.height !== height)
      fail(`${where}: the game draws ${s.window.width} x ${s.window.height}`);
    if (s.view.top - s.view.bottom <= 1281) fail(`${where}: the game shows no more canvas than 9:16`);

    // Until the banner has loaded and is drawn on the bottom row.
    let rows, last = '';
    const end = Date.now() + 20000;
    for (;;) {
      const png = await page.screenshot();
      rows = await rowShares(page, png, [kLetterbox, kTopBar, kBanner]);
      if (rows[rows.length - 1][2] > 0.95) {
        if (stem) fs.writeFileSync(`${stem}-${width}x${height}.png`, png);
        break;
      }
      last = rows[rows.length - 1].join(', ');
      if (Date.now() > end) fail(`${where}: the bottom row is not the banner's colour (shares ${last})`);
      await page.waitForTimeout(250);
    }
    const barred = rows.findIndex((r) => r[0] > 0.99);
    if (barred >= 0) fail(`${where}: row ${barred} of the screenshot is the letterbox colour`);
    if (rows[0][1] < 0.95) fail(`${where}: the top row is not the top bar's colour (share ${rows[0][1]})`);
    // The bar reaches down from the top, the banner up from the bottom: both about a tenth of a
    // 9:16 canvas (150 and 100 of its 1280 units).
    const scale = s.canvas.scale;
    const barRows = rows.findIndex((r) => r[1] < 0.05);
    if (Math.abs(barRows - 150 * scale) > 3) fail(`${where}: the top bar is ${barRows} rows high, not ${150 * scale}`);
    const bannerRows = rows.length - 1 - rows.findLastIndex((r) => r[2] < 0.05);
    if (Math.abs(bannerRows - 100 * scale) > 3)
      fail(`${where}: the banner is ${bannerRows} rows high, not ${100 * scale}`);

    // Sideways: the notice over the game, and a tap on the right answer does nothing.
    await page.setViewportSize({ width: height, height: width });
    s = await waitFor('the notice sideways', (s) => s.asksToTurnUpright && s.window.width === height);
    const png = await page.screenshot();
    if (stem) fs.writeFileSync(`${stem}-${height}x${width}.png`, png);
    const sideways = await rowShares(page, png, [[255, 255, 255], kTopBar]);
    if (!sideways.some((r) => r[0] > 0.1)) fail(`${where} sideways: no row holds the notice's white words`);
    if (sideways.some((r) => r[1] > 0.5)) fail(`${where} sideways: the top bar shows unshaded`);
    await tap('ResetButton');
    await tap('Level1/Sun');
    await page.waitForTimeout(300);
    if (shown(await state(), 'TruePanel')) fail(`${where} sideways: taps answered under the notice`);
    // Upright again, the same taps answer (level 1's solution).
    await page.setViewportSize({ width, height });
    await waitFor('upright again', (s) => !s.asksToTurnUpright && s.window.width === width);
    await tap('ResetButton');
    await tap('Level1/Sun');
    await waitFor('the success panel upright', (s) => shown(s, 'TruePanel'), 10);
    if (errors.length) fail(`${where}: the page threw ${errors.length} times, first: ${errors[0]}`);
  } finally {
    await context.close();
  }
}

let exitCode = 0;
try {
  await onePhone(412, 915);
  await onePhone(390, 844);
  console.log('web: 1 passed, 0 failed');
} catch (e) {
  console.log(`FAILED: ${e instanceof Failure ? e.message : e.stack || e}`);
  console.log('web: 0 passed, 1 failed');
  exitCode = 1;
} finally {
  await browser.close();
  server.close();
}
process.exit(exitCode);
