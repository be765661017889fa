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

namespace {

class LevelLeftovers : public ::testing::Test {
 protected:
  void start(int level) {
    game.store.set("firstTime", 1);
    game.store.set("keygiven", 1);
    game.store.set("tipsLeft", 80);
    game.store.set("level", level);
    auto error = game.engine.loadScene("Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  void play(const std::string& script) {
    std::vector<app::ScriptStep> steps;
    auto parsed = app::parseScriptText(script, steps);
    ASSERT_EQ(parsed.kind, app::ScriptOutcome::Kind::Passed) << parsed.message;
    auto outcome = app::runScript(game, steps, log);
    ASSERT_EQ(outcome.kind, app::ScriptOutcome::Kind::Passed) << outcome.message;
  }

  engine::LogCapture log;
  app::HeadlessGame game{QM_ASSETS};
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
