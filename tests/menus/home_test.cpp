// The home scene and the way back from the game: real scene files for "Home" and "Game Scene",
// loaded by name through the engine, level buttons and the back button clicked through input.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/headless_game.h"
#include "engine/log.h"

namespace {

using nlohmann::json;

// Writes a home scene and a game scene as JSON files to a temporary directory, registers them by
// name and drives them frame by frame with taps and keys. The key-value store is what carries
// state across a scene change: the tests put highestLevel, back or Music there before loading, and
// read level, highestLevel and back from it afterwards. Loading comes first, then at least one
// frame, because the scripts set what is shown when they run. A level button leads to the game
// scene and its back button returns to the home scene, which then opens on the level-select menu
// instead of the home screen.
constexpr int kEntries = 119;  // locks and ticks: one fewer than the levels

std::string lock(int i) {
  return "Lock" + std::to_string(i);
}
std::string tick(int i) {
  return "Tick" + std::to_string(i);
}

// The controller and the menu sit on an object that is always shown; the level-select menu
// holds the locks, the ticks and three level buttons.
json homeScene() {
  json locks = json::array(), ticks = json::array(), menu = json::array();
  for (int i = 0; i < kEntries; ++i) {
    locks.push_back(lock(i));
    ticks.push_back(tick(i));
    // Ticks start hidden, so a tick that a test finds shown was switched on by the menu script.
    // Locks start shown, so a hidden one was switched off by it.
    menu.push_back({{"name", lock(i)}});
    menu.push_back({{"name", tick(i)}, {"shown", false}});
  }
  // The buttons land at x = -200, 0 and 200. Being 100 wide they leave gaps of 100, so a tap on
  // one cannot hit its neighbour.
  int x = -200;
  // The first level, one from the middle and the last.
  for (int level : {1, 37, 120}) {
    menu.push_back({{"name", "L" + std::to_string(level)},
                    {"size", {100, 100}},
                    {"position", {x, 0}},
                    {"button", {{"click", "MenuScript.Level" + std::to_string(level)}}}});
    x += 200;
  }
  json controller = {
      {"name", "Controller"},
      {"components",
       {{{"type", "HomeControl"},
         {"fields",
          {{"Music", "HomeMusic"},
           {"Home", "Home"},
           {"LevelsMenu", "LevelsMenu"},
           {"BackBar", "BackBar"}}}},
        {{"type", "MenuScript"}, {"fields", {{"levelLock", locks}, {"checkBox", ticks}}}}}}};
  return {{"objects",
           {controller,
            {{"name", "HomeMusic"}, {"music", "home_music"}},
            {{"name", "Home"}},
            {{"name", "LevelsMenu"}, {"children", menu}},
            {{"name", "BackBar"}}}}};
}

json gameScene() {
  json panels = json::array(), objects = json::array();
  // 121 panels, P0 to P120, so that a panel's index equals its level number: level 37 must show
  // P37.
  for (int i = 0; i <= 120; ++i) panels.push_back("P" + std::to_string(i));
  objects.push_back({{"name", "Controller"}, {"components", {{{"type", "GameControl"}}}}});
  objects.push_back(
      {{"name", "Sequencer"},
       {"components", {{{"type", "LevelControl"}, {"fields", {{"Levels", panels}}}}}}});
  for (int i = 0; i <= 120; ++i) objects.push_back({{"name", "P" + std::to_string(i)}});
  objects.push_back({{"name", "Back"},
                     {"size", {100, 100}},
                     {"position", {-300, 560}},
                     {"button", {{"click", "ManageScene.BackButton"}}},
                     {"components", {{{"type", "ManageScene"}}}}});
  return {{"objects", objects}};
}

class HomeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qm_home_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the file is complete on disk
    // before the engine is asked to load it.
    std::ofstream(dir / "home.json") << homeScene().dump();
    std::ofstream(dir / "game.json") << gameScene().dump();
    game.engine.addScene("Home", dir / "home.json");
    game.engine.addScene("Game Scene", dir / "game.json");
    game.store.set("keygiven", 1);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  // A failed ASSERT here leaves only this helper, not the test that called it. On success the
  // scene has run one frame, which the frame counts in the tests must include.
  void openHome() {
    auto error = game.engine.loadScene("Home");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  bool shown(const std::string& name) const { return game.object(name).shown(); }
  std::string sceneName() const { return game.engine.scene()->name(); }

  std::filesystem::path dir;
  engine::LogCapture log;
  app::HeadlessGame game;
};

TEST_F(HomeTest, FreshInstallationOpensOnTheHomeScreenWithEveryLock) {
  openHome();
  game.run(2);
  EXPECT_TRUE(shown("Home"));
  EXPECT_FALSE(shown("LevelsMenu"));
  EXPECT_FALSE(shown("BackBar"));
  for (int i = 0; i < kEntries; ++i) {
    EXPECT_TRUE(shown(lock(i))) << i;
    EXPECT_FALSE(shown(tick(i))) << i;
  }
  // Presence is checked apart from the value: SetUp does not store this key, so the menu itself
  // must have written it.
  EXPECT_EQ(game.store.values().count("highestLevel"), 1u) << "the menu writes its copy";
  EXPECT_EQ(game.store.get("highestLevel"), 0);
  // One frame in openHome() and two from run(2) make three.
  EXPECT_EQ(log.count("0"), 3) << "one line per frame step of the menu";
}

TEST_F(HomeTest, LocksAndTicksFollowTheHighestLevelReached) {
  // The scene is reloaded for each value, with the store set first. 0 and 1 reach no entry, 2 is
  // the first value to change one, and 120 changes all 119.
  for (int highest : {0, 1, 2, 120}) {
    SCOPED_TRACE("highest level " + std::to_string(highest));
    game.store.set("highestLevel", highest);
    openHome();
    for (int i = 0; i < kEntries; ++i) {
      // Lock i and tick i switch together, because reaching level i + 2 opens it and completes
      // level i + 1. With highest = 2 the bound is 0, so just entry 0 changes; with 120 it is 118,
      // the last entry.
      bool reached = i <= highest - 2;
      EXPECT_EQ(shown(lock(i)), !reached) << i;
      EXPECT_EQ(shown(tick(i)), reached) << i;
    }
  }
}

TEST_F(HomeTest, LevelButtonOpensTheGameOnItsLevelAndBackReturnsToTheMenu) {
  // 50 is above the level tapped below, so the test also shows that playing an earlier level does
  // not lower the record.
  game.store.set("highestLevel", 50);
  // With back at 1 the home scene starts on the level-select menu, where the level buttons can be
  // tapped.
  game.store.set("back", 1);
  openHome();
  game.tap("L37");
  ASSERT_EQ(sceneName(), "Game Scene");
  EXPECT_EQ(game.store.get("level"), 37);
  EXPECT_EQ(game.store.get("highestLevel"), 50);
  game.run(1);
  EXPECT_TRUE(shown("P37"));
  EXPECT_FALSE(shown("P1"));

  // The first start already consumed the flag set above, so the 1 read after this tap was stored
  // by the back button.
  game.tap("Back");
  ASSERT_EQ(sceneName(), "Home");
  EXPECT_EQ(game.store.get("back"), 1) << "stored before the home scene starts";
  game.run(1);
  EXPECT_FALSE(shown("Home"));
  EXPECT_TRUE(shown("LevelsMenu"));
  EXPECT_TRUE(shown("BackBar"));
  EXPECT_EQ(game.store.get("back"), 0) << "the flag is consumed at once";

  openHome();
  EXPECT_TRUE(shown("Home")) << "a later start opens on the home screen again";
}

TEST_F(HomeTest, LevelButtonOneOnAFreshInstallationRaisesTheHighestLevel) {
  game.store.set("back", 1);
  openHome();
  game.tap("L1");
  ASSERT_EQ(sceneName(), "Game Scene");
  EXPECT_EQ(game.store.get("level"), 1);
  // In this engine the menu's frame step runs after the click in the same frame.
  EXPECT_EQ(game.store.get("highestLevel"), 1);
}

TEST_F(HomeTest, HomeMusicFollowsTheMusicKeyOnEveryFrame) {
  // A stored 1 means music off and 0 means on, the reverse of what the key's name suggests.
  game.store.set("Music", 1);
  openHome();
  game.run(2);
  EXPECT_FALSE(shown("HomeMusic"));
  EXPECT_EQ(game.audio.count("home_music"), 0);
  game.store.set("Music", 0);
  game.run(1);
  EXPECT_TRUE(shown("HomeMusic"));
  EXPECT_EQ(game.audio.count("home_music"), 1);
}

TEST_F(HomeTest, BackKeyQuitsFromTheLevelSelectMenu) {
  game.store.set("back", 1);
  openHome();
  game.engine.input().keyDown(engine::Key::Back);
  game.run(1);
  EXPECT_TRUE(log.contains("Quit"));
  EXPECT_TRUE(game.device.quitRequested);
  EXPECT_FALSE(shown("Home")) << "it quits rather than going back to the home screen";
  EXPECT_TRUE(shown("LevelsMenu"));
}

}  // namespace
