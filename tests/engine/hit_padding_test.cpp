// Hit padding: a small picture takes a finger-sized press. A button's padding widens where a
// click lands, a collider's where a drag picks the piece up; neither grows the drawing, nor the
// shape that contacts are judged on.

#include <gtest/gtest.h>

#include "app/headless_game.h"
#include "core/game_control.h"

namespace {

const char* kPaddedScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl"}]},
  {"name": "Stick", "size": [40, 60], "position": [-200, 0], "image": {"emoji": "🥢"},
   "button": {"click": "GameControl.AnsTrue", "hitPadding": 30}},
  {"name": "Plain", "size": [40, 60], "position": [200, 0], "image": {"emoji": "🥢"},
   "button": {"click": "GameControl.AnsFalse"}},
  {"name": "Pond", "tag": "water", "position": [0, 300, 100],
   "collider": {"size": [100, 100], "trigger": true, "3d": true},
   "components": [{"type": "CollisionDetection"}]},
  {"name": "Chick", "position": [0, 100, 100], "collider": {"size": [50, 50], "3d": true, "hitPadding": 25},
   "components": [{"type": "DragScript"}]}
]})";

class HitPadding : public ::testing::Test {
 protected:
  void SetUp() override {
    game.store.set("keygiven", 1);
    auto error = game.loadText(kPaddedScene, "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  void click(float x, float y) {
    auto p = game.engine.camera().worldToScreen({x, y, 0});
    game.engine.input().pointerDown(p);
    game.run(1);
    game.engine.input().pointerUp(p);
    game.run(1);
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  app::HeadlessGame game;
};

TEST_F(HitPadding, AClickLandsWithinThePaddingAndNotPastIt) {
  // The stick's rectangle reaches 20 from its centre across and 30 up; the padding adds 30.
  struct Case {
    float dx, dy;
    bool lands;
  };
  for (auto c : {Case{49, 0, true}, Case{0, 59, true}, Case{-49, -59, true}, Case{51, 0, false},
                 Case{0, 61, false}}) {
    SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
    gc().answer.reset();
    click(-200 + c.dx, c.dy);
    EXPECT_EQ(gc().answer.has_value(), c.lands);
  }
  gc().answer.reset();
  click(200 + 25, 0);
  EXPECT_FALSE(gc().answer.has_value()) << "without padding the rectangle alone takes the press";
}

TEST_F(HitPadding, ADragPicksThePieceUpWithinThePaddingButContactsKeepItsShape) {
  auto& input = game.engine.input();
  auto at = [&](float x, float y) { return game.engine.camera().worldToScreen({x, y, 0}); };
  // 45 right of the chick: past its 25-unit half-width, inside the padding.
  input.pointerDown(at(45, 100));
  game.run(1);
  // Held beside the pond: the padded shape would overlap it, the real one does not.
  input.pointerMove(at(0, 300 - 50 - 25 - 10));
  game.run(3);
  EXPECT_EQ(game.object("Chick").worldPosition().y, 215) << "the press picked the chick up";
  EXPECT_FALSE(gc().Collision) << "the padding is no part of the chick's contact shape";
  input.pointerMove(at(0, 300));
  game.run(3);
  EXPECT_TRUE(gc().Collision);
  input.pointerUp(at(0, 300));
  game.run(1);

  input.pointerDown(at(200, -300));
  game.run(1);
  input.pointerMove(at(-100, -100));
  game.run(1);
  EXPECT_EQ(game.object("Chick").worldPosition().x, 0) << "a press far off takes nothing";
}

TEST(HitPaddingData, TheLoaderTakesAPaddingWithinItsRangeOnly) {
  struct Case {
    const char* piece;
    bool loads;
  };
  for (auto c : {Case{R"("button": {"hitPadding": 40})", true},
                 Case{R"("button": {"hitPadding": -1})", false},
                 Case{R"("button": {"hitPadding": 500})", false},
                 Case{R"("collider": {"size": [10, 10], "hitPadding": 40})", true},
                 Case{R"("collider": {"size": [10, 10], "hitPadding": "wide"})", false}}) {
    SCOPED_TRACE(c.piece);
    app::HeadlessGame game;
    auto error = game.loadText(std::string(R"({"objects": [{"name": "A", "size": [10, 10], )") +
                               c.piece + "}]}");
    EXPECT_EQ(!error.has_value(), c.loads) << error.value_or("");
    if (error) {
      EXPECT_NE(error->find("hitPadding"), std::string::npos) << *error;
    }
  }
}

}  // namespace
