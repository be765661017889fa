// When progress reaches the disk: at the end of a frame that changed progress or asked for a
// scene load, on focus loss, and otherwise at most once a second; never on every write. The
// frame hands the values to the save worker and goes on; focus loss and quit wait for the disk.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>

#include "app/headless_game.h"
#include "core/store_keys.h"
#include "engine/log.h"
#include "engine/save_scheduler.h"
#include "platform/save_file.h"
#include "platform/save_file_support.h"

namespace {

using savetest::errnoText;
using savetest::FaultFileSystem;
using savetest::Op;
using savetest::TempDir;

// A disk whose file syncs wait at a gate until the test opens it, so a save can be caught half
// way. The gate opens by itself after a while, so a frame that wrongly waited for the disk fails
// its test instead of hanging it.
class GatedDisk : public platform::PosixFileSystem {
 public:
  int fsync(int fd) override {
    {
      std::unique_lock lock(mutex_);
      ++held_;
      changed_.notify_all();
      changed_.wait_for(lock, kPatience, [this] { return open_; });
      --held_;
    }
    return PosixFileSystem::fsync(fd);
  }
  // Waits until a save is held at the gate; false if none comes.
  bool awaitHeld() {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kPatience, [this] { return held_ > 0; });
  }
  bool holding() {
    std::lock_guard lock(mutex_);
    return held_ > 0;
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }

 private:
  static constexpr auto kPatience = std::chrono::seconds(20);
  std::mutex mutex_;
  std::condition_variable changed_;
  int held_ = 0;
  bool open_ = false;
};

class SaveSchedulerTest : public ::testing::Test {
 protected:
  // A game on an empty scene whose progress goes to `path`, through `disk`.
  engine::SaveScheduler& start(platform::FileSystem& disk = platform::realFileSystem(),
                               engine::SaveWorker::Mode mode = engine::SaveWorker::Mode::Thread,
                               std::vector<std::string> progress = core::keys::progressKeys()) {
    game = std::make_unique<app::HeadlessGame>();
    auto saver = std::make_unique<engine::SaveScheduler>(
        game->store, platform::SaveFile(path, disk), std::move(progress), mode);
    saver->load();
    engine::SaveScheduler& scheduler = *saver;
    game->engine.setSaveScheduler(std::move(saver));
    EXPECT_FALSE(game->loadText(R"({"objects": []})"));
    return scheduler;
  }
  platform::StoredValues onDisk() { return platform::SaveFile(path).load().values; }
  int failuresLogged(const engine::LogCapture& log) {
    int n = 0;
    for (const auto& line : log.lines())
      if (line.find("Could not save progress to " + path.string()) != std::string::npos) ++n;
    return n;
  }

  TempDir dir;
  const std::filesystem::path path = dir.path() / "progress.save";
  GatedDisk gated;
  FaultFileSystem flaky;
  // Last, so that the game (and the save it waits for) goes before the disks.
  std::unique_ptr<app::HeadlessGame> game;
};

TEST_F(SaveSchedulerTest, ProgressIsSavedAtTheEndOfItsFrameOnce) {
  auto& scheduler = start();
  game->store.set("level", 5);
  game->store.set("level", 6);
  game->store.set("tipsLeft", 2);
  EXPECT_EQ(scheduler.handedOver(), 0) << "writes alone never save";
  game->run(1);
  EXPECT_EQ(scheduler.handedOver(), 1);
  scheduler.waitForSaves();
  EXPECT_EQ(scheduler.saves(), 1);
  EXPECT_FALSE(scheduler.unsaved());
  EXPECT_EQ(onDisk().at("level"), 6);
  game->run(30);
  EXPECT_EQ(scheduler.handedOver(), 1) << "nothing changed, nothing written";
}

TEST_F(SaveSchedulerTest, OnlyTheKeysItIsToldOfAreProgress) {
  auto& scheduler = start(platform::realFileSystem(), engine::SaveWorker::Mode::Thread, {"score"});
  game->store.set("score", 1);
  game->run(1, 0.001f);
  ASSERT_EQ(scheduler.handedOver(), 1);
  game->store.set("level", 7);  // the game's progress, but not this scheduler's
  game->run(5, 0.001f);
  EXPECT_EQ(scheduler.handedOver(), 1) << "waits for the once-a-second save";
  game->store.set("score", 2);
  game->run(1, 0.001f);
  EXPECT_EQ(scheduler.handedOver(), 2) << "saved at the end of its frame";
}

TEST_F(SaveSchedulerTest, SettingsWaitForTheOnceASecondSave) {
  auto& scheduler = start();
  game->run(1);
  int before = scheduler.handedOver();
  for (int frame = 0; frame < 120; ++frame) {
    game->store.set("Music", frame % 2);  // a setting flipping on every frame
    game->run(1, 1.0f / 60);
  }
  EXPECT_GE(scheduler.handedOver() - before, 1);
  EXPECT_LE(scheduler.handedOver() - before, 3) << "at most about once a second";
}

TEST_F(SaveSchedulerTest, FocusLossWaitsForTheDiskAndSceneLoadsSaveAtOnce) {
  auto& scheduler = start();
  game->run(1);
  game->store.set("Vibration", 1);
  game->engine.setFocus(false);
  EXPECT_EQ(onDisk().at("Vibration"), 1) << "on disk when the focus loss returns";
  game->store.set("back", 1);
  game->engine.requestSceneLoad("Home");  // unknown here: the load fails, the save still runs
  game->run(1, 0.001f);
  scheduler.waitForSaves();
  EXPECT_EQ(onDisk().at("back"), 1);
}

TEST_F(SaveSchedulerTest, ValuesSurviveARestart) {
  start();
  game->store.set("highestLevel", 42);
  game->store.set("tipsleft", 3);
  game->run(1);
  game.reset();  // quitting waits for the save
  engine::Store fresh;
  engine::SaveScheduler again(fresh, platform::SaveFile(path), {});
  again.load();
  EXPECT_EQ(fresh.get("highestLevel"), 42);
  EXPECT_EQ(fresh.get("tipsleft"), 3);
  EXPECT_EQ(fresh.get("tipsLeft"), 0);
}

// While a save waits for the disk the frames go on; what they change meanwhile is saved once,
// as its newest values, and quitting waits for that.
TEST_F(SaveSchedulerTest, FramesNeverWaitForTheDiskAndTheNewestValuesWin) {
  auto& scheduler = start(gated);
  game->store.set("level", 1);
  game->run(1);
  ASSERT_TRUE(gated.awaitHeld());
  for (int level = 2; level <= 5; ++level) {
    game->store.set("level", level);
    game->run(1);
  }
  EXPECT_TRUE(gated.holding()) << "the frames went on while the first save waited";
  EXPECT_EQ(scheduler.handedOver(), 5);
  EXPECT_EQ(scheduler.saves(), 0);
  EXPECT_TRUE(scheduler.unsaved());
  gated.open();
  scheduler.waitForSaves();
  EXPECT_EQ(scheduler.saves(), 2) << "the one under way, then only the newest";
  EXPECT_EQ(onDisk().at("level"), 5);

  game->store.set("level", 6);
  game->run(1);
  game->store.set("level", 7);
  game->run(1);
  game.reset();
  EXPECT_EQ(onDisk().at("level"), 7) << "quitting saved what was still pending";
}

// The worker copies each snapshot into a buffer a save before it used: every save still holds
// the whole store as it stands, the keys changed or added since that buffer's save included.
TEST_F(SaveSchedulerTest, EverySaveHoldsTheWholeStoreAsItStands) {
  auto& scheduler = start();
  const std::vector<std::pair<const char*, int>> changes = {
      {"level", 3}, {"tipsLeft", 2}, {"Music", 1},
      {"level", 4}, {"tipsLeft", 0}, {"a key too long to be held without its own buffer", 5}};
  for (const auto& [key, value] : changes) {
    game->store.set(key, value);
    EXPECT_TRUE(scheduler.flush()) << key;
    EXPECT_EQ(onDisk(), game->store.values()) << "after " << key << " = " << value;
  }
  EXPECT_EQ(scheduler.saves(), static_cast<int>(changes.size()));
}

// A failed save is logged once, when its result comes back, is never counted as saved, and is
// tried again no sooner than a second later.
// A disk that keeps failing is said once in the log, and on screen until a save works again;
// each retry waits a second.
TEST_F(SaveSchedulerTest, AFailedSaveIsReportedOnceWhileItKeepsFailingAndRetriedAfterASecond) {
  flaky.broken = {Op::Fsync};
  flaky.brokenCalls = 3;
  auto& scheduler = start(flaky);
  engine::LogCapture log;
  EXPECT_EQ(game->engine.saveNotice(), "");
  game->store.set("level", 3);
  EXPECT_FALSE(scheduler.flush());
  EXPECT_EQ(failuresLogged(log), 1);
  EXPECT_TRUE(scheduler.unsaved());
  const std::string said = game->engine.saveNotice();
  EXPECT_EQ(said.rfind("Progress can't be saved: syncing ", 0), 0u) << said;
  EXPECT_NE(said.find(errnoText(EIO)), std::string::npos) << said;

  game->run(1, 0.1f);
  EXPECT_EQ(scheduler.handedOver(), 2) << "a frame that changed progress tries again";
  scheduler.waitForSaves();
  game->run(5, 0.1f);
  EXPECT_EQ(scheduler.handedOver(), 2) << "not within the second";
  game->run(6, 0.1f);
  EXPECT_EQ(scheduler.handedOver(), 3);
  scheduler.waitForSaves();
  EXPECT_EQ(failuresLogged(log), 1) << "said once while it keeps failing";
  EXPECT_EQ(scheduler.saves(), 0);
  EXPECT_NE(game->engine.saveNotice(), "") << "kept on screen while it fails";

  EXPECT_TRUE(scheduler.flush()) << "the disk works again";
  EXPECT_EQ(scheduler.saves(), 1);
  EXPECT_EQ(game->engine.saveNotice(), "");
  EXPECT_EQ(log.count("Progress is saved to " + scheduler.file().path().string() + " again"), 1);
  EXPECT_EQ(onDisk().at("level"), 3);
}

// Where there is no thread to save on (the browser page), the save is done when the frame ends.
TEST_F(SaveSchedulerTest, InlineSavingIsDoneWithinTheFrame) {
  auto& scheduler = start(platform::realFileSystem(), engine::SaveWorker::Mode::Inline);
  game->store.set("level", 9);
  game->run(1);
  EXPECT_EQ(scheduler.saves(), 1);
  EXPECT_EQ(onDisk().at("level"), 9);
}

}  // namespace
