// What a level's picture does as the player goes: CountShows draws the tap count, WinShows
// changes the world on the win and keeps it changed, MarkPlace keeps the tick and the cross
// beside the answer. Each acts only while its level's panel is shown.

#include <gtest/gtest.h>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "engine/object.h"

namespace {

constexpr int kFeedbackFrames = 70;  // the one-second countdown, and the frame after it

class Scenery : public ::testing::Test {
 protected:
  void SetUp() override {
    auto error = game.loadText(R"({"objects": [
      {"name": "Controller", "components": [{"type": "GameControl",
        "fields": {"mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
      {"name": "Panel", "components": [
        {"type": "CountShows", "fields": {"steps": ["Rain1", "Rain2", "Rain3"]}},
        {"type": "WinShows", "fields": {"show": ["Bloom"], "hide": ["Wilted"]}}],
       "children": [
        {"name": "Rain1", "shown": false}, {"name": "Rain2", "shown": false},
        {"name": "Rain3", "shown": false}, {"name": "Bloom", "shown": false},
        {"name": "Wilted"},
        {"name": "Spot", "position": [200, -400], "components": [{"type": "MarkPlace"}]}]},
      {"name": "OtherLevel", "shown": false, "components": [
        {"type": "WinShows", "fields": {"show": ["OtherBloom"]}},
        {"type": "CountShows", "fields": {"steps": ["OtherRain"]}}],
       "children": [{"name": "OtherBloom", "shown": false}, {"name": "OtherRain", "shown": false},
        {"name": "OtherSpot", "position": [-300, 0], "components": [{"type": "MarkPlace"}]}]},
      {"name": "Tick", "shown": false, "position": [0, 0, 100]},
      {"name": "Cross", "shown": false, "position": [0, 0, 100]},
      {"name": "TruePanel", "shown": false}
    ]})",
                               "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  bool shown(const char* name) { return game.object(name).shown(); }

  app::HeadlessGame game;
};

TEST_F(Scenery, TheRainFollowsTheCountUpAndDown) {
  EXPECT_FALSE(shown("Rain1"));
  for (int taps = 1; taps <= 4; ++taps) {
    game.invoke("GameControl", "Increment");
    game.run(1);
    EXPECT_EQ(shown("Rain1"), taps >= 1);
    EXPECT_EQ(shown("Rain2"), taps >= 2);
    EXPECT_EQ(shown("Rain3"), taps >= 3) << taps << " taps";
  }
  game.invoke("GameControl", "Clear");
  game.run(1);
  EXPECT_FALSE(shown("Rain1") || shown("Rain2") || shown("Rain3"));
  EXPECT_FALSE(shown("OtherRain")) << "a hidden level's picture is left alone";
}

TEST_F(Scenery, TheWinChangesTheWorldForGoodAndOnlyOnItsLevel) {
  gc().setVerdict(false);
  game.run(kFeedbackFrames);
  EXPECT_FALSE(shown("Bloom")) << "a wrong answer changes nothing";
  EXPECT_TRUE(shown("Wilted"));

  gc().setVerdict(true);
  game.run(1);
  EXPECT_TRUE(shown("Bloom"));
  EXPECT_FALSE(shown("Wilted"));
  game.run(kFeedbackFrames);
  ASSERT_TRUE(shown("TruePanel"));
  EXPECT_TRUE(shown("Bloom")) << "the changed world stays under the success panel";
  EXPECT_FALSE(shown("Wilted"));
  EXPECT_FALSE(shown("OtherBloom"));
}

TEST_F(Scenery, TheMarksWaitBesideTheAnswerAndDoNotJumpOnceShown) {
  auto at = [&](const char* name) { return game.object(name).worldPosition(); };
  EXPECT_EQ(at("Tick"), (engine::Vec3{200, -400, 100}));
  EXPECT_EQ(at("Cross"), (engine::Vec3{200, -400, 100}));

  gc().setVerdict(false);
  game.run(1);
  ASSERT_TRUE(shown("Cross"));
  // A tap answer puts the mark under the finger; it stays there while shown.
  game.object("Cross").setWorldPosition({-50, 120, 100});
  game.run(10);
  EXPECT_EQ(at("Cross"), (engine::Vec3{-50, 120, 100}));

  game.run(kFeedbackFrames);
  ASSERT_FALSE(shown("Cross"));
  EXPECT_EQ(at("Cross"), (engine::Vec3{200, -400, 100}));
}

// In the game scene the level panels come before the controller, so the mark's place is kept
// before the controller shows the mark: a tap's mark must still appear under the finger, or, on
// a level that asks it, at the mark's own place from its first frame on.
struct TapCase {
  const char* spot;
  engine::Vec3 tick;
};
class MarkPlaceOrder : public ::testing::TestWithParam<TapCase> {};

TEST_P(MarkPlaceOrder, ATapAnswerIsMarkedWhereTheLevelSaysWhenThePanelUpdatesFirst) {
  app::HeadlessGame game;
  auto error = game.loadText(std::string(R"({"objects": [
      {"name": "Panel", "children": [
        {"name": "Yes", "position": [100, 300], "size": [200, 100],
         "button": {"click": "GameControl.AnsTrue"}},
        )") + GetParam().spot + R"(]},
      {"name": "Tick", "shown": false, "position": [0, 0, 100]},
      {"name": "Cross", "shown": false, "position": [0, 0, 100]},
      {"name": "TruePanel", "shown": false},
      {"name": "Controller", "components": [{"type": "GameControl",
        "fields": {"mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]}
    ]})",
                             "Game Scene");
  ASSERT_FALSE(error) << *error;
  game.run(1);
  ASSERT_EQ(game.object("Tick").worldPosition(), (engine::Vec3{200, -400, 100}));
  game.tap("Yes");
  for (int frame = 0; frame < 30; ++frame) {
    ASSERT_TRUE(game.object("Tick").shown());
    EXPECT_EQ(game.object("Tick").worldPosition(), GetParam().tick) << "frame " << frame;
    game.run(1);
  }
}

INSTANTIATE_TEST_SUITE_P(
    TapOrSpot, MarkPlaceOrder,
    ::testing::Values(
        TapCase{
            R"({"name": "Spot", "position": [200, -400], "components": [{"type": "MarkPlace"}]})",
            {100, 300, 100}},
        TapCase{R"({"name": "Spot", "position": [200, -400],
                    "components": [{"type": "MarkPlace", "fields": {"alsoForTaps": true}}]})",
                {200, -400, 100}}));

}  // namespace
