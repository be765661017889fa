// Stored progress at the ends of its 32-bit range, in the game's own scenes: every component
// that counts or steps with "level" or "highestLevel" takes it into the levels' range, and the
// store keeps what the save held until the player moves on.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "engine/object.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct StoredLevel {
  std::int32_t stored;
  int shown;  // the panel on screen
};

TEST(StoredExtremes, TheGameSceneShowsALevelInRangeAndLeavesTheSavedLevelAlone) {
  for (auto c :
       {StoredLevel{kMin, 1}, StoredLevel{-1, 1}, StoredLevel{121, 120}, StoredLevel{kMax, 120}}) {
    SCOPED_TRACE("stored level " + std::to_string(c.stored));
    app::HeadlessGame game(QM_ASSETS);
    game.store.set("level", c.stored);
    game.store.set("keygiven", 1);
    game.store.set("firstTime", 1);
    ASSERT_FALSE(game.engine.loadScene("Game Scene"));
    game.run(5);
    EXPECT_EQ(engine::textOf(&game.object("TopBar/LevelLabel")), "No." + std::to_string(c.shown));
    EXPECT_TRUE(game.object("Level" + std::to_string(c.shown)).shown());
    EXPECT_EQ(core::GameControl::instance.get()->level, c.stored < 0 ? 0 : 120);
    EXPECT_EQ(game.store.get("level"), c.stored) << "reading the level does not rewrite it";
  }
}

TEST(StoredExtremes, TheHomeScreenUnlocksWhatTheHighestLevelReachesAndKeepsIt) {
  for (std::int32_t highest : {kMin, -5, kMax}) {
    SCOPED_TRACE("highest level " + std::to_string(highest));
    app::HeadlessGame game(QM_ASSETS);
    game.store.set("highestLevel", highest);
    game.store.set("back", 1);
    ASSERT_FALSE(game.engine.loadScene("Home"));
    game.run(3);
    int unlocked = 0;
    for (int level = 2; level <= 120; ++level)
      unlocked += !game.object("Lock" + std::to_string(level)).shown();
    EXPECT_EQ(unlocked, highest > 0 ? 119 : 0);
    EXPECT_EQ(game.store.get("highestLevel"), highest);
  }
}

}  // namespace
