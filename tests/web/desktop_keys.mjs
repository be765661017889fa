// The game in a desktop browser: a 1280x800 window, a mouse and real key presses (the DevTools
// protocol's key events). A click on the canvas gives it the keys; five typed levels are
// answered from the physical keyboard, on levels 24 to 32 of a save that has them open; Escape
// closes a dialog; the browser's back on a level stays in the game, and on the home screen it
// does what Escape does there (the game's quit) without leaving the page.
//   node desktop_keys.mjs BUILD_WEB_DIR ASSETS_DIR
import { Failure, Game, desktop, run, shown } from './harness.mjs';
import { Player, kEnterKey, solutionOf, words } from './translator.mjs';
import { finishLevel, openLevelMenu } from './flow.mjs';
import { progressAt, seedSave } from './saves.mjs';

const [webArg, assetsDir] = process.argv.slice(2);

await run('keys and back in a desktop browser', webArg, async ({ browser, url }) => {
  const context = await browser.newContext(desktop);
  await seedSave(context, url, progressAt(24));
  const page = await context.newPage();
  const game = new Game(page);
  const player = new Player(game, 'mouse');
  await player.open();
  await page.goto(url);
  await game.waitFor('the home screen', (s) => s.scene === 'Home');
  await game.frames(10);

  // Escape closes a dialog: the daily gift if it is offered, and the settings.
  const focused = () => page.evaluate(() => document.activeElement && document.activeElement.id);
  let s = await game.state();
  if (shown(s, 'DailyGiftPanel')) {
    await page.keyboard.press('Escape');
    await game.waitFor('the daily gift closed by Escape', (s) => !shown(s, 'DailyGiftPanel'), 5);
  }
  // The keys go where the player clicked: away from the canvas first, then back on it.
  await page.evaluate(() => document.activeElement.blur());
  if ((await focused()) === 'canvas') throw new Failure('the canvas kept the focus');
  await player.tap('Home/Settings');
  await game.waitFor('the settings', (s) => shown(s, 'SettingsPanel/Card'), 5);
  if ((await focused()) !== 'canvas') throw new Failure(`a click on the canvas left the focus on "${await focused()}"`);
  await page.keyboard.press('Escape');
  await game.waitFor('the settings closed by Escape', (s) => !shown(s, 'SettingsPanel'), 5);
  await player.tap('Home/Play');
  await game.waitFor('the level menu', (s) => shown(s, 'LevelsMenu'), 5);

  await player.tap('L24');
  let typed = 0;
  for (let n = 24; typed < 5; ++n) {
    await game.waitFor(`level ${n}`, (s) => s.scene === 'Game Scene' && shown(s, `Level${n}`), 20);
    const solution = solutionOf(assetsDir, n);
    await player.play(solution, `level ${n}`);
    for (const l of solution) {
      if (words(l)[0] !== 'type') continue;
      typed++;
      // A click is no touch: the player has a keyboard.
      if (shown(await game.state(), kEnterKey)) throw new Failure(`the on-screen keyboard came up for a click on level ${n}`);
    }
    await finishLevel(game, player, n);
  }

  // Back on a level: the page stays, the level too, however often it is pressed.
  const before = page.url();
  const depth = await page.evaluate(() => history.length);
  const level = (await game.state()).shown.find((p) => /^Level\d+$/.test(p));
  for (let i = 0; i < 3; ++i) {
    await page.goBack();
    await game.frames(5);
  }
  s = await game.state();
  if (page.url() !== before || !shown(s, level))
    throw new Failure(`after the browser's back on ${level} the page is ${page.url()}, showing ${s.shown.filter((p) => /^Level/.test(p))}`);
  if ((await page.evaluate(() => history.length)) !== depth) throw new Failure('the history grew with each back');

  // On the home screen with nothing open, back is the game's quit: logged, and the page stays.
  await player.tap('TopBar/BackButton');
  await game.waitFor('the level menu after the back button', (s) => s.scene === 'Home' && shown(s, 'LevelsMenu'), 10);
  await game.frames(10);
  if (shown(await game.state(), 'DailyGiftPanel')) await player.tap('DailyGiftPanel/Card/Later');
  await player.tap('BackBar/Back');
  await game.waitFor('the home screen', (s) => shown(s, 'Home/Play'), 5);
  await page.goBack();
  await game.frames(5);
  if (!game.logs.some((l) => l.includes('Quit'))) throw new Failure('the back on the home screen did not quit the game');
  s = await game.state();
  if (page.url() !== before || s.scene !== 'Home') throw new Failure(`the back on the home screen left the page for ${page.url()}`);
  if (game.pageErrors().length) throw new Failure(`the page threw: ${game.pageErrors()[0]}`);
});
