// The level label as part of a level's puzzle: a tap on the frame's label runs the click of the
// shown panel's "LabelTap" child, and its drawing is repeated above the label; other levels
// keep a plain label.

#include <gtest/gtest.h>

#include <string>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "core/level_control.h"

namespace {

constexpr const char* kLabelScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl",
      "fields": {"mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
  {"name": "P0", "shown": false},
  {"name": "P1", "shown": false, "children": [
    {"name": "LabelTap", "position": [-118, 565], "size": [16, 16],
     "image": {"shape": "ellipse", "color": "#ffd000"},
     "button": {"click": "GameControl.AnsTrue"}}]},
  {"name": "P2", "shown": false, "children": [
    {"name": "LabelTap", "button": {"click": "GameControl.AnsFalse"}}]},
  {"name": "P3", "shown": false},
  {"name": "Bar", "position": [0, 565], "size": [720, 150], "image": {"shape": "rect"},
   "children": [{"name": "Label", "position": [-118, 0], "size": [230, 80], "text": "",
     "button": {"click": "Bar/Label:LevelLabelTap.Tap"},
     "components": [{"type": "LevelLabelTap", "fields": {"overlay": "Bar/Label/Overlay"}}],
     "children": [{"name": "Overlay", "shown": false}]}]},
  {"name": "Sequencer", "components": [{"type": "LevelControl", "fields": {
      "Levels": ["P0", "P1", "P2", "P3"], "levelText": "Bar/Label",
      "insufficient": "Insufficient", "PassedAll": "PassedAll"}}]},
  {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
  {"name": "TruePanel", "shown": false}, {"name": "Insufficient", "shown": false},
  {"name": "PassedAll", "shown": false}
]})";

class LevelLabelTapTest : public ::testing::Test {
 protected:
  void start(int level) {
    game.store.set("level", level);
    game.store.set("keygiven", 1);
    auto error = game.loadText(kLabelScene, "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  std::optional<bool> verdict() { return core::GameControl::instance.get()->answer; }
  engine::Object& overlay() { return game.object("Bar/Label/Overlay"); }

  app::HeadlessGame game;
};

TEST_F(LevelLabelTapTest, TheLabelRunsTheClickOfTheShownLevelOnly) {
  start(1);
  game.tap("Bar/Label");
  EXPECT_EQ(verdict(), true);

  start(2);
  game.tap("Bar/Label");
  EXPECT_EQ(verdict(), false);

  start(3);  // no LabelTap in this panel: the label is only a text
  game.tap("Bar/Label");
  EXPECT_FALSE(verdict().has_value());
}

TEST_F(LevelLabelTapTest, TheDrawingOfTheLevelsLabelTapShowsAboveTheLabelWhileItsLevelIsShown) {
  start(1);
  ASSERT_TRUE(overlay().shownInScene());
  ASSERT_TRUE(overlay().image.has_value());
  EXPECT_EQ(overlay().image->shape, engine::ShapeKind::Ellipse);
  EXPECT_FALSE(overlay().image->blocksPointer) << "taps must reach the label";
  EXPECT_EQ(overlay().size.x, 16);
  engine::Vec3 at = overlay().worldPosition();
  EXPECT_FLOAT_EQ(at.x, -118);
  EXPECT_FLOAT_EQ(at.y, 565);

  // Moving on to a level whose LabelTap draws nothing hides the drawing again.
  game.invoke("LevelControl", "next");
  game.run(1);
  EXPECT_FALSE(overlay().shownInScene());
}

}  // namespace
