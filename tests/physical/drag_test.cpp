// DragScript through the engine's pointer path: the press that began on the piece's collider
// drags it every frame while held, into a trigger volume whose contact solves the level.

#include "physical_scene.h"

namespace {

using physical_test::PhysicalTest;

// Drives dragging through pointer input: the pointer state is set, a frame runs, and the pressed
// piece moves to the pointer's point at its own distance from the camera. Chick has no Distance
// field and ends at z = 100, the depth of the water, while Egg is set to 250. Reaching the water
// raises Collision, the next frame turns that into a true verdict, and from then on the held piece
// stays put. Pointer changes take effect when a frame runs, so each step of a drag needs its own
// frame.
const char* kDragScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl", "fields": {
      "mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
  {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
  {"name": "TruePanel", "shown": false},
  {"name": "Water", "tag": "water", "position": [0, 400, 100],
   "collider": {"size": [200, 200], "trigger": true, "3d": true},
   "components": [{"type": "CollisionDetection"}]},
  {"name": "Chick", "position": [-200, -300, 5], "collider": {"size": [80, 80], "3d": true},
   "components": [{"type": "DragScript"}]},
  {"name": "Egg", "position": [200, -300, 0], "collider": {"size": [80, 80], "3d": true},
   "components": [{"type": "DragScript", "fields": {"Distance": 250}}]}
]})";

class DragTest : public PhysicalTest {
 protected:
  void SetUp() override { load(kDragScene, 30); }
  // Presses on `name`, then moves the held pointer to each canvas point, one frame each.
  void drag(const char* name, std::initializer_list<engine::Vec2> points) {
    game.engine.input().pointerDown(screenOf(name));
    // The press gets a frame of its own, so that the drag begins on the piece before the pointer
    // leaves it.
    game.run(1);
    for (auto p : points) {
      game.engine.input().pointerMove(screenAt(p.x, p.y));
      game.run(1);
    }
  }
  void release() {
    // Lifts the pointer where it already is, so the release itself cannot move the piece.
    game.engine.input().pointerUp(game.engine.input().pointerPosition());
    game.run(1);
  }
};

TEST_F(DragTest, PieceFollowsTheHeldPointerAtItsDistance) {
  drag("Chick", {{-150, -250}, {-100, -200}});
  EXPECT_EQ(pos("Chick"), (engine::Vec3{-100, -200, 100})) << "100 in front of the camera";
  release();
  game.engine.input().pointerMove(screenAt(0, 0));
  game.run(2);
  EXPECT_EQ(pos("Chick"), (engine::Vec3{-100, -200, 100})) << "released: no more drag";
  drag("Egg", {{250, -250}});
  EXPECT_EQ(pos("Egg"), (engine::Vec3{250, -250, 250}));
  EXPECT_EQ(pos("Chick"), (engine::Vec3{-100, -200, 100})) << "only the pressed piece moves";
}

TEST_F(DragTest, TwoFingersDragTwoPiecesEachToItsOwnPoint) {
  auto& input = game.engine.input();
  // The last argument identifies the finger. Both presses fall in one frame, so each piece has to
  // remember which finger took it.
  input.pointerDown(screenOf("Chick"), 1);
  input.pointerDown(screenOf("Egg"), 2);
  game.run(1);
  input.pointerMove(screenAt(-300, 100), 1);
  input.pointerMove(screenAt(300, 150), 2);
  game.run(1);
  EXPECT_EQ(pos("Chick"), (engine::Vec3{-300, 100, 100}));
  EXPECT_EQ(pos("Egg"), (engine::Vec3{300, 150, 250}));
  // One finger lifts and the other moves in the same frame, so ending one drag must not disturb
  // the other.
  input.pointerUp(screenAt(-300, 100), 1);
  input.pointerMove(screenAt(250, 0), 2);
  game.run(1);
  EXPECT_EQ(pos("Chick"), (engine::Vec3{-300, 100, 100})) << "its finger lifted";
  EXPECT_EQ(pos("Egg"), (engine::Vec3{250, 0, 250})) << "the other finger still drags";
}

TEST_F(DragTest, AFalseVerdictLetsTheDragGoOn) {
  // The verdict is unset, false or true, and a true one is what stops a drag; testing merely
  // whether a verdict exists would fail here.
  gc().setVerdict(false);
  drag("Chick", {{-150, -250}});
  EXPECT_EQ(pos("Chick"), (engine::Vec3{-150, -250, 100}));
}

TEST_F(DragTest, DraggedIntoTheWaterTheLevelIsSolvedAndThePieceStops) {
  // The water covers x from -100 to 100 and y from 300 to 500. At (-100, 0) the piece, 80 high,
  // reaches up to y = 40 and is still clear; at (0, 350) it overlaps.
  drag("Chick", {{-100, 0}, {0, 350}});
  EXPECT_TRUE(gc().Collision) << "the water's contact rule";
  game.run(1);  // still held: the controller's frame turns the contact into a true verdict
  ASSERT_EQ(gc().answer, true);
  // Taken after the verdict with the pointer still down, so the move below would carry the piece
  // away if the drag were still running.
  engine::Vec3 solvedAt = pos("Chick");
  game.engine.input().pointerMove(screenAt(200, 200));
  game.run(5);
  EXPECT_EQ(pos("Chick"), solvedAt);
}

}  // namespace
