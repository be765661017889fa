// The game by touch: every typed answer typed on the game's own keyboard, with the field and
// its OK in sight above it, the keyboard coming and going as a phone player expects, and the
// scrub that shakes a level without a motion sensor. The real game scene, through the script
// language's touch steps as the page's touch run uses them.

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "app/script_runner.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "game_scene_test.h"
#include "puzzles/typed_answers.h"

namespace {

constexpr int kTouchFeedbackFrames = 70;

struct Rect {
  float left, right, bottom, top;
};

Rect rectOf(const engine::Object& o) {
  engine::Vec3 c = o.worldPosition();
  float hw = std::abs(o.size.x) / 2, hh = std::abs(o.size.y) / 2;
  return {c.x - hw, c.x + hw, c.y - hh, c.y + hh};
}

bool overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.bottom < b.top && b.bottom < a.top;
}

class TouchGame : public walkthrough_test::GameSceneTest {
 protected:
  engine::Object& keyboard() { return game.object("OnScreenKeyboard"); }
};

// The panel whose field confirms through the row's operation: level 43's answer is typed on
// level 44's panel.
int panelOf(app::HeadlessGame& game, const puzzles::TypedAnswer& row) {
  std::string confirm = "GameControl." + puzzles::operationName(row);
  int panel = 0;
  game.engine.scene()->forEachObject([&](engine::Object& o) {
    if (!o.input || o.input->confirm.empty() || o.input->confirm[0].text != confirm) return;
    const engine::Object* top = &o;
    while (top->parent()) top = top->parent();
    panel = std::stoi(top->name().substr(std::string("Level").size()));
  });
  return panel;
}

struct Answer {
  puzzles::TypedAnswer row;
  std::string text;
  bool wins;
  friend void PrintTo(const Answer& a, std::ostream* os) {
    *os << "level " << a.row.level << ": \"" << a.text << "\"";
  }
};

std::vector<Answer> answers() {
  std::vector<Answer> all;
  for (const auto& row : puzzles::typedAnswers()) {
    for (auto a : row.accepted) all.push_back({row, std::string(a), true});
    if (!row.hasInput) all.push_back({row, "2=2", false});  // level 91 has a field that never wins
  }
  return all;
}

class TypedByTouch : public TouchGame, public ::testing::WithParamInterface<Answer> {};

TEST_P(TypedByTouch, EachAnswerTypedOnTheKeyboardWinsWithTheRowInSightAboveIt) {
  const Answer& c = GetParam();
  open(c.row.level);
  int panel = panelOf(game, c.row);
  ASSERT_NE(panel, 0) << "no field confirms " << puzzles::operationName(c.row);
  if (panel != c.row.level) open(panel);
  const std::string field = "Level" + std::to_string(panel) + "/Field";
  const std::string ok = "Level" + std::to_string(panel) + "/OK";
  const float authoredY = game.object(field).transform.position.y;

  play("tap touch " + field + "\nwait 20\n");
  ASSERT_TRUE(shown("OnScreenKeyboard"));
  Rect kb = rectOf(keyboard());
  Rect topBar = rectOf(game.object("TopBar"));
  for (const auto& path : {field, ok}) {
    SCOPED_TRACE(path);
    Rect r = rectOf(game.object(path));
    EXPECT_FALSE(overlap(r, kb)) << "the keyboard covers part of it";
    EXPECT_LE(r.top, topBar.bottom) << "it went up under the top bar";
    EXPECT_GE(r.left, -360);
    EXPECT_LE(r.right, 360);
  }
  EXPECT_FALSE(overlap(rectOf(game.object(field)), rectOf(game.object(ok))));
  play("expect uncovered " + field + "\nexpect uncovered " + ok + "\n");

  play("type touch " + field + " \"" + c.text + "\"\nwait 2\n");
  EXPECT_EQ(engine::textOf(&game.object(field + "/Typed")), c.text);
  EXPECT_EQ(shown("Tick"), c.wins);
  EXPECT_EQ(shown("Cross"), !c.wins);
  // The verdict's mark stands by the lifted row, not on the keys.
  engine::Vec3 mark = game.object(c.wins ? "Tick" : "Cross").worldPosition();
  EXPECT_GT(mark.y, kb.top) << "the mark is drawn over the keyboard";

  game.run(kTouchFeedbackFrames);
  EXPECT_EQ(shown("TruePanel"), c.wins);
  if (c.wins) {
    EXPECT_FALSE(shown("OnScreenKeyboard")) << "the level is over";
    EXPECT_EQ(game.engine.ui().focusedField(), nullptr);
    EXPECT_EQ(game.object(field).transform.position.y, authoredY) << "the row is back in place";
  }
}

INSTANTIATE_TEST_SUITE_P(EveryTypedLevel, TypedByTouch, ::testing::ValuesIn(answers()),
                         [](const ::testing::TestParamInfo<Answer>& info) {
                           return "Level" + std::to_string(info.param.row.level) + "_" +
                                  std::to_string(info.index);
                         });

// What brings the keyboard up and what takes it down, on level 24.
TEST_F(TouchGame, TheKeyboardComesForATouchOnlyAndGoesWhenTheFieldLosesTheFocus) {
  open(24);
  auto& field = game.object("Level24/Field");
  const float authoredY = field.transform.position.y;

  play("tap Level24/Field\nwait 20\n");
  EXPECT_FALSE(shown("OnScreenKeyboard")) << "a mouse's click focuses the field only";
  EXPECT_EQ(game.engine.ui().focusedField(), &field);

  play("tap touch Level24/Field\nwait 20\n");
  ASSERT_TRUE(shown("OnScreenKeyboard"));
  EXPECT_GT(field.transform.position.y, authoredY) << "the row stands above the keyboard";

  // Keys, a physical keyboard and backspace all edit the one field, which keeps the focus.
  play("tap touch OnScreenKeyboard/Key_8\n");
  game.engine.input().typeText("7");
  game.run(1);
  play(
      "tap touch OnScreenKeyboard/Key_1\ntap touch OnScreenKeyboard/Backspace\n"
      "expect text Level24/Field/Typed \"87\"\n");
  EXPECT_EQ(game.engine.ui().focusedField(), &field);
  EXPECT_TRUE(shown("OnScreenKeyboard"));

  // A touch beside the keyboard, on nothing that takes a press, puts it away.
  play("tap touch Level24/Question\nwait 1\n");
  EXPECT_FALSE(shown("OnScreenKeyboard"));
  EXPECT_EQ(game.engine.ui().focusedField(), nullptr);
  EXPECT_EQ(field.transform.position.y, authoredY);

  // A click of the mouse on the field while the keyboard is up takes it down too.
  play("tap touch Level24/Field\nwait 20\ntap Level24/Field\nwait 1\n");
  EXPECT_FALSE(shown("OnScreenKeyboard"));

  // A dialog takes the focus from the field and the keyboard with it.
  play("tap touch Level24/Field\nwait 20\n");
  ASSERT_TRUE(shown("OnScreenKeyboard"));
  game.object("TipPanel").setShown(true);
  game.run(1);
  EXPECT_FALSE(shown("OnScreenKeyboard"));
  EXPECT_EQ(game.engine.ui().focusedField(), nullptr);
  game.engine.input().typeText("9");
  game.run(1);
  EXPECT_EQ(engine::textOf(&game.object("Level24/Field/Typed")), "87")
      << "typing goes nowhere under a dialog";
}

// Enter on the keyboard confirms as the physical Enter does; a wrong answer leaves the keyboard
// up to try again.
TEST_F(TouchGame, TheKeyboardsEnterConfirmsAndAWrongAnswerKeepsItUp) {
  open(24);
  play("type touch Level24/Field \"78\"\nwait 1\nexpect shown Cross\n");
  game.run(kTouchFeedbackFrames);
  EXPECT_TRUE(shown("OnScreenKeyboard"));
  play(
      "tap touch OnScreenKeyboard/Backspace\ntap touch OnScreenKeyboard/Backspace\n"
      "tap touch OnScreenKeyboard/Key_8\ntap touch OnScreenKeyboard/Key_7\n"
      "tap touch OnScreenKeyboard/Enter\nwait 1\nexpect shown Tick\n");
}

// A key shows pressed while the finger is on it, and types when the finger lifts.
TEST_F(TouchGame, AKeyShowsPressedUnderTheFingerAndTypesOnItsRelease) {
  open(24);
  play("tap touch Level24/Field\nwait 20\n");
  auto& key = game.object("OnScreenKeyboard/Key_5");
  const engine::Color up = key.image->color;
  play("press touch OnScreenKeyboard/Key_5\n");
  EXPECT_LT(key.image->color.r, up.r);
  EXPECT_EQ(engine::textOf(&game.object("Level24/Field/Typed")), "");
  play("release\nexpect text Level24/Field/Typed \"5\"\n");
  EXPECT_EQ(key.image->color, up);
}

// Backspace held down repeats, as a physical one does, and its release deletes one more.
TEST_F(TouchGame, HeldBackspaceRepeats) {
  open(38);
  play(
      "type touch Level38/Field \"open university\"\nexpect shown Cross\n"
      "press touch OnScreenKeyboard/Backspace\nwait 27\n"
      "expect text Level38/Field/Typed \"open university\"\n");
  // Held a second: the first repeat after half a second, then one every 0.08 s, 7 in all.
  play("wait 32\nexpect text Level38/Field/Typed \"open uni\"\n");
  play("release\nexpect text Level38/Field/Typed \"open un\"\n");
}

// The scrub shakes the levels that ask for a shake, as the S key and the accelerometer do. The
// first of them, which every player meets before the others, says how.
TEST_F(TouchGame, AScrubShakesTheLevelsThatAskForAShake) {
  open(79);
  play(
      "expect text Level79/ShakeNotice \"Shake your phone or scrub the screen\"\n"
      "expect uncovered Level79/ShakeNotice\n");
  play(
      "scrub 0 -200\nexpect shown Level79/StarsFound\nexpect hidden Level79/FindStars\n"
      "wait 1\nexpect shown Tick\n");
  open(120);
  play("scrub 0 -200\nexpect shown Level120/Juice\nexpect hidden Level120/OrangeCan\n");
}

// A player scrubs wherever the finger lands, often on a decoy: the scrub shakes, and its lift
// is no tap on what it began on. Level 117's television is a wrong answer; the shake brings out
// the real bird, which still takes its tap.
TEST_F(TouchGame, AScrubBegunOnAButtonShakesWithoutPressingIt) {
  open(117);
  play(
      "expect hidden Level117/RealBird\nscrub -180 -150\nexpect uncovered Level117/RealBird\n"
      "wait 5\nexpect hidden Cross\n");
  play("tap touch Level117/RealBird\nwait 1\nexpect shown Tick\nexpect hidden Cross\n");
}

}  // namespace
