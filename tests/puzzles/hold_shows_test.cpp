// HoldShows: the picture of a press-and-hold fills with the controller's hold timer, step by
// step, stays as it is when the finger lifts, and is empty before the first held frame.

#include <gtest/gtest.h>

#include <array>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "engine/object.h"

namespace {

TEST(HoldShows, TheStepsFollowTheHoldTimer) {
  app::HeadlessGame game;
  auto error = game.loadText(R"({"objects": [
    {"name": "Controller", "components": [{"type": "GameControl",
      "fields": {"mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
    {"name": "Panel", "components": [{"type": "HoldShows",
      "fields": {"steps": ["S1", "S2", "S3", "S4"]}}],
     "children": [{"name": "S1", "shown": false}, {"name": "S2", "shown": false},
                  {"name": "S3", "shown": false}, {"name": "S4", "shown": false}]},
    {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
    {"name": "TruePanel", "shown": false}
  ]})",
                             "Game Scene");
  ASSERT_FALSE(error) << *error;
  auto steps = [&] {
    std::array<bool, 4> s{};
    for (int k = 0; k < 4; ++k) s[k] = game.object("S" + std::to_string(k + 1)).shown();
    return s;
  };
  game.run(2);
  EXPECT_EQ(steps(), (std::array<bool, 4>{false, false, false, false}));
  auto& gc = *core::GameControl::instance.get();

  game.invoke("GameControl", "OnButtonpress");
  game.run(25);  // the timer stands at 25: a quarter, not more
  EXPECT_EQ(gc.PressTime, 25);
  EXPECT_EQ(steps(), (std::array<bool, 4>{true, false, false, false}));
  game.run(1);
  EXPECT_EQ(steps(), (std::array<bool, 4>{true, true, false, false}));

  game.invoke("GameControl", "OnButtonStop");
  game.run(30);
  EXPECT_EQ(steps(), (std::array<bool, 4>{true, true, false, false})) << "a lifted finger keeps";

  game.invoke("GameControl", "OnButtonpress");
  game.run(80);
  EXPECT_EQ(steps(), (std::array<bool, 4>{true, true, true, true}));

  gc.PressTime = 0;  // a rule starting the timer over empties the picture again
  game.invoke("GameControl", "OnButtonStop");
  game.run(1);
  EXPECT_EQ(steps(), (std::array<bool, 4>{false, false, false, false}));
}

}  // namespace
