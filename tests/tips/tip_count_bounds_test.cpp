// Every writer that adds to a stored tip count, on a save that already holds the largest count:
// the count stays at the top of its range instead of wrapping round to negative.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "app/headless_game.h"
#include "platform/clock.h"

namespace {

// Adding even one tip to this count no longer fits in an int.
constexpr int kTop = std::numeric_limits<int>::max();

// The scene holds the component that adds, and act triggers the addition after the first frame.
// Key names differ by case: tipsLeft and tipsleft are two separate counts.
struct Adder {
  const char* what;
  const char* scene;
  std::function<void(app::HeadlessGame&)> act;
  const char* key;  // the stored count it adds to
};

// An empty act marks a grant made by loading the scene and running its first frame, with no
// operation to call.
const Adder kAdders[] = {
    {"the first-run grant",
     R"({"objects": [{"name": "Tips", "components": [{"type": "TipsControl"}]}]})",
     [](app::HeadlessGame&) {}, "tipsLeft"},
    {"the daily gift",
     R"({"objects": [{"name": "Gift", "components": [{"type": "DailyEvent",
         "fields": {"DailyGiftPanel": "Panel"}}]}, {"name": "Panel"}]})",
     [](app::HeadlessGame& g) { g.invoke("DailyEvent", "Collect"); }, "tipsLeft"},
    {"the tenth-level tip",
     R"({"objects": [{"name": "Seq", "components": [{"type": "LevelControl", "fields": {"Levels":
         ["P0", "P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10"]}}]},
       {"name": "P0"}, {"name": "P1"}, {"name": "P2"}, {"name": "P3"}, {"name": "P4"},
       {"name": "P5"}, {"name": "P6"}, {"name": "P7"}, {"name": "P8"}, {"name": "P9"},
       {"name": "P10"}]})",
     [](app::HeadlessGame& g) { g.invoke("LevelControl", "next"); }, "tipsLeft"},
    {"the developer key's tip (and a rewarded video's, which adds the same way)",
     R"({"objects": [{"name": "Reward", "components": [{"type": "HINTREWARD"}]}]})",
     [](app::HeadlessGame& g) {
       g.settings.ads.developerMode = true;
       g.engine.input().keyDown(engine::Key::A);
       g.run(1);
     },
     "tipsLeft"},
    {"the one-time start grant, from a copy that starts at the top",
     R"({"objects": [{"name": "Seq", "components": [{"type": "LevelControl",
         "fields": {"Levels": ["P0", "P1"], "tipsLeft": 2147483647}}]},
       {"name": "P0"}, {"name": "P1"}]})",
     [](app::HeadlessGame&) {}, "tipsleft"},
};

TEST(TipCountBounds, EveryAdditionStopsAtTheTopOfTheRange) {
  for (const Adder& a : kAdders) {
    SCOPED_TRACE(a.what);
    // A fixed date keeps the daily gift independent of the device's day. The clock is declared
    // before the game, so it outlives the game that uses it.
    platform::ManualClock clock{{2024, 5, 14}};
    app::HeadlessGame game;
    game.engine.services().provide<platform::Clock>(clock);
    // Both counts are filled before the load, because some grants need nothing more than the scene
    // starting.
    for (const char* key : {"tipsLeft", "tipsleft"}) game.store.set(key, kTop);
    // From level 9, next leads to level 10, which is why that scene lists eleven panels, P0 to
    // P10.
    game.store.set("level", 9);
    auto error = game.loadText(a.scene, "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
    a.act(game);
    EXPECT_EQ(game.store.get(a.key), kTop);
  }
}

}  // namespace
