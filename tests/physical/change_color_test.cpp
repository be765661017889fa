// ChangeColor: level 8's images take the new colour once a contact raised Collision; every
// other level keeps them white.

#include "engine/log.h"
#include "physical_scene.h"

namespace {

using physical_test::PhysicalTest;

// Level 8 is solved by touching the tree with the brush: a catch-all contact.
const char* kScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl", "fields": {
      "mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
  {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
  {"name": "TruePanel", "shown": false},
  {"name": "Canvas", "image": {"color": "#ff0000"}},
  {"name": "Tree", "image": {"color": "#ff0000"}},
  {"name": "Back", "image": {"color": "#ff0000"}},
  {"name": "Painter", "components": [{"type": "ChangeColor", "fields": {
      "Canvasimage": "Canvas", "Treeimage": "Tree", "Backimage": "Back",
      "NewColor": [0.2, 0.4, 0.6, 0.5]}}]},
  {"name": "TreeTop", "position": [0, 200, 100],
   "collider": {"size": [100, 100], "trigger": true, "3d": true},
   "components": [{"type": "CollisionDetection"}]},
  {"name": "Brush", "tag": "brush", "position": [0, -300, 100],
   "collider": {"size": [40, 40], "3d": true}}
]})";

// The colour the scene gives its three images. It differs from both white and the new colour, so
// an image nobody touched can be told from a painted one.
const engine::Color kRed{1, 0, 0, 1};
const engine::Color kWhite{1, 1, 1, 1};
// Must stay equal to NewColor in the scene. Its alpha of 0.5 differs from the other two colours,
// so a lost alpha would show.
const engine::Color kNew{0.2f, 0.4f, 0.6f, 0.5f};

class ChangeColorTest : public PhysicalTest {
 protected:
  engine::Color colour(const char* name) { return game.object(name).image->color; }
  void expectAll(engine::Color c) {
    for (const char* n : {"Canvas", "Tree", "Back"}) EXPECT_EQ(colour(n), c) << n;
  }
  engine::LogCapture log;
};

TEST_F(ChangeColorTest, Level8KeepsItsColoursUntilAContactThenTakesTheNewOne) {
  load(kScene, 8);
  game.run(2);
  expectAll(kRed);
  // One frame during load and two from run(2). The two single frames further down bring the count
  // to 5.
  EXPECT_EQ(log.count("level is 8"), 3);
  EXPECT_EQ(log.count("Collision Done h"), 0);
  place("Brush", pos("TreeTop"));
  game.run(1);  // the contact comes after this frame's colour step
  ASSERT_TRUE(gc().Collision);
  expectAll(kRed);
  game.run(1);
  expectAll(kNew);
  EXPECT_EQ(log.count("level is 8"), 5);
  // The raised flag was seen by just one colour step, that of the last frame.
  EXPECT_EQ(log.count("Collision Done h"), 1);
  EXPECT_EQ(log.count("Color Is dull"), 1);
}

TEST_F(ChangeColorTest, OtherLevelsAreWhiteOnEveryFrameWhateverElseSetThem) {
  load(kScene, 9);
  expectAll(kWhite);
  game.object("Tree").image->color = kNew;
  // Neither a colour set by hand nor a raised Collision may matter outside level 8.
  gc().Collision = true;
  game.run(1);
  expectAll(kWhite);
  EXPECT_FALSE(log.contains("level is 8"));
}

TEST_F(ChangeColorTest, LeavingLevel8RestoresWhiteOnTheNextFrame) {
  load(kScene, 8);
  // Raised by hand before the frame, so the colour step sees it at once; a real contact would need
  // one frame more.
  gc().Collision = true;
  game.run(1);
  expectAll(kNew);
  // Changed without reloading the scene: the component has to read the stored level again on the
  // next frame.
  game.store.set("level", 9);
  game.run(1);
  expectAll(kWhite);
}

}  // namespace
