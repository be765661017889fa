// The engine's physics on the real Box2D world: bodies following the scene, contacts delivered
// to both objects after the frame steps, 3D trigger volumes, and bad positions and frame times
// that must not break the step.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "engine/log.h"
#include "engine/physics_system.h"
#include "engine/physics_volumes.h"
#include "engine/scene_loader.h"

namespace {

// Moves its object by (dx, dy) in every frame step, as a steering component does.
struct Mover : engine::Component {
  // Zero by default, so the piece rests until a test sets a speed. The values are units per frame,
  // whatever the frame time.
  float dx = 0, dy = 0;
  void onUpdate() override {
    // Starts from the current position, including any correction physics made, so a blocked piece
    // does not build up distance behind the obstacle.
    auto p = object().worldPosition();
    object().setWorldPosition({p.x + dx, p.y + dy, p.z});
  }
};

// Writes every contact it receives, with the frame and whether this frame's steps had run.
struct Recorder : engine::Component {
  // One entry per contact, as kind and other object's name, such as "trigger2D Gate", in order of
  // arrival.
  std::vector<std::string> events;
  // Frame of the last onUpdate, or -1 before the first one.
  long updatedFrame = -1;
  // These two let a test change the scene from inside a contact callback.
  bool hideOther = false;
  bool destroyOther = false;
  void onUpdate() override { updatedFrame = engine().frame(); }
  // The event is written before the other object is hidden or destroyed, so its name is read while
  // it still exists. The frame check holds only if this object's own onUpdate has already run in
  // the current frame.
  void note(const char* kind, engine::Object& other) {
    events.push_back(std::string(kind) + " " + other.name());
    EXPECT_EQ(updatedFrame, engine().frame()) << "contacts come after the frame steps";
    if (hideOther) other.setShown(false);
    if (destroyOther) scene().destroy(other);
  }
  void onTriggerEnter2D(engine::Object& o) override { note("trigger2D", o); }
  void onCollisionEnter2D(engine::Object& o) override { note("collision2D", o); }
  void onTriggerEnter3D(engine::Object& o) override { note("trigger3D", o); }
};

// Piece, Gate and Wall are the three 2D bodies present at the start, and Ghost becomes a fourth
// once shown. Basket, Item and Stone are 3D volumes that take no part in the Box2D body count.
// Only Piece has a Mover, so other objects move only when a test places them.
const char* kScene = R"({"objects": [
  {"name": "Piece", "position": [0, 0, 100],
   "collider": {"size": [40, 40], "body": "dynamic"},
   "components": [{"type": "Recorder"}, {"type": "Mover"}]},
  {"name": "Gate", "position": [200, 0], "collider": {"size": [40, 40], "trigger": true},
   "components": [{"type": "Recorder"}]},
  {"name": "Wall", "position": [-200, 0], "collider": {"size": [40, 400]},
   "components": [{"type": "Recorder"}]},
  {"name": "Ghost", "position": [0, 300], "shown": false,
   "collider": {"size": [40, 40], "trigger": true}, "components": [{"type": "Recorder"}]},
  {"name": "Basket", "position": [0, -400, 100],
   "collider": {"size": [100, 100], "trigger": true, "3d": true, "depth": 100},
   "components": [{"type": "Recorder"}]},
  {"name": "Item", "position": [300, -400, 100], "collider": {"size": [40, 40], "3d": true},
   "components": [{"type": "Recorder"}]},
  {"name": "Stone", "position": [-300, -400, 100], "collider": {"size": [40, 40], "3d": true},
   "components": [{"type": "Recorder"}]}
]})";

using Events = std::vector<std::string>;

class PhysicsTest : public ::testing::Test {
 protected:
  // The two component types must be registered before loading, because the scene text refers to
  // them by name. The frame at the end creates the bodies, so tests start with the world filled
  // and no contact recorded.
  void SetUp() override {
    game.registry.add<Mover>("Mover").field("dx", &Mover::dx).field("dy", &Mover::dy);
    game.registry.add<Recorder>("Recorder");
    auto error = game.loadText(kScene);
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  // Dereferences the lookup, so the named object must carry a Recorder.
  Recorder& rec(const char* name) { return *game.object(name).getComponent<Recorder>(); }
  Mover& mover() { return *game.object("Piece").getComponent<Mover>(); }
  engine::Vec3 pos(const char* name) { return game.object(name).worldPosition(); }
  void place(const char* name, engine::Vec3 p) { game.object(name).setWorldPosition(p); }
  // Looks the world up at each call, because loading another scene starts a new one and a kept
  // reference would be stale.
  const engine::PhysicsWorld& world() {
    return *game.engine.findSystem<engine::PhysicsSystem>()->world();
  }
  // Runs until `done` or `limit` frames; returns the frames run.
  template <class F>
  int runUntil(F done, int limit = 200) {
    // Reaching the limit is not a failure here, so the caller has to check the outcome itself.
    int n = 0;
    while (!done() && n < limit) {
      game.run(1);
      ++n;
    }
    return n;
  }

  // Declared before the game, so it is built first and destroyed last and captures throughout the
  // game's life.
  engine::LogCapture log;
  app::HeadlessGame game;
};

// At 7 units a frame the piece is at 154 after 22 frames, still clear even with the skin, and at
// 161 after 23, past the 160 where the boxes meet. The begin must therefore be there on frame 23
// exactly. After 40 frames it is at 280 and has left the gate, which is what allows a second begin
// on the way back.
TEST_F(PhysicsTest, TriggerBeginsOnceOnBothSidesOnTheFrameTheyFirstOverlap) {
  mover().dx = 7;
  long overlapFrame = -1;
  for (int i = 0; i < 40; ++i) {
    game.run(1);
    // Boxes 40 wide, 200 apart: they overlap once the gap of 160 is closed (Box2D's skin of
    // about one unit per shape brings it forward by at most two).
    if (overlapFrame < 0 && pos("Piece").x > 160 - 2) overlapFrame = game.engine.frame();
    if (overlapFrame == game.engine.frame()) {
      EXPECT_EQ(rec("Gate").events, Events{"trigger2D Piece"}) << "on the overlapping frame";
    }
  }
  EXPECT_GT(pos("Piece").x, 240) << "a trigger does not stop the piece";
  EXPECT_EQ(rec("Piece").events, Events{"trigger2D Gate"});
  EXPECT_EQ(rec("Gate").events, Events{"trigger2D Piece"});

  mover().dx = -7;  // back through the gate: a second begin
  runUntil([&] { return pos("Piece").x < 100; });
  EXPECT_EQ(rec("Piece").events, (Events{"trigger2D Gate", "trigger2D Gate"}));
}

TEST_F(PhysicsTest, SolidObstacleStopsADynamicPieceAndBothSidesHearIt) {
  mover().dx = -7;
  game.run(90);  // unhindered the piece would be at -630
  // The mover presses into the wall on every frame, yet the contact lasts, so each side hears a
  // single begin.
  EXPECT_EQ(rec("Piece").events, Events{"collision2D Wall"});
  EXPECT_EQ(rec("Wall").events, Events{"collision2D Piece"});
  // The wall's face is at -180 and the piece is 40 wide: Box2D pushes it back every frame.
  EXPECT_GT(pos("Piece").x, -180);
  EXPECT_FLOAT_EQ(pos("Piece").z, 100) << "physics leaves z alone";
  EXPECT_FLOAT_EQ(pos("Piece").y, 0);
}

// Box2D works in metres, and converting 0.3 there and back could change its last bits. The exact
// comparison therefore shows that a resting body's position is not written back to the object.
TEST_F(PhysicsTest, APieceAtRestKeepsTheExactPositionAComponentGave) {
  place("Piece", {0.3f, -0.7f, 100});
  game.run(5);
  EXPECT_EQ(pos("Piece"), (engine::Vec3{0.3f, -0.7f, 100})) << "no round trip through metres";
}

// The gate is the one that moves here, by being placed, while the dynamic piece stays still. The
// contact must begin all the same.
TEST_F(PhysicsTest, StaticTriggerMovedOntoThePieceBegins) {
  place("Gate", {10, 10, 0});
  game.run(1);
  EXPECT_EQ(rec("Piece").events, Events{"trigger2D Gate"});
}

TEST_F(PhysicsTest, HiddenObjectsHaveNoBodyInTheWorldUntilShown) {
  std::size_t enabled = world().enabledBodyCount();
  EXPECT_EQ(world().bodyCount(), 3u) << "a hidden object gets its body when first shown";
  // Three frames on top of the hidden object must bring no contact; showing it then has to create
  // the body and begin the contact within one frame.
  place("Piece", {0, 300, 0});  // right onto the hidden Ghost
  game.run(3);
  EXPECT_TRUE(rec("Piece").events.empty());
  game.object("Ghost").setShown(true);
  game.run(1);
  EXPECT_EQ(world().enabledBodyCount(), enabled + 1);
  EXPECT_EQ(rec("Piece").events, Events{"trigger2D Ghost"});
  EXPECT_EQ(rec("Ghost").events, Events{"trigger2D Piece"});
}

// Both recorders hide the other, so whichever is told first, the second is already hidden when its
// turn comes. It must still get its event.
TEST_F(PhysicsTest, BothSidesHearAContactEvenWhenTheFirstHidesTheOther) {
  rec("Gate").hideOther = true;
  rec("Piece").hideOther = true;
  place("Piece", {200, 0, 0});
  game.run(1);
  EXPECT_EQ(rec("Piece").events, Events{"trigger2D Gate"});
  EXPECT_EQ(rec("Gate").events, Events{"trigger2D Piece"});
}

// Two frames cover the contact and the removal. The body count falls from three to two, so no body
// is left for a destroyed object.
TEST_F(PhysicsTest, AHandlerMayDestroyTheOtherObject) {
  rec("Piece").destroyOther = true;
  place("Piece", {200, 0, 0});
  game.run(2);
  EXPECT_EQ(game.engine.scene()->find("Gate"), nullptr);
  EXPECT_EQ(rec("Piece").events, Events{"trigger2D Gate"});
  EXPECT_EQ(world().bodyCount(), 2u) << "its body went with it";
}

TEST_F(PhysicsTest, NonFinitePositionSwitchesTheBodyOffWithOneWarning) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  std::size_t enabled = world().enabledBodyCount();
  // The last value is finite but too far out, so the check is on range as well as on NaN and
  // infinity.
  for (engine::Vec3 bad :
       {engine::Vec3{nan, 0, 0}, engine::Vec3{0, inf, 0}, engine::Vec3{2e6f, 0, 0}}) {
    // Cleared for each bad value, so the count below covers this value alone. Three frames at the
    // bad position must still give one warning, not one per frame.
    log.clear();
    place("Piece", bad);
    game.run(3);
    EXPECT_EQ(world().enabledBodyCount(), enabled - 1);
    int warnings = 0;
    // Adds 1 for each line that has the object's name in quotes.
    for (auto& line : log.lines()) warnings += line.find("\"Piece\"") != std::string::npos;
    EXPECT_EQ(warnings, 1);
    // A good position must switch the body back on within a frame; it also rearms the warning,
    // since the next bad value has to produce its own.
    place("Piece", {0, 0, 0});
    game.run(1);
    EXPECT_EQ(world().enabledBodyCount(), enabled);
  }
  EXPECT_TRUE(rec("Piece").events.empty());
  place("Piece", {200, 0, 0});
  game.run(1);
  EXPECT_EQ(rec("Piece").events, Events{"trigger2D Gate"}) << "back in range, back in the world";
}

// The components still update on every frame: four frames at -7 make -28. Only the physics step is
// skipped for a time that is not a number, not positive or absurdly large.
TEST_F(PhysicsTest, BadFrameTimesStepNothing) {
  mover().dx = -7;
  for (float dt : {std::numeric_limits<float>::quiet_NaN(), -1.0f, 0.0f, 1e9f}) game.run(1, dt);
  EXPECT_FLOAT_EQ(pos("Piece").x, -28);
}

// The item is 30 from the basket's centre in x, within the 50 + 20 of the two half widths, and 20
// apart in depth. Five frames of overlap give one begin. Parting in depth alone, or hiding one of
// the two for a frame, ends the overlap, so the next one counts as new.
TEST_F(PhysicsTest, VolumesBeginOnceWhileOverlappingAndAgainAfterParting) {
  place("Item", {30, -400, 120});
  game.run(5);
  EXPECT_EQ(rec("Basket").events, Events{"trigger3D Item"});
  EXPECT_EQ(rec("Item").events, Events{"trigger3D Basket"});
  place("Item", {30, -400, 400});  // same x and y, far apart in depth
  game.run(1);
  place("Item", {30, -400, 100});
  game.run(1);
  EXPECT_EQ(rec("Item").events, (Events{"trigger3D Basket", "trigger3D Basket"}));
  game.object("Basket").setShown(false);
  game.run(1);
  game.object("Basket").setShown(true);
  game.run(1);
  EXPECT_EQ(rec("Item").events.size(), 3u) << "shown again while overlapping: a new begin";
  // The stone lands on both the basket and the item. Only the basket is a trigger, so the stone
  // gets one event and the item's count stays at three.
  place("Stone", {30, -400, 100});  // two solid volumes: no trigger contact between them
  game.run(1);
  EXPECT_EQ(rec("Stone").events, Events{"trigger3D Basket"});
  EXPECT_EQ(rec("Item").events.size(), 3u);
}

// A count of one shows that the three bodies of the first scene are gone and were not added to.
TEST_F(PhysicsTest, ReloadStartsAFreshWorld) {
  auto error = game.loadText(R"({"objects": [{"name": "Lone", "collider": {"size": 10}}]})");
  ASSERT_FALSE(error) << *error;
  game.run(1);
  EXPECT_EQ(world().bodyCount(), 1u);
}

// One placement of B against the fixed box A, and whether the two volumes overlap.
struct OverlapCase {
  const char* what;
  engine::ColliderShape shapeB;
  engine::Vec3 b;
  bool overlaps;
  friend void PrintTo(const OverlapCase& c, std::ostream* os) { *os << c.what; }
};

class VolumeOverlapTest : public ::testing::TestWithParam<OverlapCase> {};

// A is a box 100 x 100 x 100 at the origin; B is 40 across (box or circle), depth 100.
TEST_P(VolumeOverlapTest, MatchesTheShapes) {
  app::HeadlessGame game;
  engine::Scene scene(game.engine, "shapes");
  engine::Object a(scene, "A"), b(scene, "B");
  // Only the 3D flag is set on A, so its shape and its size of 100 each way are the collider's
  // defaults.
  a.collider = engine::Collider{};
  a.collider->is3D = true;
  b.collider = engine::Collider{};
  b.collider->is3D = true;
  b.collider->shape = GetParam().shapeB;
  b.collider->size = {40, 40};
  b.transform.position = GetParam().b;
  EXPECT_EQ(engine::volumesOverlap(a, b), GetParam().overlaps) << GetParam().what;
  // Asked both ways round, since the answer must not depend on which volume comes first, even when
  // a box meets a circle.
  EXPECT_EQ(engine::volumesOverlap(b, a), GetParam().overlaps) << GetParam().what;
}

using engine::ColliderShape;
// Boxes overlap when the distance on each axis is strictly below the sum of the halves: 50 + 20 =
// 70 across and 50 + 50 = 100 in depth, so 70 and 100 only touch. A circle is measured from the
// nearest point of A: at (66, 66) that is 16 and 16, about 22.6 away and beyond the radius of 20,
// though a box there would overlap. At (60, 60) it is about 14.1, so it does.
INSTANTIATE_TEST_SUITE_P(
    Shapes, VolumeOverlapTest,
    ::testing::Values(OverlapCase{"boxes inside", ColliderShape::Box, {60, 60, 0}, true},
                      OverlapCase{
                          "boxes with touching faces", ColliderShape::Box, {70, 0, 0}, false},
                      OverlapCase{"boxes apart in depth", ColliderShape::Box, {0, 0, 100}, false},
                      OverlapCase{"boxes just within depth", ColliderShape::Box, {0, 0, 99}, true},
                      OverlapCase{"circle over an edge", ColliderShape::Circle, {65, 0, 0}, true},
                      OverlapCase{"circle off a corner", ColliderShape::Circle, {66, 66, 0}, false},
                      OverlapCase{"circle into a corner", ColliderShape::Circle, {60, 60, 0}, true},
                      OverlapCase{"NaN position",
                                  ColliderShape::Box,
                                  {std::numeric_limits<float>::quiet_NaN(), 0, 0},
                                  false}));

// A collider as JSON text and the pointer to the field the loader must blame.
struct BadCollider {
  const char* collider;
  const char* pointer;
  friend void PrintTo(const BadCollider& c, std::ostream* os) { *os << c.collider; }
};

class BadColliderTest : public ::testing::TestWithParam<BadCollider> {};

TEST_P(BadColliderTest, IsRefusedByTheLoader) {
  app::HeadlessGame game;
  // The text is spliced in as the only object's collider, so the pointers in the table start with
  // /objects/0/collider.
  std::string json =
      std::string(R"({"objects": [{"name": "A", "collider": )") + GetParam().collider + "}]}";
  auto loaded = engine::loadSceneFromText(game.engine, json, "bad.json", "Bad");
  EXPECT_EQ(loaded.scene, nullptr);
  // rfind with position 0 can match only at the start, so this checks that the message begins with
  // the source name and the pointer.
  EXPECT_EQ(loaded.error.rfind(std::string("bad.json: ") + GetParam().pointer + ": ", 0), 0u)
      << loaded.error;
  EXPECT_NE(loaded.error.find("must be positive"), std::string::npos) << loaded.error;
}

// Covers a negative side, a zero given as a single number for a circle, and a zero depth on a 3D
// collider whose size is good.
INSTANTIATE_TEST_SUITE_P(
    Sizes, BadColliderTest,
    ::testing::Values(BadCollider{R"({"size": [10, -1]})", "/objects/0/collider/size"},
                      BadCollider{R"({"shape": "circle", "size": 0})", "/objects/0/collider/size"},
                      BadCollider{R"({"size": 10, "3d": true, "depth": 0})",
                                  "/objects/0/collider/depth"}));

}  // namespace
