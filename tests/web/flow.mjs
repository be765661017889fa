// The ways through the game's screens that the browser tests share: from the home screen to the
// level menu, and from a won level on to the next.
import { Failure, shown } from './harness.mjs';

// Home, past the daily gift when it is offered, to the level menu; returns the menu's state.
export async function openLevelMenu(game, player, { beforeFirstTouch } = {}) {
  await game.waitFor('the home screen', (s) => s.scene === 'Home');
  // The gift comes a few frames after the screen.
  await game.frames(10);
  const s = await game.state();
  if (beforeFirstTouch) await beforeFirstTouch(s);
  if (shown(s, 'DailyGiftPanel')) {
    await player.tap('DailyGiftPanel/Card/Later');
    await game.waitFor('the daily gift closed', (s) => !shown(s, 'DailyGiftPanel'), 5);
  }
  await player.tap('Home/Play');
  return game.waitFor('the level menu', (s) => shown(s, 'LevelsMenu'), 5);
}

// Turns the level menu to page `page` (of four, thirty levels each).
async function showPage(game, player, page) {
  for (let turns = 0; ; ++turns) {
    const s = await game.state();
    const at = [1, 2, 3, 4].find((p) => shown(s, `LevelsMenu/Page${p}`));
    if (at === page) return s;
    if (!at || turns > 4) throw new Failure(`the level menu does not turn to page ${page}`);
    await player.tap(`LevelsMenu/Page${at}/${at < page ? 'Next' : 'Previous'}`);
    await game.frames(2);
  }
}

export async function openLevel(game, player, n) {
  await showPage(game, player, Math.ceil(n / 30));
  await player.tap(`L${n}`);
}

// The levels still locked, from every page of the level menu.
export async function lockedLevels(game, player) {
  const locked = [];
  for (let page = 1; page <= 4; ++page) {
    const s = await showPage(game, player, page);
    for (const p of s.shown) {
      const m = new RegExp(`^LevelsMenu/Page${page}/Lock(\\d+)$`).exec(p);
      if (m) locked.push(Number(m[1]));
    }
  }
  return locked;
}

// Closes the simulated network's cards, each once it takes its close.
async function closeAds(game, player) {
  for (;;) {
    const s = await game.state();
    if (!s.adCards.length) return;
    const top = s.adCards[s.adCards.length - 1];
    if (!top.closable) {
      await game.frames(5);
      continue;
    }
    await player.tapAt(await player.where(top.close));
    await game.frames(2);
  }
}

// After a level's solution: the success panel, then Next to the following level, or the end of
// the game after the last.
export async function finishLevel(game, player, n, final) {
  await game.waitFor(`the success panel after level ${n}`, (s) => shown(s, 'TruePanel/Card'), 10);
  // The game asks for an interstitial after every other level's win (the second, the fourth...),
  // which the simulated network fills half a second later; a player who taps Next sooner meets
  // it on the next level, so it is waited for here.
  if (n % 2 === 0 && n < 120) {
    try {
      await game.waitFor(`the interstitial after level ${n}`, (s) => s.adCards.length, 2);
    } catch {}
  }
  await closeAds(game, player);
  if (final) {
    await game.waitFor('the end of the game', (s) => shown(s, 'TruePanel/Card/Final/Title'), 5);
    return;
  }
  for (let tries = 0; ; ++tries) {
    await player.tap('TruePanel/Card/Next');
    try {
      await game.waitFor(`level ${n + 1} after Next`, (s) => shown(s, `Level${n + 1}`) || s.adCards.length, 5);
    } catch (e) {
      if (tries) throw e;
    }
    const s = await game.state();
    if (shown(s, `Level${n + 1}`)) return closeAds(game, player);
    if (tries > 2) throw new Failure(`Next on level ${n} did not lead on`);
    await closeAds(game, player);
  }
}
