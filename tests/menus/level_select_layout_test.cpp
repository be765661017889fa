// The shipped level-select menu, as the home scene's templates lay it out: every level's
// button, lock and tick where the menu's arrays and the player expect them.

#include <gtest/gtest.h>

#include <string>

#include "app/headless_game.h"
#include "engine/scene.h"
#include "menus/menu_script.h"

namespace {

const std::filesystem::path kAssets = QM_ASSETS;

TEST(LevelSelectLayout, EveryLevelHasItsButtonLockAndTickOnItsPageGrid) {
  app::HeadlessGame game{kAssets};
  ASSERT_FALSE(game.load(kAssets / "scenes" / "home.json", "Home"));
  engine::Scene& scene = *game.engine.scene();
  auto* menu = scene.findComponent<menus::MenuScript>();
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->levelLock.size(), 119u);
  ASSERT_EQ(menu->checkBox.size(), 119u);
  for (int n = 1; n <= 120; ++n) {
    SCOPED_TRACE("level " + std::to_string(n));
    std::string page = "LevelsMenu/Page" + std::to_string((n - 1) / 30 + 1) + "/";
    engine::Object* button = scene.find(page + "L" + std::to_string(n));
    ASSERT_NE(button, nullptr);
    int cell = (n - 1) % 30;
    EXPECT_EQ(button->transform.position.x, -272 + 136 * (cell % 5));
    EXPECT_EQ(button->transform.position.y, 380 - 136 * (cell / 5));
    ASSERT_TRUE(button->text && button->button);
    EXPECT_EQ(button->text->text, std::to_string(n));
    ASSERT_EQ(button->button->click.size(), 1u);
    EXPECT_EQ(button->button->click[0].text, "MenuScript.Level" + std::to_string(n));
    // Lock i covers the button of level i + 2, tick i marks level i + 1.
    engine::Object* lock = scene.find(page + "Lock" + std::to_string(n));
    if (n >= 2) {
      ASSERT_NE(lock, nullptr);
      EXPECT_EQ(menu->levelLock[n - 2].get(), lock);
      EXPECT_EQ(lock->transform.position.x, button->transform.position.x);
      EXPECT_EQ(lock->transform.position.y, button->transform.position.y);
      EXPECT_TRUE(lock->shown());
    } else {
      EXPECT_EQ(lock, nullptr) << "level 1 is never locked";
    }
    engine::Object* tick = scene.find(page + "L" + std::to_string(n) + "/Tick" + std::to_string(n));
    if (n <= 119) {
      ASSERT_NE(tick, nullptr);
      EXPECT_EQ(menu->checkBox[n - 1].get(), tick);
      EXPECT_FALSE(tick->shown());
      // Clear of the number: the tick's lower edge stands above the digits' cap height.
      EXPECT_GT(tick->transform.position.y - tick->size.y / 2, button->text->fontSize * 0.75f / 2);
    } else {
      EXPECT_EQ(tick, nullptr) << "the last level is never ticked";
    }
  }
}

}  // namespace
