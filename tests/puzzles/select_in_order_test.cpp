// Level 103's order puzzle: taps recorded step by step, the judgement of the first four steps,
// the tap past the end that is ignored, and the entries kept between attempts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "puzzles/select_in_order.h"

namespace {

// The order is spliced in as raw JSON, so it must be a complete array such as [0, 1, 2]. This lets
// a test choose both the length and the starting entries. The items are 100 wide and 200 apart, so
// each tap hits one item.
std::string sceneWith(const std::string& order) {
  return R"({"objects": [
    {"name": "Controller", "components": [{"type": "GameControl"}]},
    {"name": "Panel103", "components": [{"type": "SelectInOrder",
        "fields": {"order": )" +
         order + R"(}},
        {"type": "OrderShows", "fields": {"badges": ["Badge0", "Badge1", "Badge2", "Badge3"]}}],
     "children": [
       {"name": "Item0", "size": [100, 100], "position": [-300, 0], "button": {"click": "SelectInOrder.Index0"}},
       {"name": "Item1", "size": [100, 100], "position": [-100, 0], "button": {"click": "SelectInOrder.Index1"}},
       {"name": "Item2", "size": [100, 100], "position": [100, 0], "button": {"click": "SelectInOrder.Index2"}},
       {"name": "Item3", "size": [100, 100], "position": [300, 0], "button": {"click": "SelectInOrder.Index3"}},
       {"name": "OK", "size": [100, 100], "position": [0, -300], "button": {"click": "SelectInOrder.Lv103OK"}},
       {"name": "Badge0", "shown": false, "text": "?"}, {"name": "Badge1", "shown": false, "text": "?"},
       {"name": "Badge2", "shown": false, "text": "?"}, {"name": "Badge3", "shown": false, "text": "?"}]}
  ]})";
}

// There is no SetUp: a test calls start() first, because the starting order differs between tests.
// puzzle() and gc() dereference what they find and need the loaded scene.
class SelectInOrderTest : public ::testing::Test {
 protected:
  // Four zeros are a losing order, so a win must come from recorded taps.
  void start(const std::string& order = "[0, 0, 0, 0]") {
    auto error = game.loadText(sceneWith(order), "Game Scene");
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  puzzles::SelectInOrder& puzzle() {
    return *game.engine.scene()->findComponent<puzzles::SelectInOrder>();
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  // Taps recorded through the registered operations, then a confirm; returns the verdict.
  std::optional<bool> attempt(const std::string& taps) {
    const auto& ops = game.registry.find("SelectInOrder")->operations;
    // Each character picks an operation, so "10" calls Index1 and then Index0.
    for (char t : taps) ops.at(std::string("Index") + t)(puzzle());
    // Cleared just before the confirm, so the returned verdict belongs to this check and not to an
    // earlier attempt.
    gc().clearVerdict();
    ops.at("Lv103OK")(puzzle());
    return gc().answer;
  }

  app::HeadlessGame game;
};

TEST_F(SelectInOrderTest, OnlyTheFourItemsInOrderWin) {
  struct Case {
    const char* taps;
    bool verdict;
  };
  // "1023" records 1, 0, 2, 3 and loses. "01233" still wins because its fifth tap finds no step
  // left. The empty string judges the starting zeros.
  for (Case c : {Case{"0123", true}, Case{"1023", false}, Case{"3210", false}, Case{"01233", true},
                 Case{"", false}, Case{"0000", false}}) {
    SCOPED_TRACE(c.taps);
    // Entries outlive a check, so the scene is loaded again to give each case its zeros back.
    start();
    EXPECT_EQ(attempt(c.taps), c.verdict);
    EXPECT_EQ(puzzle().i, 0);
  }
}

TEST_F(SelectInOrderTest, TapPastTheEndIsIgnoredUntilTheNextCheck) {
  start();
  const auto& ops = game.registry.find("SelectInOrder")->operations;
  for (const char* op : {"Index0", "Index1", "Index2", "Index3", "Index0"}) ops.at(op)(puzzle());
  EXPECT_EQ(puzzle().i, 4);
  EXPECT_EQ(puzzle().order, (std::vector<std::int32_t>{0, 1, 2, 3}));
  // The order is already full, so the confirm alone wins and returns i to 0. The following "3"
  // then overwrites entry 0, and 3, 1, 2, 3 loses.
  EXPECT_EQ(attempt(""), true);
  EXPECT_EQ(attempt("3"), false) << "taps count again after the check";
}

TEST_F(SelectInOrderTest, EntriesOfAFailedAttemptStayForTheNext) {
  start();
  EXPECT_EQ(attempt("1023"), false);
  // The failed attempt left 1, 0, 2, 3 with i back at 0. Two taps replace the first two entries,
  // which gives 0, 1, 2, 3.
  EXPECT_EQ(attempt("01"), true) << "positions 2 and 3 still hold 2 and 3";
  EXPECT_EQ(attempt(""), true) << "a second check judges the same entries";
  EXPECT_EQ(attempt(""), true);
}

TEST_F(SelectInOrderTest, OnlyTheFirstFourOfALongerOrderAreJudged) {
  start("[0, 0, 0, 0, 9, 9]");
  // Six entries leave room for all six taps, so the last two are recorded as well, but they have
  // no say in the verdict.
  EXPECT_EQ(attempt("012321"), true);
  EXPECT_EQ(puzzle().order, (std::vector<std::int32_t>{0, 1, 2, 3, 2, 1}));
}

TEST_F(SelectInOrderTest, TappedItemsAndConfirmGiveTheVerdict) {
  start();
  for (const char* item : {"Item0", "Item1", "Item2", "Item3"}) game.tap(item);
  game.tap("OK");
  EXPECT_EQ(gc().answer, true);
  EXPECT_EQ(puzzle().i, 0);
}

TEST_F(SelectInOrderTest, StepOutsideTheArrayRecordsNothing) {
  start();
  puzzle().i = -1;
  attempt("");  // a check returns it to 0
  // Set again because the check has just reset it. A tap at step -1 must neither write an entry
  // nor move i.
  puzzle().i = -1;
  game.registry.find("SelectInOrder")->operations.at("Index2")(puzzle());
  EXPECT_EQ(puzzle().i, -1);
  EXPECT_EQ(puzzle().order, (std::vector<std::int32_t>{0, 0, 0, 0}));
}

TEST(SelectInOrderScene, OrderShorterThanFourStepsIsRefusedByTheLoader) {
  app::HeadlessGame game;
  auto error = game.loadText(sceneWith("[0, 1, 2]"));
  ASSERT_TRUE(error);
  // The message has to name both the field and the required minimum, so the cause can be found in
  // the scene data.
  EXPECT_NE(error->find("order"), std::string::npos) << *error;
  EXPECT_NE(error->find("at least four"), std::string::npos) << *error;
}

TEST(SelectInOrderScene, CheckWithoutAControllerStillStartsOver) {
  app::HeadlessGame game;
  // The step starts at 2 so that the reset to 0 can be seen.
  ASSERT_FALSE(game.loadText(R"({"objects": [{"name": "P", "components": [
      {"type": "SelectInOrder", "fields": {"order": [0, 1, 2, 3], "i": 2}}]}]})"));
  game.run(1);
  auto* puzzle = game.engine.scene()->findComponent<puzzles::SelectInOrder>();
  game.registry.find("SelectInOrder")->operations.at("Lv103OK")(*puzzle);
  EXPECT_EQ(puzzle->i, 0);
}

// The player sees the order given so far on the pictures, and sees it start over after a check.
TEST_F(SelectInOrderTest, BadgesShowTheStepOfEachTappedItemUntilTheCheck) {
  // The starting entries are valid item numbers, so badges drawn from the whole array would show
  // at once. Only steps already tapped may count.
  start("[3, 2, 1, 0]");
  auto badge = [&](int k) {
    // A hidden badge reads as a dash, which keeps it apart from a shown badge still holding its
    // "?" text.
    const auto& o = game.object("Badge" + std::to_string(k));
    return o.shown() ? engine::textOf(&o) : std::string("-");
  };
  auto badges = [&] { return badge(0) + badge(1) + badge(2) + badge(3); };
  EXPECT_EQ(badges(), "----") << "nothing tapped yet, though the entries start filled";

  game.tap("Item2");
  game.tap("Item0");
  game.run(1);
  EXPECT_EQ(badges(), "2-1-");
  game.tap("Item2");  // tapped again: its latest step counts
  game.run(1);
  // The entries are now 2, 0, 2, 0 with three steps taken. Item 2 shows step 3 rather than 1, and
  // the untapped last entry does not change item 0's badge.
  EXPECT_EQ(badges(), "2-3-");

  game.tap("OK");
  game.run(1);
  EXPECT_EQ(badges(), "----") << "a check starts the order over";
}

}  // namespace
