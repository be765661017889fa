// CollisionDetection's rules, applied on 3D trigger contacts that the engine's physics finds
// when pieces are moved into each other.

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

#include "engine/log.h"
#include "physical/collision_detection.h"
#include "physical_scene.h"

namespace {

using physical_test::PhysicalTest;

// Every piece is a 3D collider well apart from the others; a test moves one onto another.
const char* kContactScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl", "fields": {
      "mark": "Tick", "cross": "Cross", "TruePanel": "TruePanel", "awakenOwl": "Owl",
      "Light": "Light", "GreenBox": "GreenBox", "Wolf": "Wolf", "WolfSheep": "WolfSheepPic",
      "Mouse": "Mouse", "Shit": "Shit"}}]},
  {"name": "Tick", "shown": false}, {"name": "Cross", "shown": false},
  {"name": "TruePanel", "shown": false}, {"name": "Owl", "shown": false},
  {"name": "Light", "shown": false}, {"name": "GreenBox", "shown": false},
  {"name": "Wolf", "shown": false}, {"name": "Mouse", "shown": false},
  {"name": "Shit", "shown": false},
  {"name": "Basket", "tag": "basket", "position": [0, 0, 100],
   "collider": {"size": [100, 100], "trigger": true, "3d": true},
   "components": [{"type": "CollisionDetection"}]},
  {"name": "Yellow", "tag": "yellow", "position": [-300, 300, 100],
   "collider": {"size": [60, 60], "trigger": true, "3d": true},
   "components": [{"type": "CollisionDetection"}]},
  {"name": "Blue", "tag": "blue", "position": [300, 300, 100],
   "collider": {"size": [60, 60], "3d": true}, "components": [{"type": "CollisionDetection"}]},
  {"name": "WolfSheepPic", "tag": "wolfsheep", "position": [-300, -300, 100],
   "collider": {"size": [60, 60], "3d": true}},
  {"name": "Pipe", "tag": "pipe", "position": [300, -300, 100],
   "collider": {"size": [60, 60], "3d": true}},
  {"name": "Dog", "tag": "dog", "position": [-300, 0, 100],
   "collider": {"size": [60, 60], "3d": true}},
  {"name": "Rock", "tag": "Dog", "position": [300, 0, 100],
   "collider": {"size": [60, 60], "3d": true}},
  {"name": "Item1", "tag": "level20obj", "position": [-300, -500, 100],
   "collider": {"size": [40, 40], "3d": true}},
  {"name": "Item2", "tag": "level20obj", "position": [-150, -500, 100],
   "collider": {"size": [40, 40], "3d": true}},
  {"name": "Item3", "tag": "level20obj", "position": [0, -500, 100],
   "collider": {"size": [40, 40], "3d": true}},
  {"name": "Item4", "tag": "level20obj", "position": [150, -500, 100],
   "collider": {"size": [40, 40], "3d": true}},
  {"name": "Item5", "tag": "level20obj", "position": [300, -500, 100],
   "collider": {"size": [40, 40], "3d": true}}
]})";

// Serves the single tests and, through a derived class, the rule table. gtest builds a new fixture
// for each test, so pieces, counts and flags start afresh. A contact can solve the level in two
// ways: the fourth item sets the verdict in the frame of its contact, while the catch-all rule
// raises Collision and the controller turns that into a verdict one frame later.
class ContactRulesTest : public PhysicalTest {
 protected:
  void SetUp() override { load(kContactScene, 20); }
  // Moves `piece` onto `target`, as a drag does, and runs the frame that finds the contact.
  void meet(const std::string& piece, const std::string& target) {
    // The piece jumps straight onto the target's centre, so it overlaps no other collider on the
    // way. Exactly one frame runs: a second one would let the controller act on Collision before
    // the test has looked.
    place(piece, pos(target));
    game.run(1);
  }
  std::int32_t basketCount() {
    return game.object("Basket").getComponent<physical::CollisionDetection>()->count;
  }
  engine::LogCapture log;
};

TEST_F(ContactRulesTest, FourthItemSolvesAndRestartsTheCount) {
  // Items 1 to 3 are hidden as they arrive and bring the count to 1, 2 and 3 without a verdict.
  // The fourth gives the verdict and sets the count back to 0 instead of leaving it at 4.
  for (int i = 1; i <= 3; ++i) {
    meet("Item" + std::to_string(i), "Basket");
    EXPECT_FALSE(shown("Item" + std::to_string(i)));
    EXPECT_EQ(basketCount(), i);
  }
  EXPECT_FALSE(gc().answer.has_value());
  meet("Item4", "Basket");
  EXPECT_EQ(gc().answer, true);
  EXPECT_EQ(basketCount(), 0);
  game.run(70);  // the controller opens the success panel and clears the verdict
  ASSERT_FALSE(gc().answer.has_value());
  meet("Item5", "Basket");
  EXPECT_FALSE(shown("Item5"));
  EXPECT_EQ(basketCount(), 1);
  EXPECT_FALSE(gc().answer.has_value()) << "a fifth item is the first of the next four";
  // Items match their own rule, so none of them falls through to the catch-all that raises this
  // flag.
  EXPECT_FALSE(gc().Collision);
  // One line per contact, five items in all.
  EXPECT_EQ(log.count("Collision working"), 5);
}

// One row of the rule table: move piece onto target, run a frame, then compare. nowShown and
// nowHidden must name each object whose state changes, since the test also fails on a change that
// is not listed.
struct RuleCase {
  const char* what;
  const char* piece;
  const char* target;
  std::vector<const char*> nowShown;
  std::vector<const char*> nowHidden;
  bool collision;
  // gtest finds this by argument lookup and prints the description in its messages instead of the
  // raw bytes of the struct.
  friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.what; }
};

// Adds the parameter through WithParamInterface because the fixture is already a gtest test class;
// TestWithParam would bring in that base a second time.
class ContactRuleTable : public ContactRulesTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(ContactRuleTable, FirstMatchingRuleApplies) {
  const RuleCase& c = GetParam();
  // Records what is shown before the move. Objects are matched by name afterwards, so names in the
  // scene have to be unique.
  std::vector<std::string> before;
  game.engine.scene()->forEachObject([&](engine::Object& o) {
    if (o.shown()) before.push_back(o.name());
  });
  meet(c.piece, c.target);
  for (auto* name : c.nowShown) EXPECT_TRUE(shown(name)) << name;
  for (auto* name : c.nowHidden) EXPECT_FALSE(shown(name)) << name;
  EXPECT_EQ(gc().Collision, c.collision);
  // Nothing else changed its shown state.
  game.engine.scene()->forEachObject([&](engine::Object& o) {
    bool listed = false;
    for (auto* n : c.nowShown) listed = listed || o.name() == n;
    for (auto* n : c.nowHidden) listed = listed || o.name() == n;
    bool was = std::find(before.begin(), before.end(), o.name()) != before.end();
    // Listed objects were checked above; the others must be as they were. In the pipe row, for
    // example, the pipe itself has to stay shown.
    if (!listed) {
      EXPECT_EQ(o.shown(), was) << o.name();
    }
  });
  EXPECT_FALSE(gc().answer.has_value()) << "the rules do not judge until the controller's frame";
}

// Rows where two rules could match fix their order. Yellow on the wolf picture shows Wolf and
// hides the picture, but Yellow stays shown and Collision stays down, so the colour rule and the
// catch-all did not run. Rock carries the tag "Dog", which misses the rule for "dog" and reaches
// the catch-all.
INSTANTIATE_TEST_SUITE_P(
    Rules, ContactRuleTable,
    ::testing::Values(
        // The blue piece's own component sees a "yellow" and falls through to the catch-all.
        RuleCase{"yellow meets blue", "Yellow", "Blue", {"GreenBox"}, {"Yellow", "Blue"}, true},
        RuleCase{
            "blue moved onto yellow", "Blue", "Yellow", {"GreenBox"}, {"Yellow", "Blue"}, true},
        RuleCase{"yellow meets the wolf before its colour",
                 "Yellow",
                 "WolfSheepPic",
                 {"Wolf"},
                 {"WolfSheepPic"},
                 false},
        RuleCase{"pipe", "Pipe", "Basket", {"Mouse"}, {}, false},
        RuleCase{"dog", "Dog", "Basket", {"Shit"}, {}, false},
        RuleCase{"tags are case-sensitive", "Rock", "Basket", {}, {}, true}),
    [](const auto& info) {
      // gtest accepts only letters, digits and underscores in these names, and they must differ
      // within the suite. "tags are case-sensitive" becomes "tags_are_case_sensitive". The cast is
      // needed because isalnum is undefined for negative char values.
      std::string s = info.param.what;
      for (auto& ch : s)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return s;
    });

TEST_F(ContactRulesTest, CatchAllRaisesCollisionWhichTheControllerTurnsIntoTrue) {
  meet("Rock", "Basket");
  ASSERT_TRUE(gc().Collision);
  // The contact frame only raised the flag; this second frame gives the verdict and shows the owl,
  // the light and the tick.
  game.run(1);
  EXPECT_EQ(gc().answer, true);
  EXPECT_TRUE(shown("Owl"));
  EXPECT_TRUE(shown("Light"));
  EXPECT_TRUE(shown("Tick"));
}

TEST_F(ContactRulesTest, ARuleFiresOnceWhileThePiecesStayTogether) {
  meet("Pipe", "Basket");
  // Hidden by hand while the pipe still lies in the basket: a rule that fired again in the next
  // five frames would show it again and log a second line.
  game.object("Mouse").setShown(false);
  game.run(5);
  EXPECT_FALSE(shown("Mouse"));
  EXPECT_EQ(log.count("Collision working"), 1);
}

}  // namespace
