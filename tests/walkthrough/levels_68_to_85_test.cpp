// Levels 68 to 85 in the real game scene: every accepted typed answer wins when typed into the
// level's own field, and near misses lose.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "core/game_control.h"
#include "engine/log.h"
#include "engine/object.h"

namespace {

const std::filesystem::path kAssets = QM_ASSETS;

class Levels68To85 : public ::testing::Test {
 protected:
  void open(int level) {
    game.store.set("level", level);
    game.store.set("highestLevel", level);
    auto error = game.engine.loadScene("Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
    ASSERT_TRUE(game.object("Level" + std::to_string(level)).shownInScene());
  }
  void play(const std::string& script) {
    std::vector<app::ScriptStep> steps;
    auto parsed = app::parseScriptText(script, steps);
    ASSERT_EQ(parsed.kind, app::ScriptOutcome::Kind::Passed) << parsed.message;
    auto outcome = app::runScript(game, steps, log);
    ASSERT_EQ(outcome.kind, app::ScriptOutcome::Kind::Passed) << script << ": " << outcome.message;
  }
  std::optional<bool> verdict() { return core::GameControl::instance.get()->answer; }
  bool shown(const std::string& name) { return game.object(name).shownInScene(); }

  engine::LogCapture log;
  app::HeadlessGame game{kAssets};
};

struct TypedCase {
  int level;
  std::vector<std::string> wins, loses;
};

const std::vector<TypedCase> kTyped = {
    {68, {"4"}, {"2", "6", " 4", "4 ", "04", "four"}},
    {69, {"cd", "CD", "Cd", "cD"}, {"de", "c d", "cd ", "dc", "c"}},
    {70, {"58"}, {"85", "58 ", "058", "5 8"}},
    {71, {"18"}, {"10", "11", "10.5", "18 ", "81"}},
};

TEST_F(Levels68To85, EachTypedAnswerWinsThroughItsOwnFieldAndNearMissesLose) {
  for (const auto& c : kTyped) {
    const std::string n = std::to_string(c.level);
    SCOPED_TRACE("level " + n);
    open(c.level);
    auto& field = game.object("Level" + n + "/Field");
    ASSERT_TRUE(field.input.has_value());
    for (const auto* list : {&c.wins, &c.loses}) {
      for (const auto& typed : *list) {
        SCOPED_TRACE("typed \"" + typed + "\"");
        // The field keeps what was typed after a check; start each attempt from an empty one.
        field.input->text.clear();
        ASSERT_GE(field.input->maxBytes, typed.size()) << "the field cannot hold the answer";
        play("type Level" + n + "/Field \"" + typed + "\"\n");
        EXPECT_EQ(verdict(), list == &c.wins);
        // Each check sets the verdict anew; only an opened success panel would block the field.
        game.object("TruePanel").setShown(false);
      }
    }
  }
}

}  // namespace
