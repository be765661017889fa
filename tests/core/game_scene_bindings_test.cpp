// The game scene binds every object GameControl shows on a contact win: `Light` while the contact
// flag stands, hidden again on the first frame without a verdict, and `awakenOwl`, which nothing
// hides once a contact has woken it.

#include <gtest/gtest.h>

#include "app/headless_game.h"
#include "core/game_control.h"

namespace {

TEST(GameSceneBindings, AContactWinShowsTheLightWhileItStandsAndWakesTheOwl) {
  app::HeadlessGame game(QM_ASSETS);
  game.store.set("level", 113);
  game.store.set("keygiven", 1);
  game.store.set("firstTime", 1);
  ASSERT_FALSE(game.engine.loadScene("Game Scene"));
  game.run(3);
  auto& gc = *core::GameControl::instance.get();
  ASSERT_TRUE(gc.Light.get() && gc.awakenOwl.get()) << "both are bound in the game scene";
  EXPECT_FALSE(gc.Light.get()->shownInScene());
  EXPECT_FALSE(gc.awakenOwl.get()->shown());

  gc.Collision = true;  // as the level's contact rule raises it
  game.run(1);
  EXPECT_TRUE(gc.Light.get()->shownInScene()) << "sparkles on the tick";
  game.run(70);
  ASSERT_TRUE(game.object("TruePanel").shown());
  EXPECT_TRUE(gc.awakenOwl.get()->shownInScene()) << "the owl on the success card";

  game.tap("TruePanel/Card/Next");
  game.run(2);
  EXPECT_FALSE(gc.Light.get()->shown()) << "gone once the flag is lowered";
  EXPECT_TRUE(gc.awakenOwl.get()->shown()) << "nothing hides the owl";
}

}  // namespace
