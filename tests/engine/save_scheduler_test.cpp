// When progress reaches the disk: at the end of a frame that changed progress or asked for a
// scene load, on focus loss, and otherwise at most once a second; never on every write.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/headless_game.h"
#include "engine/save_scheduler.h"
#include "platform/save_file.h"

namespace {

class SaveSchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() /
          ("qm_saver_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir);
    auto saver = std::make_unique<engine::SaveScheduler>(game.store,
                                                         platform::SaveFile(dir / "progress.save"));
    saver->load();
    scheduler = saver.get();
    game.engine.setSaveScheduler(std::move(saver));
    ASSERT_FALSE(game.loadText(R"({"objects": []})"));
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  platform::StoredValues onDisk() {
    return platform::SaveFile(dir / "progress.save").load().values;
  }

  std::filesystem::path dir;
  engine::SaveScheduler* scheduler = nullptr;
  app::HeadlessGame game;
};

TEST_F(SaveSchedulerTest, ProgressIsSavedAtTheEndOfItsFrameOnce) {
  game.store.set("level", 5);
  game.store.set("level", 6);
  game.store.set("tipsLeft", 2);
  EXPECT_EQ(scheduler->saves(), 0) << "writes alone never touch the disk";
  game.run(1);
  EXPECT_EQ(scheduler->saves(), 1);
  EXPECT_EQ(onDisk().at("level"), 6);
  game.run(30);
  EXPECT_EQ(scheduler->saves(), 1) << "nothing changed, nothing written";
}

TEST_F(SaveSchedulerTest, SettingsWaitForTheOnceASecondSave) {
  game.run(1);
  int before = scheduler->saves();
  for (int frame = 0; frame < 120; ++frame) {
    game.store.set("Music", frame % 2);  // a setting flipping on every frame
    game.run(1, 1.0f / 60);
  }
  EXPECT_GE(scheduler->saves() - before, 1);
  EXPECT_LE(scheduler->saves() - before, 3) << "at most about once a second";
}

TEST_F(SaveSchedulerTest, FocusLossAndSceneLoadsFlushAtOnce) {
  game.run(1);
  game.store.set("Vibration", 1);
  game.engine.setFocus(false);
  EXPECT_EQ(onDisk().at("Vibration"), 1);
  game.store.set("back", 1);
  game.engine.requestSceneLoad("Home");  // unknown here: the load fails, the save still runs
  game.run(1, 0.001f);
  EXPECT_EQ(onDisk().at("back"), 1);
}

TEST_F(SaveSchedulerTest, ValuesSurviveARestart) {
  game.store.set("highestLevel", 42);
  game.store.set("tipsleft", 3);
  game.run(1);
  engine::Store fresh;
  engine::SaveScheduler again(fresh, platform::SaveFile(dir / "progress.save"));
  again.load();
  EXPECT_EQ(fresh.get("highestLevel"), 42);
  EXPECT_EQ(fresh.get("tipsleft"), 3);
  EXPECT_EQ(fresh.get("tipsLeft"), 0);
}

}  // namespace
