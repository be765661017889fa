// The browser build fills a phone's whole screen: on 412 x 915 and 390 x 844 touch screens, in
// level 1, no row of the screenshot is the letterbox colour of old, the top bar's colour is the
// screenshot's top row and the banner's its bottom row; held sideways, the game says "Turn your
// phone upright" over itself and takes no tap; upright again, it plays on. On a notched 390 x 844
// phone (its safe-area insets set through the DevTools protocol, which CSS's env() then reports as
// a phone's browser does) the game is told them: the bar's colour fills the notch with its buttons
// below it, and the banner stands on the home indicator's edge, the backdrop under it.
//   node whole_screen.mjs BUILD_WEB_DIR [SCREENSHOT_STEM]
import fs from 'node:fs';
import path from 'node:path';
import { Checks, Game, needBuildAndBrowser, openPhone, serve } from './page_harness.mjs';

const webDir = path.resolve(process.argv[2] || '');
const stem = process.argv[3];
const chromium = await needBuildAndBrowser(webDir);

// The colours the checks look for, as the renderer draws them: the bars of the letterboxed
// build, the top bar's backdrop, the simulated banner.
const kLetterbox = [27, 29, 36];
const kTopBar = [0xff, 0xd1, 0x66];
const kBanner = [0x26, 0x32, 0x38];
const kWhite = [255, 255, 255];

// Per row of a screenshot: the share of its pixels within 3 of each colour. The page's own
// image decoder reads the PNG.
function rowShares(page, png, colours) {
  return page.evaluate(async ({ data, colours }) => {
    const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const g = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    g.drawImage(bitmap, 0, 0);
    const { data: px, width, height } = g.getImageData(0, 0, bitmap.width, bitmap.height);
    const near = (i, c) => Math.abs(px[i] - c[0]) <= 3 && Math.abs(px[i + 1] - c[1]) <= 3 &&
                           Math.abs(px[i + 2] - c[2]) <= 3;
    const rows = [];
    for (let y = 0; y < height; ++y) {
      const counts = colours.map(() => 0);
      for (let x = 0; x < width; ++x)
        colours.forEach((c, k) => { if (near(4 * (y * width + x), c)) ++counts[k]; });
      rows.push(counts.map((n) => n / width));
    }
    return rows;
  }, { data: png.toString('base64'), colours });
}

async function onePhone(checks, url, width, height, insets = { top: 0, bottom: 0 }) {
  const where = `${width} x ${height}` + (insets.top ? ` with insets ${insets.top} and ${insets.bottom}` : '');
  const context = await openPhone(checks, chromium);
  const page = context.pages()[0] || await context.newPage();
  await page.setViewportSize({ width, height });
  if (insets.top || insets.bottom) {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: { ...insets, left: 0, right: 0 } });
  }
  const game = new Game(checks, page);
  await page.goto(url);
  // A profile of its own: a fresh save, which opens on the daily gift.
  await game.waitFor(`${where}: the home screen with the daily gift`,
                     (s) => s.scene === 'Home' && Game.shown(s, 'DailyGiftPanel'));
  await game.tap('DailyGiftPanel/Card/Later');
  await game.waitFor('the gift panel closed', (s) => !Game.shown(s, 'DailyGiftPanel'));
  await game.tap('Home/Play');
  await game.waitFor('the level menu', (s) => Game.shown(s, 'LevelsMenu'));
  await game.tap('L1');
  const s = await game.waitFor('level 1', (s) => s.scene === 'Game Scene' && Game.shown(s, 'Level1'));
  const ratio = s.window.width / width;
  checks.ok(`${where}: the game draws the whole canvas`, s.window.height === Math.round(height * ratio),
            `${s.window.width} x ${s.window.height}`);
  checks.ok(`${where}: the game shows more canvas than 9:16`, s.view.top - s.view.bottom > 1281,
            JSON.stringify(s.view));
  // The insets the game was told, in device pixels: the view beyond the safe area at each end.
  const scale = s.canvas.scale;  // the screenshot has the drawing buffer's pixels
  const top = Math.round(insets.top * ratio), bottom = Math.round(insets.bottom * ratio);
  const told = [(s.view.top - s.safeView.top) * scale, (s.safeView.bottom - s.view.bottom) * scale];
  checks.ok(`${where}: the game keeps clear of the insets`,
            Math.abs(told[0] - top) <= 1 && Math.abs(told[1] - bottom) <= 1,
            `${told.map((v) => v.toFixed(1))} device pixels, not ${top} and ${bottom}`);

  // Until the banner has loaded and is drawn on the bottom row, or on the safe area's.
  let rows;
  const end = Date.now() + 20000;
  for (;;) {
    const png = await page.screenshot();
    rows = await rowShares(page, png, [kLetterbox, kTopBar, kBanner]);
    if (rows[rows.length - 1 - bottom][2] > 0.95) {
      if (stem) fs.writeFileSync(`${stem}-${width}x${height}${insets.top ? '-notched' : ''}.png`, png);
      break;
    }
    if (Date.now() > end)
      checks.fail(`${where}: the safe area's bottom row is not the banner's colour (shares ${rows[rows.length - 1 - bottom]})`);
    await page.waitForTimeout(250);
  }
  const barred = rows.findIndex((r) => r[0] > 0.99);
  checks.ok(`${where}: no row of the screenshot is the letterbox colour`, barred < 0, `row ${barred}`);
  checks.ok(`${where}: the top row is the top bar's colour`, rows[0][1] > 0.95, `share ${rows[0][1]}`);
  // The bar reaches down from the top, the banner up from the safe area's bottom, as high as on a
  // 9:16 canvas (150 and 100 of its 1280 units) past the insets; the bar's colour fills the notch
  // from side to side, where its buttons' white never shows.
  const barRows = rows.findIndex((r) => r[1] < 0.05);
  checks.ok(`${where}: the top bar is as high as on 9:16 below the notch`,
            Math.abs(barRows - top - 150 * scale) <= 3, `${barRows} rows, not ${top} + ${150 * scale}`);
  const notch = rows.slice(0, top);
  checks.ok(`${where}: the notch is the bar's colour alone`, notch.every((r) => r[1] > 0.99),
            `the first row that is not: ${notch.findIndex((r) => r[1] <= 0.99)}`);
  const bannerTop = rows.findLastIndex((r, y) => y < rows.length - bottom && r[2] < 0.05);
  const bannerRows = rows.length - bottom - 1 - bannerTop;
  checks.ok(`${where}: the banner is as high as on 9:16`, Math.abs(bannerRows - 100 * scale) <= 3,
            `${bannerRows} rows, not ${100 * scale}`);
  const indicator = rows.slice(rows.length - bottom);
  checks.ok(`${where}: nothing of the banner is under the home indicator`,
            indicator.every((r) => r[2] < 0.05), `banner rows there: ${indicator.filter((r) => r[2] >= 0.05).length}`);

  // Sideways: the notice over the game, and level 1's solution does nothing.
  await page.setViewportSize({ width: height, height: width });
  await game.waitFor(`${where} sideways: the notice`,
                     (s) => s.asksToTurnUpright && s.window.width > s.window.height);
  const png = await page.screenshot();
  if (stem) fs.writeFileSync(`${stem}-${height}x${width}${insets.top ? '-notched' : ''}.png`, png);
  const sideways = await rowShares(page, png, [kWhite, kTopBar]);
  checks.ok(`${where} sideways: a row holds the notice's white words`, sideways.some((r) => r[0] > 0.1));
  checks.ok(`${where} sideways: the top bar is under the shade`, !sideways.some((r) => r[1] > 0.5));
  await game.tap('ResetButton');
  await game.tap('Level1/Sun');
  await page.waitForTimeout(300);
  checks.ok(`${where} sideways: taps under the notice answer nothing`,
            !Game.shown(await game.state(), 'TruePanel'));
  // Upright again, the same taps answer.
  await page.setViewportSize({ width, height });
  await game.waitFor('upright again', (s) => !s.asksToTurnUpright && s.window.height > s.window.width);
  await game.tap('ResetButton');
  await game.tap('Level1/Sun');
  await game.waitFor(`${where}: the success panel upright`, (s) => Game.shown(s, 'TruePanel'), 10);
  const errors = game.logs.filter((l) => l.startsWith('page error:'));
  checks.ok(`${where}: the page threw nothing`, errors.length === 0, errors[0]);
}

await new Checks('web whole screen').run(async (checks) => {
  const url = await serve(checks, webDir);
  await onePhone(checks, url, 412, 915);
  await onePhone(checks, url, 390, 844);
  // An iPhone 14's notch and home indicator.
  await onePhone(checks, url, 390, 844, { top: 47, bottom: 34 });
});
