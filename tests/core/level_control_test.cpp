// Level sequencing: the shown panel, next and Pass with their refusals, the tenth-level tip,
// and the one-time start grant.

#include <gtest/gtest.h>

#include <string>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "core/level_control.h"

namespace {

// A controller, a sequencer and `panels` + 1 panel slots (slot 0 is never touched).
std::string sceneWith(int panels) {
  std::string levels, objects;
  // The loop includes the upper end, so 3 panels give the four slots P0 to P3. A panel's index in
  // Levels is therefore also its level number.
  for (int i = 0; i <= panels; ++i) {
    levels += (i ? ", " : "") + std::string("\"P") + std::to_string(i) + "\"";
    // Each object brings its own leading comma because the list is appended straight after the
    // last fixed object.
    objects += R"(, {"name": "P)" + std::to_string(i) + R"(", "shown": false})";
  }
  return R"({"objects": [
    {"name": "Controller", "components": [{"type": "GameControl",
        "fields": {"TruePanel": "TruePanel"}}]},
    {"name": "Sequencer", "components": [{"type": "LevelControl", "fields": {
        "Levels": [)" +
         levels + R"(], "levelText": "Label",
        "insufficient": "Insufficient", "PassedAll": "PassedAll"}}]},
    {"name": "Label", "text": ""},
    {"name": "TruePanel", "shown": false},
    {"name": "Insufficient", "shown": false},
    {"name": "PassedAll", "shown": false})" +
         objects + "]}";
}

class LevelControlTest : public ::testing::Test {
 protected:
  void start(int level, int tips, int highest) {
    game.store.set("level", level);
    game.store.set("tipsLeft", tips);
    game.store.set("highestLevel", highest);
    // Marks the one-time start grant as already given, so that it writes no tips into the store
    // during a test.
    game.store.set("keygiven", 1);
    auto error = game.loadText(sceneWith(120), "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  // Looks the sequencer up in the current scene on every call, so no pointer outlives a reload.
  // The scene must contain one, as the result is dereferenced unchecked.
  core::LevelControl& lc() { return *game.engine.scene()->findComponent<core::LevelControl>(); }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  bool shown(const std::string& name) { return game.object(name).shown(); }
  std::string label() { return engine::textOf(&game.object("Label")); }
  // Counts from P1 on, so a shown P0 would not change the result and needs its own check.
  int shownPanels() {
    int n = 0;
    for (int i = 1; i <= 120; ++i) n += shown("P" + std::to_string(i));
    return n;
  }

  app::HeadlessGame game;
};

TEST_F(LevelControlTest, StartShowsTheStoredLevelAndTreatsZeroAsOne) {
  start(0, 0, 0);
  EXPECT_EQ(lc().currentLevel(), 1);
  EXPECT_TRUE(shown("P1"));
  EXPECT_EQ(shownPanels(), 1);
  EXPECT_FALSE(shown("P0"));
  EXPECT_EQ(label(), "No.1");
}

TEST_F(LevelControlTest, NextOntoATenthLevelGrantsATip) {
  start(9, 4, 9);
  // Verdict, contact flag and open panel are set up as after a won level, so that next has all
  // three to clear.
  gc().setVerdict(true);
  gc().Collision = true;
  game.object("TruePanel").setShown(true);
  lc().next();
  EXPECT_EQ(label(), "No.10");
  EXPECT_TRUE(shown("P10"));
  EXPECT_EQ(shownPanels(), 1);
  EXPECT_FALSE(shown("TruePanel"));
  EXPECT_FALSE(gc().answer.has_value());
  EXPECT_FALSE(gc().Collision);
  EXPECT_EQ(game.store.get("level"), 10);
  // Arriving on level 10 adds one tip: 4 + 1 = 5.
  EXPECT_EQ(game.store.get("tipsLeft"), 5);
  EXPECT_EQ(game.store.get("highestLevel"), 10);
}

TEST_F(LevelControlTest, PassCostsTwoTipsAndNeverGrantsTheTenthTip) {
  start(9, 4, 9);
  lc().Pass();
  EXPECT_EQ(game.store.get("level"), 10);
  // 4 - 2 = 2. With the tenth-level tip on top it would be 3.
  EXPECT_EQ(game.store.get("tipsLeft"), 2);
  EXPECT_EQ(game.store.get("highestLevel"), 10);
}

TEST_F(LevelControlTest, AdvanceBelowTheHighestLevelLeavesItAlone) {
  start(3, 0, 50);
  // Level 4 is below the stored 50, and the highest level is not lowered to match.
  lc().next();
  EXPECT_EQ(game.store.get("level"), 4);
  EXPECT_EQ(game.store.get("highestLevel"), 50);
}

// One refused Pass: the stored level and tip count, and the name of the panel that must open.
struct Refusal {
  int level, tips;
  const char* panel;
};

class PassRefusalTest : public LevelControlTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(PassRefusalTest, ShowsOnlyItsPanelAndChangesNothing) {
  auto [level, tips, panel] = GetParam();
  start(level, tips, level);
  gc().Collision = true;
  lc().Pass();
  EXPECT_TRUE(shown(panel));
  EXPECT_FALSE(shown(std::string(panel) == "Insufficient" ? "PassedAll" : "Insufficient"));
  EXPECT_FALSE(gc().Collision);
  EXPECT_EQ(game.store.get("level"), level);
  EXPECT_EQ(game.store.get("tipsLeft"), tips);
  EXPECT_EQ(lc().currentLevel(), level);
}

// One tip is the largest count that cannot pay the price of two. On level 120 with one tip both
// reasons apply and Insufficient wins, so too few tips take precedence over the last level.
INSTANTIATE_TEST_SUITE_P(Cases, PassRefusalTest,
                         ::testing::Values(Refusal{5, 1, "Insufficient"},
                                           Refusal{120, 5, "PassedAll"},
                                           Refusal{120, 1, "Insufficient"}));

TEST_F(LevelControlTest, NextOnTheLastLevelOnlyLowersTheContactFlag) {
  start(120, 3, 120);
  game.object("TruePanel").setShown(true);
  gc().Collision = true;
  // 120 is the last slot and also a multiple of ten, yet the tips stay at 3, because a tip comes
  // only with an actual advance.
  lc().next();
  EXPECT_FALSE(gc().Collision);
  EXPECT_TRUE(shown("TruePanel"));
  EXPECT_EQ(game.store.get("level"), 120);
  EXPECT_EQ(game.store.get("tipsLeft"), 3);
}

TEST_F(LevelControlTest, TipsStoredEarlierInTheSameFrameAreNotLost) {
  start(9, 1, 9);
  game.store.set("tipsLeft", 3);  // say a rewarded video landed after this frame's refresh
  lc().Pass();
  EXPECT_EQ(game.store.get("tipsLeft"), 1) << "3 - 2, not the stale copy 1 refused";
  game.store.set("tipsLeft", 7);
  lc().next();  // onto 11: no grant, tips untouched
  EXPECT_EQ(game.store.get("tipsLeft"), 7);
}

TEST(LevelControlStartGrant, RunsOncePerInstallationAndWritesOnlyTheLowerCaseKey) {
  app::HeadlessGame game;
  ASSERT_FALSE(game.loadText(sceneWith(3)));
  game.run(1);
  EXPECT_EQ(game.store.get("keygiven"), 1);
  EXPECT_EQ(game.store.get("tipsleft"), 3);
  // The two keys differ only in case and are separate entries. The grant of 3 goes to tipsleft,
  // while tipsLeft, the count that Pass spends from, stays at 0.
  EXPECT_EQ(game.store.get("tipsLeft"), 0);
  // Emptying the granted amount makes a second grant visible: with keygiven already 1, the reload
  // must leave 0 and not bring back 3.
  game.store.set("tipsleft", 0);
  ASSERT_FALSE(game.loadText(sceneWith(3)));
  game.run(1);
  EXPECT_EQ(game.store.get("tipsleft"), 0);
}

}  // namespace
