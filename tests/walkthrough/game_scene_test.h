#pragma once
// What the tests on the real game scene share: the game opened on a level a player has reached,
// and script lines played through the runner as a player's input, a failed step or check
// failing the test with the runner's message.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "engine/log.h"
#include "engine/object.h"

namespace walkthrough_test {

class GameSceneTest : public ::testing::Test {
 protected:
  void open(int level) {
    game.store.set("level", level);
    game.store.set("highestLevel", level);
    load();
    ASSERT_TRUE(game.object("Level" + std::to_string(level)).shownInScene());
  }
  // Loads the game scene on whatever the store holds.
  void load() {
    auto error = game.engine.loadScene("Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  void play(const std::string& script) {
    std::vector<app::ScriptStep> steps;
    auto parsed = app::parseScriptText(script, steps);
    ASSERT_EQ(parsed.kind, app::ScriptOutcome::Kind::Passed) << parsed.message;
    auto outcome = app::runScript(game, steps, log);
    ASSERT_EQ(outcome.kind, app::ScriptOutcome::Kind::Passed) << script << ": " << outcome.message;
  }
  bool shown(const std::string& path) { return game.object(path).shownInScene(); }

  engine::LogCapture log;
  app::HeadlessGame game{QM_ASSETS};
};

}  // namespace walkthrough_test
