// A tab killed at random moments while it advances through levels, 30 times over (the renderer
// crashed through the DevTools protocol, or the tab closed): each time the next tab opens on one
// of the states the game saved, never on one older than the last the page had reported written
// to IndexedDB, and never on a fresh start once anything was written. Half the kills fall within
// a few milliseconds of a write-through's start, where a torn write would show.
//   node killed_tab.mjs BUILD_WEB_DIR ASSETS_DIR [KILLS] [SEED]
import { Failure, Game, desktop, run, shown } from './harness.mjs';
import { Player, solutionOf } from './translator.mjs';
import { finishLevel, openLevel, openLevelMenu } from './flow.mjs';
import { blankPage, savedText, savedValues } from './saves.mjs';

const [webArg, assetsDir, killsArg, seedArg] = process.argv.slice(2);
const kills = Number(killsArg || 30);
let seed = Number(seedArg || Date.now() % 100000);

// A small seeded generator, so that a failure can be played again with its seed.
function random() {
  seed = (seed * 16807) % 2147483647;
  return (seed - 1) / 2147483646;
}

// Plays on from the level menu until the tab dies under it.
async function advance(game, player, level) {
  await openLevelMenu(game, player);
  await openLevel(game, player, level);
  for (let n = level; n < 120; ++n) {
    await game.waitFor(`level ${n}`, (s) => shown(s, `Level${n}`), 20);
    await player.play(solutionOf(assetsDir, n), `level ${n}`);
    await finishLevel(game, player, n);
  }
}

await run(`a tab killed ${kills} times`, webArg, async ({ browser, url }) => {
  console.log(`seed ${seed}`);
  const context = await browser.newContext(desktop);
  // Every state of the save file, in the order the game saved them, kept by the tabs in local
  // storage (the browser keeps that, where a dying tab's last messages to this test can be
  // lost); the tab reports the start and end of each write-through to IndexedDB, and which
  // state it carries.
  let tab;  // the live tab's record
  await context.exposeBinding('reportWrite', (source, phase, state) => {
    if (!tab || source.page !== tab.page) return;
    if (phase === 'writing') {
      tab.writing = state;
      if (tab.onWriting) tab.onWriting();
    }
    if (phase === 'written') tab.written = Math.max(tab.written, tab.writing);
  });
  await context.addInitScript(() => {
    window.addEventListener('quillmaze-save', (e) => {
      const states = JSON.parse(localStorage.getItem('savedStates') || '[]');
      if (e.detail === 'saved') {
        states.push(FS.readFile('/save/progress.save', { encoding: 'utf8' }));
        localStorage.setItem('savedStates', JSON.stringify(states));
      } else {
        window.reportWrite(e.detail, states.length - 1);
      }
    });
  });
  const observer = await blankPage(context, url);
  const savedStates = () => observer.evaluate(() => JSON.parse(localStorage.getItem('savedStates') || '[]'));

  let written = -1;  // the newest state any tab had reported written
  const crashes = { crash: 0, close: 0 };
  for (let k = 0; k < kills; ++k) {
    const text = await savedText(observer);
    const states = await savedStates();
    const at = text === null ? -1 : states.lastIndexOf(text);
    if (written >= 0 && text === null) throw new Failure(`kill ${k}: the tab opens on a fresh start after state ${written} was written`);
    if (text !== null && at < 0) throw new Failure(`kill ${k}: IndexedDB holds a state the game never saved:\n${text}`);
    if (at < written) throw new Failure(`kill ${k}: IndexedDB holds state ${at}, older than state ${written}, written before`);
    const level = text === null ? 1 : savedValues(text).level || 1;

    const page = await context.newPage();
    const game = new Game(page);
    const player = new Player(game, 'mouse');
    await player.open();
    tab = { page, writing: -1, written };
    const how = random() < 0.5 ? 'crash' : 'close';
    const kill = () => (tab.killed = tab.killed || killNow());
    const killNow = async () => {
      crashes[how]++;
      if (how === 'crash') {
        // The renderer dies before it could answer.
        const crashed = new Promise((ok) => page.once('crash', ok));
        player.cdp.send('Page.crash').catch(() => {});
        await Promise.race([crashed, new Promise((ok) => setTimeout(ok, 5000))]);
      }
      await page.close({ runBeforeUnload: false }).catch(() => {});
    };
    if (random() < 0.5) {
      tab.onWriting = () => setTimeout(kill, random() * 15);
    } else {
      setTimeout(kill, 100 + random() * 2000);
    }
    const played = page.goto(url).then(async () => {
      if (text !== null) {
        await game.waitFor('the game', (s) => s.scene === 'Home');
        const lost = game.logs.find((l) => /damaged|first run/i.test(l));
        if (lost) throw new Failure(`kill ${k}: the reopened tab logged "${lost}"`);
      }
      return advance(game, player, level);
    });
    try {
      await played;
    } catch (e) {
      if (!tab.killed) throw e;
    }
    for (let i = 0; !tab.killed && i < 100; ++i) await new Promise((ok) => setTimeout(ok, 50));
    if (!tab.killed) throw new Failure(`kill ${k}: the tab played through to the last level`);
    // A closed tab saves on its way out: all it reports comes before its close ends.
    await tab.killed;
    written = Math.max(written, tab.written);
    tab = undefined;
  }
  console.log(`${(await savedStates()).length} states saved, the newest written ${written}; ${crashes.crash} crashes, ${crashes.close} closes`);
});
