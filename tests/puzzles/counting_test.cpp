// The counting and tapping levels: counter buttons and count checks, the tap thresholds, the
// red/blue levels 56 and 61, the two buttons held together, the press-and-hold flag, and what a
// move to another level clears. Driven through the registry and through tapped scene buttons.

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "puzzle_scene.h"

namespace {

using puzzles_test::PuzzleTest;

struct Check {
  const char* operation;
  int target;
};

// The target count of every check, as the level panels state them.
const Check kChecks[] = {{"Level6OK", 35},  {"Level7OK", 4},   {"Level11OK", 10}, {"Level13OK", 40},
                         {"Level14OK", 1},  {"Level23OK", 15}, {"Level29OK", 7},  {"Level30OK", 15},
                         {"Level50OK", 21}, {"Level72OK", 14}, {"OKLevel98", 3},  {"OKLv99", 9}};

TEST_F(PuzzleTest, EachCheckAcceptsOnlyItsTargetAndClearsTheCount) {
  for (const Check& c : kChecks) {
    SCOPED_TRACE(c.operation);
    // Tries one below the target, the target, one above, and none. For Level14OK, whose target is
    // 1, that is 0, 1, 2 and 0 taps.
    for (int taps : {c.target - 1, c.target, c.target + 1, 0}) {
      // The verdict of the previous check would otherwise still be there and could pass for a new
      // one.
      gc().clearVerdict();
      repeat("Increment", taps);
      op(c.operation);
      // The answer is optional, and an empty one equals neither true nor false, so a check that
      // gives no verdict fails here for any number of taps.
      EXPECT_EQ(gc().answer, taps == c.target) << taps << " taps";
      EXPECT_EQ(gc().count, 0);
    }
  }
}

TEST_F(PuzzleTest, CounterButtonsMoveTheCountWithoutJudging) {
  struct Case {
    std::vector<const char*> taps;
    const char* check;
    int countBefore;
    bool verdict;
  };
  // The first case shows that the count may go below zero. Count5 followed by four Count1 makes 9,
  // the target of OKLv99, while two Count5 make 10 and lose.
  const Case cases[] = {
      {{"Decrement"}, "Level6OK", -1, false},
      {{"Increment"}, "Level14OK", 1, true},
      {{"Count5", "Count1", "Count1", "Count1", "Count1"}, "OKLv99", 9, true},
      {{"Count5", "Count5"}, "OKLv99", 10, false},
      {{"Count1", "Count1", "Count1"}, "OKLevel98", 3, true},
      {{"Increment", "Increment", "Clear", "Increment"}, "Level14OK", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.check);
    gc().clearVerdict();
    for (const char* t : c.taps) op(t);
    EXPECT_FALSE(gc().answer.has_value()) << "counter buttons never judge";
    EXPECT_EQ(gc().count, c.countBefore);
    op(c.check);
    EXPECT_EQ(gc().answer, c.verdict);
    EXPECT_EQ(gc().count, 0);
  }
}

TEST_F(PuzzleTest, TappedButtonsCountOnScreenAndTheOkButtonJudges) {
  // Goes one past the target of 35 and back, so it is the final count that is judged, not whether
  // 35 was ever reached.
  for (int k = 0; k < 36; ++k) game.tap("Plus");
  game.tap("Minus");
  EXPECT_EQ(text("Count6"), "35");
  game.tap("OK6");
  EXPECT_EQ(gc().answer, true);
  EXPECT_EQ(gc().count, 0);
}

TEST_F(PuzzleTest, TapThresholdsWinOnlyOnReachingTheirCount) {
  for (auto [operation, threshold] : {std::pair{"Level18", 3}, std::pair{"Level42", 4}}) {
    SCOPED_TRACE(operation);
    gc().clearVerdict();
    // For Level18 the first two taps give counts 1 and 2 with no verdict; the third, made after
    // the loop, wins and sets the count back to 0.
    for (int k = 1; k < threshold; ++k) {
      op(operation);
      EXPECT_FALSE(gc().answer.has_value());
      EXPECT_EQ(gc().count, k);
    }
    op(operation);
    EXPECT_EQ(gc().answer, true);
    EXPECT_EQ(gc().count, 0);
    gc().clearVerdict();
    op(operation);
    EXPECT_EQ(gc().count, 1) << "the next tap starts again";
    EXPECT_FALSE(gc().answer.has_value());
    // Removes the one tap just counted; with it, the first tap of the next operation would give 2
    // instead of 1.
    op("Clear");
  }
}

TEST_F(PuzzleTest, CountLeftOnASkippedLevelDoesNotCountOnTheNext) {
  repeat("Increment", 3);  // left on a counting level that was skipped
  skip();
  // If the three earlier taps were still counted, these two would start from 3 instead of 0.
  repeat("Level18", 2);
  EXPECT_FALSE(gc().answer.has_value());
  op("Level18");
  EXPECT_EQ(gc().answer, true) << "the third tap of the new level wins";
}

TEST_F(PuzzleTest, Level56RedCountSkipsEightAndOneBlueTapJudges) {
  std::vector<std::string> shownRed;
  // Since 8 is left out, the eighth tap shows 9 and the tenth shows 11.
  for (int k = 0; k < 10; ++k) {
    op("RedCount");
    shownRed.push_back(text("Red56"));
  }
  EXPECT_EQ(shownRed,
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "9", "10", "11"}));
  op("BlueCount");
  EXPECT_EQ(gc().answer, true);
  EXPECT_EQ(gc().Redcount, 0);
  EXPECT_EQ(gc().bluecount, 0.0f);
  // Winning sets the counters to zero but leaves the labels as they were, so the red one still
  // reads 11.
  EXPECT_EQ(text("Red56"), "11");
  EXPECT_EQ(text("Blue56"), "1");
}

TEST_F(PuzzleTest, Level56BlueTapAtAnyOtherRedCountLoses) {
  // No red taps at all, and one on either side of the ten that win. After a loss the red label
  // goes back to 0, while the blue one still shows its tap.
  for (int redTaps : {0, 9, 11}) {
    SCOPED_TRACE(redTaps);
    gc().clearVerdict();
    repeat("RedCount", redTaps);
    op("BlueCount");
    EXPECT_EQ(gc().answer, false);
    EXPECT_EQ(gc().Redcount, 0);
    EXPECT_EQ(gc().bluecount, 0.0f);
    EXPECT_EQ(text("Red56"), "0");
    EXPECT_EQ(text("Blue56"), "1");
  }
}

struct Level61Case {
  const char* taps;             // R for the red trapezoid, B for the blue one
  // Empty when the last tap decides nothing, even if an earlier tap did, because the verdict is
  // cleared before each tap.
  std::optional<bool> verdict;  // the verdict of the last tap
  int decidedAt;                // index of the only tap that sets a verdict, -1 for none
  int swaps;                    // how often the two shapes traded places
  const char* redText;
  const char* blueText;
};

// GoogleTest finds this through the type's namespace and uses it to show a parameter as its taps;
// without it the report would list raw bytes.
void PrintTo(const Level61Case& c, std::ostream* os) {
  *os << '"' << c.taps << '"';
}

class Level61Test : public PuzzleTest, public ::testing::WithParamInterface<Level61Case> {};

TEST_P(Level61Test, TapsDecideOnceAndTheThirdBlueTapSwapsTheShapes) {
  const Level61Case& c = GetParam();
  const engine::Vec3 redStart = game.object("RedTrap").worldPosition();
  const engine::Vec3 blueStart = game.object("BlueTrap").worldPosition();
  int swaps = 0;
  engine::Vec3 redBefore = redStart;
  std::string taps = c.taps;
  for (std::size_t k = 0; k < taps.size(); ++k) {
    // With the old verdict gone, an answer after this tap can only come from this tap.
    gc().clearVerdict();
    op(taps[k] == 'R' ? "RedTrapezoidLv61" : "BlueTrapezoidLv61");
    EXPECT_EQ(gc().answer.has_value(), static_cast<int>(k) == c.decidedAt) << "tap " << k;
    engine::Vec3 redNow = game.object("RedTrap").worldPosition();
    // A swap is seen as a change in the red shape's x, which relies on the two shapes starting at
    // different x positions.
    if (redNow.x != redBefore.x) ++swaps;
    redBefore = redNow;
  }
  EXPECT_EQ(gc().answer, c.verdict);
  EXPECT_EQ(swaps, c.swaps);
  engine::Vec3 red = game.object("RedTrap").worldPosition();
  engine::Vec3 blue = game.object("BlueTrap").worldPosition();
  // After an odd number of swaps each shape stands where the other began.
  if (swaps % 2) {
    EXPECT_EQ(red.x, blueStart.x);
    EXPECT_EQ(red.z, blueStart.z) << "all three coordinates are exchanged";
    EXPECT_EQ(blue.x, redStart.x);
    EXPECT_EQ(blue.z, redStart.z);
  }
  EXPECT_EQ(text("Red61"), c.redText);
  EXPECT_EQ(text("Blue61"), c.blueText);
}

// Two red and four blue taps win in each order listed, and the third blue tap swaps the shapes. A
// third red or a fifth blue loses and resets both labels to 0. In the run of eight blue taps the
// fifth loses, and the last three start a new count that ends in a second swap.
INSTANTIATE_TEST_SUITE_P(Sequences, Level61Test,
                         ::testing::Values(Level61Case{"RRBBBB", true, 5, 1, "2", "4"},
                                           Level61Case{"BBBRRB", true, 5, 1, "2", "4"},
                                           Level61Case{"BBBBRR", true, 5, 1, "2", "4"},
                                           Level61Case{"RRR", false, 2, 0, "0", "0"},
                                           Level61Case{"BBBBB", false, 4, 1, "0", "0"},
                                           Level61Case{"BBBBBBBB", std::nullopt, 4, 2, "0", "3"},
                                           Level61Case{"RBRB", std::nullopt, -1, 0, "2", "2"}));

// Whatever one level counted, held or timed is gone on the next, whichever way the player moves.
TEST_F(PuzzleTest, EveryMoveToAnotherLevelClearsTheCountsFlagsAndHoldTimer) {
  for (const char* move : {"next", "Pass"}) {
    SCOPED_TRACE(move);
    repeat("Increment", 3);
    repeat("RedCount", 2);
    op("BlueTrapezoidLv61");
    op("Button1Press");
    op("Button2Stop");
    op("Button2Press");  // wins with button1 still held
    game.store.set("level", 41);
    op("OnButtonpress");
    game.run(50);
    // Makes sure the timer has really run; otherwise the check for zero after the move would prove
    // nothing.
    ASSERT_GT(gc().PressTime, 0);
    game.store.set("tipsLeft", 2);
    invoke("LevelControl", move);
    EXPECT_EQ(gc().count, 0);
    EXPECT_EQ(gc().Redcount, 0);
    EXPECT_EQ(gc().bluecount, 0);
    EXPECT_FALSE(gc().button1);
    EXPECT_FALSE(gc().button2);
    EXPECT_FALSE(gc().CountStart);
    EXPECT_EQ(gc().PressTime, 0);
    // Two red taps were counted before the move. Had they been kept, this one would be the third,
    // which loses on this level.
    op("RedTrapezoidLv61");
    EXPECT_FALSE(gc().answer.has_value()) << "a first red tap on level 61 neither wins nor loses";
    EXPECT_EQ(gc().Redcount, 1);
    op("Clear");
  }
}

// Pointer-down and pointer-up bindings, as the two buttons of the level are authored: one
// finger on each.
TEST_F(PuzzleTest, SecondButtonGoingDownWhileTheFirstIsHeldWins) {
  auto& input = game.engine.input();
  input.pointerDown(screenOf("Button1"), 1);
  game.run(1);
  EXPECT_TRUE(gc().button1);
  EXPECT_FALSE(gc().answer.has_value());
  // A separate pointer number stands for a second finger, so the first button stays down while
  // this one is pressed.
  input.pointerDown(screenOf("Button2"), 2);
  game.run(1);
  EXPECT_EQ(gc().answer, true);
  EXPECT_FALSE(gc().button2) << "the winning press leaves its own flag alone";
  EXPECT_TRUE(gc().button1) << "finger 1 still holds its button";
}

TEST_F(PuzzleTest, ReleasedButtonDoesNotCountUntilPressedAgain) {
  auto& input = game.engine.input();
  input.pointerDown(screenOf("Button1"));
  game.run(1);
  input.pointerUp(screenOf("Button1"));
  game.run(1);
  EXPECT_FALSE(gc().button1);
  input.pointerDown(screenOf("Button2"), 2);
  game.run(1);
  EXPECT_FALSE(gc().answer.has_value());
  EXPECT_TRUE(gc().button2);
  // Here the second button is down first, so the pair also wins when pressed in the opposite
  // order.
  input.pointerDown(screenOf("Button1"), 1);
  game.run(1);
  EXPECT_EQ(gc().answer, true);
}

TEST_F(PuzzleTest, ButtonPairNeverLoses) {
  // Pressing the first button twice does not make a pair, and it is released before the second
  // goes down. The two are never held together, so no verdict may appear.
  for (const char* o : {"Button1Press", "Button1Press", "Button1Stop", "Button2Stop",
                        "Button2Press", "Button2Stop"})
    op(o);
  EXPECT_FALSE(gc().answer.has_value());
}

TEST_F(PuzzleTest, HoldButtonRunsTheHoldTimerWhileHeld) {
  game.store.set("level", 41);
  auto& input = game.engine.input();
  input.pointerDown(screenOf("Hold"));
  game.run(1);
  EXPECT_TRUE(gc().CountStart);
  game.run(100);
  EXPECT_EQ(gc().answer, true) << "level 41 is won by holding";
  // The finger lifts over a different button from the one it pressed, and the hold must still end.
  input.pointerUp(screenOf("Plus"));
  game.run(1);
  EXPECT_FALSE(gc().CountStart) << "released anywhere, the hold ends";
}

}  // namespace
