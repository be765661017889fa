// The typed answers of levels 86 to 103, typed into each level's own field in the real game
// scene: every accepted form wins through the field the controller reads, and near misses lose.
// A level that reads the wrong field, or a field too short for its answer, fails here.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "engine/log.h"

namespace {

struct Typed {
  int level;
  std::string script;  // how the answer is given
  bool wins;
};

std::string type(int level, const std::string& text) {
  return "type Level" + std::to_string(level) + "/Field \"" + text + "\"";
}

std::vector<Typed> cases() {
  std::vector<Typed> all;
  auto add = [&](int level, std::vector<std::string> wins, std::vector<std::string> loses) {
    for (auto& t : wins) all.push_back({level, type(level, t), true});
    for (auto& t : loses) all.push_back({level, type(level, t), false});
  };
  add(87, {"6"}, {"2", "06", "6 ", "six"});
  add(89, {"owner", "director", "zoo owner", "Director", "Zoo Owner", "DIRECTOR", "OWNER"},
      {"the owner", "zoo  owner", "directors", "lion", " owner"});
  add(90, {"10-1=9"}, {"10 - 1 = 9", "10+1=9", "10-1=9 ", "9"});
  add(91, {}, {"2=2", "4", "2", ""});
  add(92, {"0"}, {"zero", "00", "2"});
  add(93, {"1"}, {"8", "one", "01"});
  add(94, {"5"}, {"1000", "999", "05"});
  add(100, {"wednesday", "Wednesday", "WEDNESDAY"}, {"wed", "wednesday.", "thursday"});
  add(101, {"0"}, {"16", "zero"});
  add(102, {"", "no", "No", "no direction", "NO DIRECTION", "nothing", "Nothing"},
      {"none", "no  direction", "right", "no direction!"});
  // The confirm button judges the field as it stands: nothing typed wins 102.
  all.push_back({102, "tap Level102/OK", true});
  all.push_back({91, "tap Level91/OK", false});
  return all;
}

class TypedLevels : public ::testing::TestWithParam<Typed> {};

TEST_P(TypedLevels, WinThroughTheirOwnFieldAndNearMissesLose) {
  const Typed& c = GetParam();
  app::HeadlessGame game{QM_ASSETS};
  game.store.set("level", c.level);
  game.store.set("highestLevel", c.level);
  auto error = game.engine.loadScene("Game Scene");
  ASSERT_FALSE(error) << *error;
  game.run(1);
  ASSERT_TRUE(game.object("Level" + std::to_string(c.level)).shownInScene());

  std::vector<app::ScriptStep> steps;
  ASSERT_EQ(app::parseScriptText(c.script + "\nwait 2\n", steps).kind,
            app::ScriptOutcome::Kind::Passed);
  engine::LogCapture log;
  auto outcome = app::runScript(game, steps, log);
  ASSERT_EQ(outcome.kind, app::ScriptOutcome::Kind::Passed) << outcome.message;
  EXPECT_EQ(game.object("Tick").shownInScene(), c.wins) << c.script;
  EXPECT_EQ(game.object("Cross").shownInScene(), !c.wins) << c.script;
}

INSTANTIATE_TEST_SUITE_P(Levels86To103, TypedLevels, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Typed>& info) {
                           return "Level" + std::to_string(info.param.level) + "_" +
                                  (info.param.wins ? "Wins" : "Loses") + "_" +
                                  std::to_string(info.index);
                         });

}  // namespace
