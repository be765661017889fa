// The counter's minus that stops at 0 (CountFloor), the held button of a two-button level
// that answers while it is held alone (PressShows) and a part of a picture that follows another
// (WhenShown), each played through a small panel.

#include <gtest/gtest.h>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "engine/object.h"
#include "engine/widgets.h"

namespace {

class HeldAndFloored : public ::testing::Test {
 protected:
  void SetUp() override {
    auto error = game.loadText(R"({"objects": [
      {"name": "Panel", "components": [
        {"type": "PressShows", "fields": {"button": 2, "show": ["Spark"], "hide": ["Still"]}}],
       "children": [
        {"name": "Minus", "position": [-200, 0], "size": [130, 130],
         "image": {"shape": "rect", "color": "#ffffff"},
         "text": {"text": "-", "color": "#2b2d42"},
         "button": {"click": "GameControl.Decrement"},
         "components": [{"type": "CountFloor"}]},
        {"name": "Plus", "position": [200, 0], "size": [130, 130],
         "button": {"click": "GameControl.Increment"}},
        {"name": "Spark", "shown": false}, {"name": "Still"}]},
      {"name": "Controller", "components": [{"type": "GameControl",
        "fields": {"mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
      {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
      {"name": "TruePanel", "shown": false}
    ]})",
                               "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(2);
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  engine::Object& minus() { return game.object("Minus"); }
  void tapAndStep(const char* name) {
    game.tap(name);
    game.run(1);
  }

  app::HeadlessGame game;
};

TEST_F(HeldAndFloored, TheMinusStopsAtZeroAndShowsItCannotGoLower) {
  EXPECT_FALSE(minus().button->interactable);
  EXPECT_LT(minus().image->color.a, 1.0f) << "at 0 the minus is drawn faded";
  EXPECT_LT(minus().text->color.a, 1.0f);
  tapAndStep("Minus");
  EXPECT_EQ(gc().count, 0) << "a tap on the minus at 0 leaves the count at 0";

  tapAndStep("Plus");
  tapAndStep("Plus");
  ASSERT_EQ(gc().count, 2);
  EXPECT_TRUE(minus().button->interactable);
  EXPECT_EQ(minus().image->color.a, 1.0f) << "above 0 the minus looks as authored";
  EXPECT_EQ(minus().text->color.a, 1.0f);
  for (int taps = 0; taps < 4; ++taps) tapAndStep("Minus");
  EXPECT_EQ(gc().count, 0) << "four taps down from 2 end at 0, not at -2";
  EXPECT_FALSE(minus().button->interactable);

  // The operation itself still subtracts; the floor puts a count below 0 back on the next frame.
  game.invoke("GameControl", "Decrement");
  EXPECT_EQ(gc().count, -1);
  game.run(1);
  EXPECT_EQ(gc().count, 0);
}

TEST_F(HeldAndFloored, AButtonHeldAloneAnswersAndTheOtherButtonDoesNot) {
  game.invoke("GameControl", "Button1Press");
  game.run(1);
  EXPECT_FALSE(game.object("Spark").shown()) << "the other button's hold is not this one's";
  EXPECT_TRUE(game.object("Still").shown());
  game.invoke("GameControl", "Button1Stop");
  game.invoke("GameControl", "Button2Press");
  game.run(1);
  EXPECT_TRUE(game.object("Spark").shown());
  EXPECT_FALSE(game.object("Still").shown());
  game.invoke("GameControl", "Button2Stop");
  game.run(1);
  EXPECT_FALSE(game.object("Spark").shown()) << "lifted, the button is as it was";
  EXPECT_TRUE(game.object("Still").shown());
}

}  // namespace

namespace {

// WhenShown: the apple peeking from the leaves goes when the fallen one appears, and comes back
// when that is hidden again (the level started over).
TEST(WhenShown, APartOfThePictureFollowsTheObjectItWatches) {
  app::HeadlessGame game;
  auto error = game.loadText(R"({"objects": [
    {"name": "Panel", "components": [
      {"type": "WhenShown", "fields": {"when": "Fallen", "show": ["Bruise"], "hide": ["Peek"]}}],
     "children": [{"name": "Fallen", "shown": false}, {"name": "Bruise", "shown": false},
                  {"name": "Peek"}]},
    {"name": "Hidden", "shown": false, "components": [
      {"type": "WhenShown", "fields": {"when": "Fallen", "hide": ["Other"]}}]},
    {"name": "Other"}
  ]})",
                             "Game Scene");
  ASSERT_FALSE(error) << *error;
  auto shown = [&](const char* name) { return game.object(name).shown(); };
  game.run(1);
  EXPECT_TRUE(shown("Peek"));
  EXPECT_FALSE(shown("Bruise"));
  game.object("Fallen").setShown(true);
  game.run(1);
  EXPECT_FALSE(shown("Peek"));
  EXPECT_TRUE(shown("Bruise"));
  EXPECT_TRUE(shown("Other")) << "a hidden level's part is left alone";
  game.object("Fallen").setShown(false);
  game.run(1);
  EXPECT_TRUE(shown("Peek"));
  EXPECT_FALSE(shown("Bruise"));
}

}  // namespace
