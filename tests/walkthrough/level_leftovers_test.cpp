// What one level counted or timed never carries into the next, in the real game scene: a count
// left on a skipped level, a hold finished on a skipped level 49, taps made before the reset
// button.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "core/game_control.h"
#include "engine/log.h"
#include "game_scene_test.h"

namespace {

class LevelLeftovers : public walkthrough_test::GameSceneTest {
 protected:
  void start(int level) {
    game.store.set("firstTime", 1);
    game.store.set("keygiven", 1);
    game.store.set("tipsLeft", 80);
    game.store.set("level", level);
    load();
  }
};

TEST_F(LevelLeftovers, TapsCountedOnASkippedLevelDoNotBlockLevel18) {
  start(11);
  play(
      "tap Level11/Plus x5\n"       // counted, never checked
      "tap TopBar/SkipButton x7\n"  // on to level 18
      "expect key level = 18\n"
      "tap Level18/Circle x3\n"
      "wait 70\n"
      "expect shown TruePanel\n");
}

TEST_F(LevelLeftovers, AHoldFinishedOnLevel49DoesNotFinishLevel76sHoldOnATap) {
  start(49);
  // The reading shown, the player skips rather than type it (a right answer would reset the
  // timer itself).
  play(
      "hold Level49/Thermometer 110\n"
      "expect shown Level49/Display/Reading\n"
      "tap TopBar/SkipButton x27\n"
      "expect key level = 76\n");
  // Level 76's hold, as its panel binds it: pointer down, one frame, pointer up.
  game.invoke("GameControl", "OnButtonpress");
  game.run(1);
  game.invoke("GameControl", "OnButtonStop");
  game.run(70);
  auto* gc = core::GameControl::instance.get();
  ASSERT_NE(gc, nullptr);
  EXPECT_FALSE(gc->answer.has_value()) << "a bare tap is no hold";
  EXPECT_FALSE(game.object("TruePanel").shownInScene());
}

TEST_F(LevelLeftovers, TheResetButtonStartsTheCountOver) {
  start(7);
  play(
      "tap Level7/Plus x3\n"
      "tap ResetButton\n"
      "tap Level7/Plus x4\n"
      "tap Level7/OK\n"
      "wait 70\n"
      "expect shown TruePanel\n");
}

}  // namespace
