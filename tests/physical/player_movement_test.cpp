// PlayerMovement: the steered piece on the real Box2D world, driven by its arrow buttons'
// press and release bindings.

#include <ostream>
#include <string>
#include <vector>

#include "physical_scene.h"

namespace {

using physical_test::PhysicalTest;

// The piece starts at the origin, at a depth that is not 100; the cake lies above it, a tall
// wrong trigger to its right, a solid rock to its left.
const char* kMovementScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl", "fields": {
      "mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel"}}]},
  {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
  {"name": "TruePanel", "shown": false},
  {"name": "Player", "position": [0, 0, 7], "rotation": 30,
   "collider": {"size": [40, 40], "body": "dynamic"},
   "components": [{"type": "PlayerMovement"}]},
  {"name": "Cake", "tag": "cake", "position": [0, 300],
   "collider": {"size": [40, 40], "trigger": true}},
  {"name": "Bomb", "tag": "bomb", "position": [300, 0],
   "collider": {"size": [40, 2000], "trigger": true}},
  {"name": "Rock", "position": [-300, 0], "collider": {"size": [40, 400]}},
  {"name": "Left", "size": [100, 100], "position": [-300, -550],
   "button": {"down": "PlayerMovement.OnLeftPress", "up": "PlayerMovement.OnLeftLeave"}},
  {"name": "Right", "size": [100, 100], "position": [-100, -550],
   "button": {"down": "PlayerMovement.OnRightPress", "up": "PlayerMovement.OnRightLeave"}}
]})";

// Fixture for the tests that steer the piece, with operations sent straight to the component by
// op() or through the real buttons by the pointer.
class PlayerMovementTest : public PhysicalTest {
 protected:
  // load() also runs one frame, so the component's first-frame work is done before a test body
  // starts.
  void SetUp() override { load(kMovementScene, 64); }
  void op(const std::string& name) { invoke("PlayerMovement", name); }
  engine::Vec3 player() { return pos("Player"); }
  // Runs until `done`, at most `limit` frames; fails the test at the limit.
  template <class F>
  void runUntil(F done, int limit = 500) {
    // n grows only while the condition is false, so at most `limit` frames run and `done` is asked
    // again after the last one. The assertion leaves this helper only; the calling test goes on
    // after a failure.
    int n = 0;
    while (!done() && n++ < limit) game.run(1);
    ASSERT_TRUE(done()) << "not reached in " << limit << " frames";
  }
};

// The scene authors depth 7 and a rotation of 30. The single frame run by load() must already have
// replaced both.
TEST_F(PlayerMovementTest, FirstFramePinsDepthAndRotation) {
  EXPECT_EQ(player(), (engine::Vec3{0, 0, 100}));
  EXPECT_EQ(game.object("Player").transform.rotation, engine::Quat{});
}

// Ten frames at 1/30 s give x = 10, so the frame time does not scale the step. The five frames
// after the release add nothing, which shows that the up binding stopped the move.
TEST_F(PlayerMovementTest, HeldArrowButtonMovesOneUnitPerFrame) {
  game.engine.input().pointerDown(screenOf("Right"));
  game.run(10, 1.0f / 30);  // the step is per frame, not per second
  game.engine.input().pointerUp(screenOf("Right"));
  game.run(5);
  EXPECT_EQ(player(), (engine::Vec3{10, 0, 100}));
}

// One row of the direction table: the operations called in order before any frame runs, and the
// step expected from them.
struct MoveCase {
  const char* what;
  std::vector<const char*> handlers;
  float dx, dy;  // per frame
  friend void PrintTo(const MoveCase& c, std::ostream* os) { *os << c.what; }
};

class MoveTable : public PlayerMovementTest, public ::testing::WithParamInterface<MoveCase> {};

// Five frames multiply the step, so "up and left together" must end at (-5, 5, 100).
TEST_P(MoveTable, HandlersSetTheDirection) {
  for (auto* h : GetParam().handlers) op(h);
  game.run(5);
  EXPECT_EQ(player(), (engine::Vec3{5 * GetParam().dx, 5 * GetParam().dy, 100})) << GetParam().what;
}

// The two axes are independent, while on one axis the last press wins. Releasing either button of
// an axis stops that axis even if the opposite one is still held, hence the two rows that expect
// 0, 0.
INSTANTIATE_TEST_SUITE_P(
    Handlers, MoveTable,
    ::testing::Values(
        MoveCase{"left", {"OnLeftPress"}, -1, 0},
        MoveCase{"left then right", {"OnLeftPress", "OnRightPress"}, 1, 0},
        MoveCase{"left released while right held", {"OnRightPress", "OnLeftLeave"}, 0, 0},
        MoveCase{"up and left together", {"UpMovePress", "OnLeftPress"}, -1, 1},
        MoveCase{"down and right together", {"OnRightPress", "DownMovePress"}, 1, -1},
        MoveCase{"up then down", {"UpMovePress", "DownMovePress"}, 0, -1},
        MoveCase{"down released while up held", {"UpMovePress", "DownMoveLeave"}, 0, 0}));

// The cake's lower face is at y = 280 and the piece reaches 20 above its centre, so they meet near
// y = 260. Ten more frames must add exactly 10: the trigger neither blocks nor stops the piece.
TEST_F(PlayerMovementTest, ReachingTheCakeRaisesCollisionAndTheMoveGoesOn) {
  op("UpMovePress");
  runUntil([&] { return gc().Collision; });
  float y = player().y;
  EXPECT_LT(y, 300) << "raised on reaching the cake, not on passing it";
  game.run(10);
  EXPECT_EQ(player().y, y + 10);
  EXPECT_EQ(gc().answer, true);
}

class WrongTrigger : public PlayerMovementTest, public ::testing::WithParamInterface<bool> {};

// The bomb's near face is at x = 280, so contact comes near x = 260. It is 2000 tall so that the
// piece still meets it when it also climbs, at about y = 260.
TEST_P(WrongTrigger, SendsThePieceBackWithTheCross) {
  bool upHeld = GetParam();
  op("OnRightPress");
  if (upHeld) op("UpMovePress");
  runUntil([&] { return gc().answer.has_value(); });
  EXPECT_EQ(gc().answer, false);
  // Read before the next frame, which is the one that moves the piece back and shows the cross.
  float y = player().y;
  EXPECT_GT(player().x, 200);
  game.run(1);
  EXPECT_TRUE(shown("Cross"));
  EXPECT_EQ(player().x, 0);
  // The piece is put at 100 and the held move adds its step in the same frame, giving 101; three
  // more frames give 104. Without a vertical move y keeps its value.
  EXPECT_EQ(player().y, upHeld ? 101 : y) << "a vertical move restarts from 100";
  game.run(3);
  EXPECT_EQ(player().x, 0) << "horizontal movement stopped";
  EXPECT_EQ(player().y, upHeld ? 104 : y);
}

INSTANTIATE_TEST_SUITE_P(UpHeld, WrongTrigger, ::testing::Bool());

class SolidObstacle : public PlayerMovementTest, public ::testing::WithParamInterface<int> {};

// The rock's face is at x = -280 and the piece is 40 wide: they touch at x = -260.
TEST_P(SolidObstacle, StopsThePieceOnlyInLevel66) {
  int level = GetParam();
  // SetUp loaded the scene with level 64, so the level under test is stored before the first
  // press.
  game.store.set("level", level);
  op("OnLeftPress");
  // At -250 the piece is still 10 units short of contact. The next 15 frames cover that distance
  // and push for about 5 more, so x below is taken with the piece against the rock.
  runUntil([&] { return player().x <= -250; });
  game.run(15);  // into the rock
  float x = player().x;
  game.run(30);
  if (level == 66) {
    EXPECT_NEAR(player().x, x, 0.5f) << "movement stopped";
    EXPECT_GT(player().x, -262) << "stopped at the rock";
  } else {
    // Physics pushes back while the held arrow steps on each frame, so the piece creeps on: over
    // 30 frames it must gain more than 5 units.
    EXPECT_LT(player().x, x - 5) << "held arrows keep pushing into the rock";
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, SolidObstacle, ::testing::Values(65, 66));

}  // namespace
