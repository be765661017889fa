// A frame on which nothing happens allocates nothing, on every level of the game scene and on
// the home screen: the engine's steps, the components' updates, physics and the save
// scheduler; nor does a frame that hands progress to the save worker, nor a frame of a drag held
// and moved once its path has been gone once. Counted through the sanitizer's malloc hooks, which
// see every allocation of the thread (C++ new and the libraries' malloc alike); a build without
// AddressSanitizer has no such hooks and skips.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "core/store_keys.h"
#include "engine/camera.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/save_scheduler.h"
#include "platform/save_file.h"
#include "platform/save_file_support.h"

#if defined(__SANITIZE_ADDRESS__)
#define QM_MALLOC_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QM_MALLOC_HOOKS 1
#endif
#endif

namespace {

#ifdef QM_MALLOC_HOOKS
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*)(const volatile void*,
                                                                  std::size_t),
                                                         void (*)(const volatile void*));

// Trivial, so touching it from inside an allocation needs no thread-local initialisation.
thread_local std::uint64_t mallocs = 0;
void onMalloc(const volatile void*, std::size_t) {
  ++mallocs;
}
void onFree(const volatile void*) {}
const bool hooked = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
#endif

// Allocations on this thread while `frames` frames are stepped.
std::uint64_t allocationsOver(app::HeadlessGame& game, int frames) {
#ifdef QM_MALLOC_HOOKS
  std::uint64_t before = mallocs;
  game.run(frames);
  return mallocs - before;
#else
  game.run(frames);
  return 0;
#endif
}

class SteadyFrames : public ::testing::Test {
 protected:
  void SetUp() override {
#ifndef QM_MALLOC_HOOKS
    GTEST_SKIP() << "allocations are counted through AddressSanitizer's malloc hooks";
#else
    ASSERT_TRUE(hooked);
    engine::setLogLevel("warn");
    for (const char* k : {"firstTime", "keygiven"}) game.store.set(k, 1);
    game.store.set("tipsLeft", 5);
#endif
  }

  app::HeadlessGame game{QM_ASSETS};
};

TEST_F(SteadyFrames, NoLevelAllocatesOnAFrameOnWhichNothingHappens) {
  std::vector<std::string> allocating;
  for (int level = 1; level <= 120; ++level) {
    game.store.set("level", level);
    auto error = game.engine.loadScene("Game Scene");
    ASSERT_FALSE(error) << *error;
    // Long enough for whatever a level does at its start (a countdown shown, a first save)
    // to be over, and for the lists kept from frame to frame to have grown.
    game.run(120);
    if (auto n = allocationsOver(game, 30))
      allocating.push_back("level " + std::to_string(level) + ": " + std::to_string(n));
  }
  EXPECT_TRUE(allocating.empty()) << ::testing::PrintToString(allocating);
}

TEST_F(SteadyFrames, TheHomeScreenAndItsLevelSelectAllocateNothing) {
  auto error = game.engine.loadScene("Home");
  ASSERT_FALSE(error) << *error;
  game.run(120);
  EXPECT_EQ(allocationsOver(game, 30), 0u) << "home";
}

// The values go to the worker as a copy made in the buffers of the saves before, and whether
// progress changed is told without building anything: once the keys are known, a frame that
// saves allocates nothing on the frame thread.
TEST_F(SteadyFrames, AFrameThatSavesProgressAllocatesNothing) {
  savetest::TempDir dir;
  auto owned = std::make_unique<engine::SaveScheduler>(
      game.store, platform::SaveFile(dir.path() / "progress.save"), core::keys::progressKeys());
  engine::SaveScheduler& saver = *owned;
  saver.load();
  game.engine.setSaveScheduler(std::move(owned));
  auto error = game.loadText(R"({"objects": []})");
  ASSERT_FALSE(error) << *error;
  for (const char* k : core::keys::kAll) game.store.set(k, 1);
  std::uint64_t allocated = 0;
  for (int change = 0; change < 8; ++change) {
    game.store.set(core::keys::kLevel, 2 + change);
    const int handedOver = saver.handedOver();
    // The first saves fill the worker's two buffers and the list its results come back in.
    const std::uint64_t n = allocationsOver(game, 1);
    if (change >= 3) allocated += n;
    EXPECT_EQ(saver.handedOver(), handedOver + 1) << "the frame saved";
    saver.waitForSaves();
  }
  EXPECT_FALSE(saver.unsaved());
  EXPECT_EQ(allocated, 0u) << "over five frames that saved";
  game.engine.setSaveScheduler(nullptr);
}

// A piece held and moved to and fro, by the mouse and by a finger: the router's drag, the piece
// following the pointer, its body moved in the physics world and the contacts and triggers it
// begins on the way. The path is the same every cycle, so whatever grows to hold it has grown by
// the end of the first; the two cycles after it must allocate nothing. `reach` is how far the
// path goes to each side (canvas units), short of where the piece would answer its level.
struct HeldDrag {
  int level;
  const char* piece;
  float reach;
};

TEST_F(SteadyFrames, APieceHeldAndMovedToAndFroAllocatesNothingAfterItsFirstCycle) {
  constexpr int kCycle = 40;  // frames of one to-and-fro
  const HeldDrag drags[] = {{8, "Level8/Sun", 80},          {19, "Level19/Chick", 250},
                            {2, "Level2/Slice1", 250},      {5, "Level5/UFO", 250},
                            {9, "Level9/Car", 250},         {17, "Level17/Spaceship", 250},
                            {28, "Level28/Roof", 250},      {64, "Level64/Square", 250},
                            {14, "Level14/Cigarette", 250}, {113, "Level113/Moon", 250}};
  std::vector<std::string> allocating;
  for (const auto& [level, piece, reach] : drags) {
    for (auto type : {engine::PointerType::Mouse, engine::PointerType::Touch}) {
      const std::string name =
          std::string(piece) + (type == engine::PointerType::Touch ? " by touch" : " by mouse");
      game.store.set("level", level);
      game.store.set("highestLevel", level);
      auto error = game.engine.loadScene("Game Scene");
      ASSERT_FALSE(error) << *error;
      game.run(120);
      engine::Object& o = game.object(piece);
      const engine::Vec3 at = o.worldPosition();
      auto screenAt = [&](float dx, float dy) {
        return game.engine.camera().worldToScreen({at.x + dx, at.y + dy, 0});
      };
      auto& input = game.engine.input();
      input.pointerDown(screenAt(0, 0), engine::kFirstFinger, type);
      game.run(1);
      ASSERT_EQ(game.engine.ui().dragged(), &o) << name << " is held";
      std::uint64_t allocated = 0;
      float farthest = 0;
      for (int i = 1; i <= 3 * kCycle; ++i) {
        const float t = 2 * 3.14159265f * static_cast<float>(i) / kCycle;
        input.pointerMove(screenAt(reach * std::sin(t), 40 * std::sin(2 * t)));
        const std::uint64_t n = allocationsOver(game, 1);
        if (i > kCycle) allocated += n;
        farthest = std::max(farthest, std::abs(o.worldPosition().x - at.x));
      }
      EXPECT_EQ(game.engine.ui().dragged(), &o) << name << " is still held";
      EXPECT_GT(farthest, reach / 2) << name << " follows the pointer";
      // A drag that answered the level would count what a verdict shows, not what a drag does.
      auto* control = core::GameControl::instance.get();
      ASSERT_TRUE(control);
      EXPECT_FALSE(control->answer.has_value()) << name << " answered its level";
      input.pointerUp(screenAt(0, 0), engine::kFirstFinger, type);
      game.run(1);
      if (allocated) allocating.push_back(name + ": " + std::to_string(allocated));
    }
  }
  EXPECT_TRUE(allocating.empty()) << "over two cycles: " << ::testing::PrintToString(allocating);
}

}  // namespace
