// Two tabs of the game on one save: the first plays; the second says so, never opens the saved
// progress (so it can neither read a half-changed save nor write over it), and takes over when
// asked once the first tab has gone, on the first tab's progress.
//   node two_tabs.mjs BUILD_WEB_DIR ASSETS_DIR
import { Failure, Game, phone, run, shown } from './harness.mjs';
import { Player, solutionOf } from './translator.mjs';
import { finishLevel, openLevelMenu } from './flow.mjs';
import { blankPage, savedText, savedValues } from './saves.mjs';

const [webArg, assetsDir] = process.argv.slice(2);
const kNotice = 'Quillmaze is open in another tab';

await run('one tab at a time', webArg, async ({ browser, url }) => {
  const context = await browser.newContext(phone);
  // Every opening of IndexedDB in a tab, where IDBFS would read or write the save.
  await context.addInitScript(() => {
    window.databaseOpens = 0;
    const open = IDBFactory.prototype.open;
    IDBFactory.prototype.open = function (...a) {
      window.databaseOpens++;
      return open.apply(this, a);
    };
  });
  const first = new Game(await context.newPage());
  const player = new Player(first, 'touch');
  await player.open();
  await first.page.goto(url);
  await openLevelMenu(first, player);
  await player.tap('L1');
  await first.waitFor('level 1', (s) => shown(s, 'Level1'));
  await player.play(solutionOf(assetsDir, 1), 'level 1');
  await finishLevel(first, player, 1);
  await first.page.evaluate(() => Module._qm_web_flush());
  await first.page.waitForTimeout(500);
  const observer = await blankPage(context, url);
  const saved = await savedText(observer);
  if (!saved || savedValues(saved).highestLevel !== 2) throw new Failure(`the first tab saved ${saved}`);

  const second = new Game(await context.newPage());
  await second.page.goto(url);
  const notice = second.page.locator('#tab-notice');
  await notice.waitFor({ timeout: 10000 });
  if (!(await notice.innerText()).includes(kNotice)) throw new Failure(`the second tab says "${await notice.innerText()}"`);
  // The second tab's game waits; the first one plays on.
  await second.page.waitForTimeout(1500);
  const waiting = await second.state();
  if (!waiting.starting) throw new Failure('the second tab started a game beside the first');
  if (await second.page.evaluate(() => window.databaseOpens)) throw new Failure('the second tab opened the saved progress');
  await player.tap('TopBar/ResetButton');
  await first.frames(5);

  // Asked to take over while the first tab is open, it waits for that tab to go.
  await second.page.getByRole('button').click();
  await second.page.waitForTimeout(1000);
  if (!(await second.state()).starting) throw new Failure('the second tab took over while the first was open');
  if (await second.page.evaluate(() => window.databaseOpens)) throw new Failure('the second tab opened the saved progress while waiting');
  if ((await savedText(observer)) !== saved) throw new Failure('the save changed while only the first tab played on it');

  await first.page.close();
  await second.waitFor('the second tab taking over', (s) => s.scene === 'Home', 20);
  if (await notice.count()) throw new Failure('the notice stayed after the takeover');
  const secondPlayer = new Player(second, 'touch');
  await secondPlayer.open();
  const menu = await openLevelMenu(second, secondPlayer);
  if (shown(menu, 'Lock2') || !shown(menu, 'Lock3')) throw new Failure('the second tab does not have the first tab\'s progress');
  if (second.pageErrors().length) throw new Failure(`the page threw: ${second.pageErrors()[0]}`);
});
