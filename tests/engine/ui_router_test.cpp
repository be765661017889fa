// Pointer and keyboard routing: clicks, press and release bindings, the topmost target, and
// the input field's editing.

#include <gtest/gtest.h>

#include "app/headless_game.h"
#include "core/game_control.h"
#include "engine/ui_router.h"
#include "engine/utf8.h"

namespace {

// Sends pointer and key events to a headless game and checks which GameControl handler or text
// field they reach. The routed tests share one scene: they put input on engine.input(), run a
// frame to have it handled, then read answer, CountStart or the text. The TypedText tests need no
// game and call the UTF-8 helpers directly, to pin which bytes a field may store. In the scene,
// order and size matter: Sheet is listed after Cover at the same position and is 120 wide against
// 100, so it covers that button completely.
const char* kScene = R"({"objects": [
  {"name": "Controller", "components": [{"type": "GameControl"}]},
  {"name": "Hold", "size": [100, 100], "position": [-200, 0],
   "button": {"down": "GameControl.OnButtonpress", "up": "GameControl.OnButtonStop"}},
  {"name": "Yes", "size": [100, 100], "position": [200, 0], "button": {"click": "GameControl.AnsTrue"},
   "children": [{"name": "Label", "size": [80, 40], "image": {"emoji": "✅"}}]},
  {"name": "Cover", "size": [100, 100], "position": [200, 300], "button": {"click": "GameControl.AnsTrue"}},
  {"name": "Sheet", "size": [120, 120], "position": [200, 300], "image": {"shape": "rect"}},
  {"name": "Field", "size": [300, 80], "position": [0, -300], "image": {"shape": "rect"},
   "input": {"text": "Typed", "maxLength": 8, "confirm": "GameControl.AnsFalse"},
   "children": [{"name": "Typed", "text": ""}]}
]})";

class UiRouterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes gtest skip the test body, so gc() and at() are not reached
    // without a loaded scene.
    auto error = game.loadText(kScene);
    ASSERT_FALSE(error) << *error;
    game.run(1);
  }
  engine::Vec2 at(const char* name) {
    return game.engine.camera().worldToScreen(game.object(name).worldPosition());
  }
  core::GameControl& gc() { return *core::GameControl::instance.get(); }
  app::HeadlessGame game;
};

TEST_F(UiRouterTest, ClickNeedsDownAndUpOnTheSameButton) {
  game.engine.input().pointerDown(at("Yes"));
  game.run(1);
  game.engine.input().pointerUp(at("Hold"));
  game.run(1);
  EXPECT_FALSE(gc().answer.has_value()) << "released elsewhere: no click";
  game.tap("Label");
  EXPECT_EQ(gc().answer, true) << "a press on a child image goes to the button it belongs to";
}

TEST_F(UiRouterTest, TopmostTargetTakesThePress) {
  // Sheet has an image but no button, and that is enough to swallow the tap.
  game.tap("Cover");
  EXPECT_FALSE(gc().answer.has_value()) << "the sheet drawn over the button blocks it";
}

TEST_F(UiRouterTest, DownAndUpBindingsFollowThePress) {
  game.engine.input().pointerDown(at("Hold"));
  game.run(1);
  EXPECT_TRUE(gc().CountStart);
  game.run(10);
  EXPECT_TRUE(gc().CountStart);
  game.engine.input().pointerUp({0, 0});
  game.run(1);
  EXPECT_FALSE(gc().CountStart) << "released anywhere, the press ends";
}

// Two fingers on two buttons: each press is its own, and a finger's release ends only its own.
TEST_F(UiRouterTest, EachFingerPressesAndReleasesItsOwnButton) {
  auto& input = game.engine.input();
  input.pointerDown(at("Hold"), 1);
  game.run(1);
  input.pointerDown(at("Yes"), 2);
  game.run(1);
  EXPECT_TRUE(gc().CountStart) << "the second finger does not end the first one's press";
  input.pointerUp(at("Yes"), 2);
  game.run(1);
  EXPECT_EQ(gc().answer, true) << "finger 2 clicked its own button";
  EXPECT_TRUE(gc().CountStart) << "finger 1 still holds";
  // Finger 1 lifts over Yes, yet the up binding that runs is Hold's, because a release goes to the
  // button the finger pressed.
  input.pointerUp(at("Yes"), 1);
  game.run(1);
  EXPECT_FALSE(gc().CountStart);

  // A finger that lands again without lifting (a backend that lost the release) lifts first.
  input.pointerDown(at("Hold"), 3);
  game.run(1);
  input.pointerDown(at("Field"), 3);
  game.run(1);
  EXPECT_FALSE(gc().CountStart) << "the first press of finger 3 was released";
  // The implied release must not clear the new press, so finger 3 still counts as down; finger 1
  // lifted above.
  EXPECT_TRUE(input.fingerHeld(3));
  EXPECT_FALSE(input.fingerHeld(1));
}

TEST_F(UiRouterTest, FieldTakesTypedTextUpToItsLimitAndConfirmsOnEnter) {
  auto& input = game.engine.input();
  input.typeText("ignored");  // nothing is focused yet
  // This frame handles the text before the tap gives Field the focus.
  game.run(1);
  game.tap("Field");
  // \x01 is a control character and \xff never occurs in UTF-8; both are dropped and the letters
  // kept.
  input.typeText("ab\x01\xff");
  input.typeText("\xc3\xa9");  // é, two bytes
  game.run(1);
  EXPECT_EQ(engine::textOf(&game.object("Typed")), "ab\xc3\xa9");
  // The field holds 4 bytes by now, a, b and two for é, so 4 of these 6 digits fit under maxLength
  // 8.
  input.typeText("123456");
  game.run(1);
  // The literal is split because a hex escape runs on through the hex digits after it: \xa91234
  // would be read as one escape.
  EXPECT_EQ(game.object("Field").input->text,
            "ab\xc3\xa9"
            "1234")
      << "stops at 8 bytes";
  // Five keys remove six bytes: the digits 4, 3, 2 and 1, then both bytes of é at once.
  input.keyDown(engine::Key::Backspace);
  input.keyDown(engine::Key::Backspace);
  input.keyDown(engine::Key::Backspace);
  input.keyDown(engine::Key::Backspace);
  input.keyDown(engine::Key::Backspace);
  game.run(1);
  EXPECT_EQ(engine::textOf(&game.object("Typed")), "ab") << "backspace removes whole characters";
  input.keyDown(engine::Key::Enter);
  game.run(1);
  EXPECT_EQ(gc().answer, false);
}

TEST(TypedText, OddBytesNeverBreakTheField) {
  std::string text;
  // The explicit length 3 keeps the NUL in the string; from the bare literal only the a would
  // arrive.
  engine::appendTyped(text, std::string("a\0b", 3), 64);
  EXPECT_EQ(text, "ab");
  engine::appendTyped(text, "\xf0\x9f\xa6\x86", 64);  // a duck emoji
  EXPECT_EQ(text, "ab\xf0\x9f\xa6\x86");
  engine::appendTyped(text, "\xf0\x9f", 64);  // a cut sequence
  EXPECT_EQ(text, "ab\xf0\x9f\xa6\x86");
  // 6 bytes are stored already, so 58 of the 10000 fit.
  engine::appendTyped(text, std::string(10000, 'x'), 64);
  EXPECT_EQ(text.size(), 64u);
  std::string cut = "\xe2\x82";
  engine::removeLastCharacter(cut);
  EXPECT_EQ(cut, "");
}

// Only well-formed UTF-8 (RFC 3629) reaches a field: each ill-formed sequence is dropped whole,
// byte by byte, and what stands around it is kept.
TEST(TypedText, OnlyWellFormedUtf8IsStored) {
  struct Case {
    const char* what;
    std::string typed;
    bool wellFormed;
  };
  // From U+0080 on, the sound cases mark the edges of the two, three and four byte ranges, with
  // U+D7FF and U+E000 on either side of the surrogates. U+110000 is one past the last code point.
  const Case cases[] = {
      {"ASCII", "a", true},
      {"U+0080", "\xc2\x80", true},
      {"U+07FF", "\xdf\xbf", true},
      {"U+0800", "\xe0\xa0\x80", true},
      {"U+D7FF", "\xed\x9f\xbf", true},
      {"U+E000", "\xee\x80\x80", true},
      {"U+FFFF", "\xef\xbf\xbf", true},
      {"U+10000", "\xf0\x90\x80\x80", true},
      {"U+10FFFF", "\xf4\x8f\xbf\xbf", true},
      {"overlong NUL", "\xc0\x80", false},
      {"overlong slash", "\xc1\xaf", false},
      {"overlong three bytes", "\xe0\x80\xaf", false},
      {"overlong four bytes", "\xf0\x80\x80\xaf", false},
      {"high surrogate", "\xed\xa0\x80", false},
      {"low surrogate", "\xed\xbf\xbf", false},
      {"U+110000", "\xf4\x90\x80\x80", false},
      {"lead F5", "\xf5\x80\x80\x80", false},
      {"lead FF", "\xff", false},
      {"lone continuation", "\x80", false},
      {"cut sequence", "\xe2\x82", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engine::isWellFormedUtf8(c.typed), c.wellFormed);
    std::string text;
    // The closing bracket shows that a cut sequence does not swallow the next character: \xe2\x82
    // is dropped and both brackets stay.
    engine::appendTyped(text, "<" + c.typed + ">", 64);
    EXPECT_EQ(text, c.wellFormed ? "<" + c.typed + ">" : "<>");
  }
}

}  // namespace
