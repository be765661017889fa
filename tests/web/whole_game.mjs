// The whole game on a phone in the browser: a 412x915 touch screen and no key event at all, from a
// fresh save. Each level's own solution from its level file is played as touches (one finger or
// two, taps, holds and drags; typing on the game's keyboard; a shake as a scrub), then Next, up
// to the end panel after level 120; a reload finds every level open. Sound must start with the
// first touch under a phone's autoplay rule, and the motion sensor is asked for inside it.
//   node whole_game.mjs BUILD_WEB_DIR ASSETS_DIR [FIRST-LAST] [SCREENSHOT_DIR]
// FIRST-LAST plays only those levels, from a save that has FIRST open (while working on a
// level). Exits 0 when every check holds, 1 naming the first that failed, 77 when there is no
// build or no playwright-core.
import path from 'node:path';

import { Failure, Game, phone, run, shown } from './harness.mjs';
import { Player, kEnterKey, solutionOf } from './translator.mjs';
import { finishLevel, lockedLevels, openLevel, openLevelMenu } from './flow.mjs';
import { progressAt, seedSave } from './saves.mjs';

const [webArg, assetsDir, range, shots] = process.argv.slice(2);
const [first, last] = (range || '1-120').split('-').map(Number);

await run('the whole game by touch', webArg, async ({ browser, url }) => {
  const context = await browser.newContext(phone);
  // What the page hears of keys, and when it asks for the motion sensor. Headless Chromium lets
  // any page play sound, so a phone's rule is played here: a context starts suspended and
  // resumes only inside a user activation (a touch's end, not its start).
  await context.addInitScript(() => {
    const Real = window.AudioContext;
    window.AudioContext = class extends Real {
      constructor(...a) {
        super(...a);
        super.suspend();
      }
      resume() {
        if (!navigator.userActivation.isActive) return Promise.reject(new DOMException('no user activation', 'NotAllowedError'));
        return super.resume();
      }
    };
    window.keyEvents = 0;
    for (const t of ['keydown', 'keyup', 'keypress']) window.addEventListener(t, () => window.keyEvents++, true);
    window.motionAsked = [];
    window.DeviceMotionEvent.requestPermission = () => {
      window.motionAsked.push({ during: window.event && window.event.type, active: navigator.userActivation.isActive });
      return Promise.resolve('granted');
    };
  });
  if (first > 1) await seedSave(context, url, progressAt(first));
  const page = await context.newPage();
  const game = new Game(page);
  const player = new Player(game, 'touch');
  await player.open();
  await page.goto(url);
  const audio = () => page.evaluate(() => Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state);
  await openLevelMenu(game, player, {
    beforeFirstTouch: async () => {
      const s = await audio();
      if (s !== 'suspended') throw new Failure(`before any touch the sound is "${s}", not "suspended": is the autoplay rule on?`);
    },
  });
  if ((await audio()) !== 'running') throw new Failure(`the sound is "${await audio()}" after the first touches`);
  const asked = await page.evaluate(() => window.motionAsked);
  if (asked.length !== 1 || !['pointerup', 'touchend'].includes(asked[0].during) || !asked[0].active)
    throw new Failure(`the motion sensor was asked for ${JSON.stringify(asked)}; once, inside a touch's end, is right`);

  await openLevel(game, player, first);
  const started = Date.now();
  const took = [];  // [level, milliseconds from its start to the next level's]
  for (let n = first; n <= last; ++n) {
    await game.waitFor(`level ${n}`, (s) => s.scene === 'Game Scene' && shown(s, `Level${n}`), 20);
    const t0 = Date.now();
    if (shots && n === 24) {
      // The README's picture: the keyboard up on the first typed level.
      await player.tap('Level24/Field');
      await game.waitFor('the keyboard on level 24', (s) => shown(s, kEnterKey), 5);
      await game.frames(20);
      await page.screenshot({ path: path.join(shots, 'web-phone.png') });
    }
    await player.play(solutionOf(assetsDir, n), `level ${n}`);
    await finishLevel(game, player, n, n === 120);
    took.push([n, Date.now() - t0]);
    if (n % 10 === 0) console.log(`level ${n} done, ${((Date.now() - started) / 1000).toFixed(0)} s`);
  }
  took.sort((a, b) => b[1] - a[1]);
  console.log(`${last - first + 1} levels in ${((Date.now() - started) / 1000).toFixed(0)} s; the slowest: ${took.slice(0, 5).map(([n, ms]) => `${n} (${(ms / 1000).toFixed(1)} s)`).join(', ')}`);
  if (shots) await page.screenshot({ path: path.join(shots, 'end.png') });

  // Progress outlives the page.
  await page.waitForTimeout(1000);
  await page.reload();
  await openLevelMenu(game, player);
  const locked = await lockedLevels(game, player);
  const open = Math.min(last + 1, 120);
  if (locked.length !== 120 - open || locked.some((n) => n <= open))
    throw new Failure(`after the reload levels ${open + 1} to 120 should be locked, and these are: ${locked}`);
  const keys = await page.evaluate(() => window.keyEvents);
  if (keys) throw new Failure(`the page had ${keys} key events on a touch-only phone`);
  if (game.pageErrors().length) throw new Failure(`the page threw: ${game.pageErrors()[0]}`);
  console.log(`${player.unchecked} checks of the solutions are the headless runner's only`);
}, { gesture: true });
