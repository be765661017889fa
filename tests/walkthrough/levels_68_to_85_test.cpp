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
#include "game_scene_test.h"

namespace {

class Levels68To85 : public walkthrough_test::GameSceneTest {
 protected:
  std::optional<bool> verdict() { return core::GameControl::instance.get()->answer; }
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
    {73, {"6"}, {"7", "six", " 6", "06"}},
    {74, {"1"}, {"9", "one", "1 ", "11"}},
    {78, {"14"}, {"2", "14 ", "1400", "41"}},
    {83, {"42"}, {"30", "41", "43", "42 ", "4 2"}},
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
        if (list == &c.wins) {
          ASSERT_GE(field.input->maxBytes, typed.size()) << "the field cannot hold the answer";
        }
        play("type Level" + n + "/Field \"" + typed + "\"\n");
        EXPECT_EQ(verdict(), list == &c.wins);
        // Each check sets the verdict anew; only an opened success panel would block the field.
        game.object("TruePanel").setShown(false);
      }
    }
  }
}

// The nose must be held the whole time even when earlier holds in the same run (levels 41 and
// 49, won by their own solutions, and the thermometer held again after) ran the hold timer.
TEST_F(Levels68To85, TheSheepWakesOnlyAfterAWholeHoldAfterLevels41And49WereWon) {
  // No interstitial between the levels: its card would take the presses meant for the nose.
  platform::SimulatedAdsConfig noAds;
  noAds.fill = platform::SimulatedAdsConfig::Fill::Never;
  game.ads.configure(noAds);
  open(41);
  game.store.set("tipsLeft", 100);  // skips to move on within the same scene
  play("hold Level41/Mouse 110\nwait 70\nexpect shown TruePanel\ntap TruePanel/Card/Next\n");
  for (int n = 42; n < 49; ++n) game.invoke("LevelControl", "Pass");
  game.run(1);
  ASSERT_TRUE(shown("Level49"));
  play(
      "hold Level49/Thermometer 110\ntype Level49/Field \"15\"\nwait 70\n"
      "expect shown TruePanel\n");
  // A finger back on the thermometer under the success panel leaves the timer run through.
  game.object("TruePanel").setShown(false);
  play("hold Level49/Thermometer 110\n");
  ASSERT_GE(core::GameControl::instance.get()->PressTime, 100);
  game.object("TruePanel").setShown(true);
  play("tap TruePanel/Card/Next\n");
  for (int n = 50; n < 76; ++n) game.invoke("LevelControl", "Pass");
  game.run(1);
  ASSERT_TRUE(shown("Level76"));

  play("hold Level76/Nose 95\nwait 2\n");
  EXPECT_TRUE(shown("Level76/SleepingSheep")) << "a hold short of the whole time woke the sheep";
  EXPECT_FALSE(shown("Level76/Sheep"));
  EXPECT_FALSE(shown("Tick"));
  play("hold Level76/Nose 10\nwait 2\n");
  EXPECT_TRUE(shown("Level76/Sheep"));
  EXPECT_FALSE(shown("Level76/SleepingSheep"));
  EXPECT_EQ(verdict(), true);
}

// Only the levels whose tip asks for it (75's yellow dot, 86's "click on level number 86")
// react to a tap on the level label; on their neighbours it stays a plain text. Only 75 draws
// on the label.
TEST_F(Levels68To85, TheLevelLabelWinsLevels75And86AndIsPlainTextOnTheirNeighbours) {
  for (int level : {74, 76, 85, 87}) {
    open(level);
    play("tap TopBar/LevelLabel\nwait 2\n");
    EXPECT_FALSE(verdict().has_value()) << "level " << level;
    EXPECT_FALSE(shown("TopBar/LevelLabel/Overlay")) << "level " << level;
  }
  for (int level : {75, 86}) {
    open(level);
    EXPECT_EQ(shown("TopBar/LevelLabel/Overlay"), level == 75) << "level " << level;
    play("tap TopBar/LevelLabel\n");
    EXPECT_EQ(verdict(), true) << "level " << level;
  }
}

}  // namespace
