// ShakeControl: the threshold on the accelerometer's squared length and each level's reaction.

#include <cmath>
#include <limits>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene_loader.h"
#include "physical_scene.h"

namespace {

using physical_test::PhysicalTest;

// Each object starts in the state opposite to the one its level's shake should give it, so every
// switch is visible. MinuteMaid and OrangeDrink are wired to the controller and not to the Shaker.
const char* kShakeScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl", "fields": {
      "mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel",
      "MinuteMaid": "MinuteMaid", "OrangeDrink": "OrangeDrink"}}]},
  {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
  {"name": "TruePanel", "shown": false},
  {"name": "FindStars"}, {"name": "StarsFound", "shown": false},
  {"name": "SleptBaby"}, {"name": "AwakenBaby", "shown": false},
  {"name": "SleptBabyLv82"}, {"name": "AwakenBabyLv82", "shown": false},
  {"name": "FindStarsLv83"}, {"name": "StarsFoundLv83", "shown": false},
  {"name": "level84Button", "shown": false},
  {"name": "BottleLv105"}, {"name": "SodaBottleLv105", "shown": false},
  {"name": "Apple0", "shown": false}, {"name": "Apple1", "shown": false},
  {"name": "Apple2", "shown": false}, {"name": "Apple3", "shown": false},
  {"name": "Apple4", "shown": false},
  {"name": "RealBird", "shown": false},
  {"name": "MinuteMaid", "shown": false}, {"name": "OrangeDrink"},
  {"name": "Shaker", "components": [{"type": "ShakeControl", "fields": {
      "FindStars": "FindStars", "StarsFound": "StarsFound", "SleptBaby": "SleptBaby",
      "AwakenBaby": "AwakenBaby", "SleptBabyLv82": "SleptBabyLv82",
      "AwakenBabyLv82": "AwakenBabyLv82", "FindStarsLv83": "FindStarsLv83",
      "StarsFoundLv83": "StarsFoundLv83", "level84Button": "level84Button",
      "BottleLv105": "BottleLv105", "SodaBottleLv105": "SodaBottleLv105",
      "Apples": ["Apple0", "Apple1", "Apple2", "Apple3", "Apple4"], "RealBird": "RealBird"}}]}
]})";

// Fixture that feeds accelerometer readings and records which objects are shown.
class ShakeTest : public PhysicalTest {
 protected:
  // Keyed by name, so object names in the scene must be unique for the snapshot to be complete.
  std::map<std::string, bool> shownStates() {
    std::map<std::string, bool> states;
    game.engine.scene()->forEachObject([&](engine::Object& o) { states[o.name()] = o.shown(); });
    return states;
  }
  // Runs a single frame on the reading. The value is not taken back afterwards, so further frames
  // would see it too.
  void shake(engine::Vec3 g) {
    game.engine.input().setAcceleration(g);
    game.run(1);
  }
};

// A reading, and whether it must count as a shake.
struct ThresholdCase {
  engine::Vec3 reading;
  bool shake;
  friend void PrintTo(const ThresholdCase& c, std::ostream* os) {
    *os << c.reading.x << ", " << c.reading.y << ", " << c.reading.z;
  }
};

class ShakeThreshold : public ShakeTest, public ::testing::WithParamInterface<ThresholdCase> {};

// Level 104's reaction is the verdict alone, so the verdict shows whether it ran.
TEST_P(ShakeThreshold, SquaredLengthOfFiveOrMoreIsAShake) {
  load(kShakeScene, 104);
  shake(GetParam().reading);
  EXPECT_EQ(gc().answer.has_value(), GetParam().shake);
}

// A sum with NaN in it is NaN, and comparing that with 5 by >= is false. The 3 beside it would
// give 9 by itself, so an implementation that skipped the bad axis would be caught.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// The exact cases use whole numbers, whose squares are exact in float: 1 + 4 = 5. The square of a
// rounded sqrt(5) might fall just below 5, so the last case adds a small margin and gives about
// 5.004.
INSTANTIATE_TEST_SUITE_P(Readings, ShakeThreshold,
                         ::testing::Values(ThresholdCase{{1, 2, 0}, true},    // exactly 5.0
                                           ThresholdCase{{0, -2, -1}, true},  // exactly 5.0
                                           ThresholdCase{{0, 0, std::sqrt(4.99f)}, false},  // 4.99
                                           ThresholdCase{{0, -1, 0}, false},    // at rest
                                           ThresholdCase{{kNaN, 3, 0}, false},  // not a number
                                           ThresholdCase{{0, 0, std::sqrt(5.0f) + 1e-3f}, true}));

// What one shake does on a level: the objects it shows, those it hides, and whether it sets a
// correct verdict.
struct ReactionCase {
  int level;
  std::vector<const char*> shownAfter;
  std::vector<const char*> hiddenAfter;
  bool solves;
  friend void PrintTo(const ReactionCase& c, std::ostream* os) { *os << "level " << c.level; }
};

class ShakeReaction : public ShakeTest, public ::testing::WithParamInterface<ReactionCase> {};

// The expectation is the state before the shake with the listed changes applied, so any other
// object that switches fails the test. A misspelt name in a row fails too, since operator[] adds
// an entry the real snapshot lacks.
TEST_P(ShakeReaction, SwitchesTheLevelsObjectsAndNothingElse) {
  const ReactionCase& c = GetParam();
  load(kShakeScene, c.level);
  auto expected = shownStates();
  for (auto* n : c.shownAfter) expected[n] = true;
  for (auto* n : c.hiddenAfter) expected[n] = false;
  // The squared length is 9, well over the threshold. Only one frame runs, and the Tick must still
  // be hidden after it even on levels that are solved.
  shake({3, 0, 0});
  EXPECT_EQ(shownStates(), expected);
  EXPECT_EQ(gc().answer, c.solves ? std::optional<bool>(true) : std::nullopt);
}

// Levels 81 and 106 are rows where a shake must change nothing. Level 109 shows four of the five
// wired apples, so Apple4 has to stay hidden.
INSTANTIATE_TEST_SUITE_P(
    Levels, ShakeReaction,
    ::testing::Values(ReactionCase{79, {"StarsFound"}, {"FindStars"}, true},
                      ReactionCase{80, {"AwakenBaby"}, {"SleptBaby"}, true},
                      ReactionCase{81, {}, {}, false},
                      ReactionCase{82, {"AwakenBabyLv82"}, {"SleptBabyLv82"}, true},
                      ReactionCase{83, {"StarsFoundLv83"}, {"FindStarsLv83"}, false},
                      ReactionCase{84, {"level84Button"}, {}, false},
                      ReactionCase{104, {}, {}, true},
                      ReactionCase{105, {"SodaBottleLv105"}, {"BottleLv105"}, false},
                      // The apples come down on the level that asks to count them all.
                      ReactionCase{106, {}, {}, false},
                      ReactionCase{109, {"Apple0", "Apple1", "Apple2", "Apple3"}, {}, false},
                      ReactionCase{117, {"RealBird"}, {}, false},
                      ReactionCase{120, {"MinuteMaid"}, {"OrangeDrink"}, false}),
    [](const auto& info) { return "Level" + std::to_string(info.param.level); });

// The reading stays above the threshold for 65 frames, so after the controller clears the verdict
// the next frame sets it again. Once the reading drops to rest, 61 frames are enough for the
// verdict to be cleared, and nothing sets it back.
TEST_F(ShakeTest, HeldShakeSolvesAgainAfterTheControllerClearedTheVerdict) {
  load(kShakeScene, 79);
  game.engine.input().setAcceleration({3, 0, 0});
  game.run(65);  // the success panel has opened and the verdict was cleared meanwhile
  EXPECT_TRUE(shown("TruePanel"));
  EXPECT_EQ(gc().answer, true);
  game.engine.input().setAcceleration({0, -1, 0});
  game.run(61);
  EXPECT_FALSE(gc().answer.has_value()) << "nothing latches a shake";
}

// A finger scrubbing the screen shakes as the accelerometer would, so ShakeControl's own rule
// decides; the same strokes with a piece under the finger drag the piece and shake nothing.
TEST_F(ShakeTest, AScrubShakesUnlessItBeganOnAPieceThatDrags) {
  std::string scene = kShakeScene;
  scene.replace(scene.find("[") + 1, 0, R"(
    {"name": "Piece", "position": [0, -300], "size": [100, 100], "image": {"emoji": "🍎"},
     "collider": {"shape": "box", "size": [100, 100]}, "components": [{"type": "DragScript"}]},)");
  load(scene, 79);
  auto scrub = [&](float startX, float y) {
    auto& input = game.engine.input();
    input.pointerDown(screenAt(startX, y), engine::kFirstFinger, engine::PointerType::Touch);
    game.run(1);
    float x = startX;
    for (int stroke = 0; stroke < 6; ++stroke) {
      float from = x, to = stroke % 2 == 0 ? startX - 300 : startX;
      for (int i = 1; i <= 6; ++i) {
        x = from + (to - from) * static_cast<float>(i) / 6;
        input.pointerMove(screenAt(x, y));
        game.run(1);
      }
    }
    input.pointerUp(screenAt(x, y), engine::kFirstFinger, engine::PointerType::Touch);
    game.run(1);
  };
  scrub(0, -300);
  EXPECT_TRUE(shown("FindStars")) << "six wide turns dragging the piece are no shake";
  EXPECT_FALSE(gc().answer.has_value());
  EXPECT_NEAR(pos("Piece").x, 0, 1) << "the piece followed the finger back";
  scrub(150, 200);
  EXPECT_TRUE(shown("StarsFound")) << "the same strokes on nothing that drags shake level 79";
  EXPECT_EQ(gc().answer, true);
}

// Three references are one short of the four apples level 109 shows. The loader must return no
// scene and name the field by its JSON pointer; the Shaker is the second object, hence index 1.
TEST(ShakeControlLoad, FewerThanFourApplesIsRefused) {
  app::HeadlessGame game;
  auto loaded = engine::loadSceneFromText(game.engine, R"({"objects": [
      {"name": "A"}, {"name": "Shaker", "components": [{"type": "ShakeControl",
       "fields": {"Apples": ["A", "A", "A"]}}]}]})",
                                          "shake.json", "Game Scene");
  EXPECT_EQ(loaded.scene, nullptr);
  EXPECT_NE(loaded.error.find("/objects/1/components/0/fields/Apples"), std::string::npos)
      << loaded.error;
}

}  // namespace
