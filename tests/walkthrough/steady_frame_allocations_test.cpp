// A frame on which nothing happens allocates nothing, on every level of the game scene and on
// the home screen: the engine's steps, the components' updates, physics and the save
// scheduler. Counted through the sanitizer's malloc hooks, which see every allocation of the
// thread (C++ new and the libraries' malloc alike); a build without AddressSanitizer has no
// such hooks and skips.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/log.h"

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

}  // namespace
