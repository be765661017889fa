#pragma once
// OnScreenKeyboard: the game's own keyboard for typed answers on a touch screen. The keyboard
// itself is scene data (the "keyboard" template of assets/scenes/templates.json): a hidden
// object `keyboard` whose children are buttons that are keys (widgets.h: a key types its text or
// presses Enter or Backspace into the engine's input, as a physical keyboard does, and never
// takes the focus). This component, on an object that stays shown, decides when it is up:
//
//   - It slides up (kSlideSeconds) from below the screen while an input field has the focus and
//     the press that focused it was a touch; a field focused by a mouse leaves it down, and a
//     physical keyboard types into the field either way.
//   - It goes down when the field loses the focus, is hidden (its level ended), or one of
//     `dialogs` is shown; a dialog also takes the focus from the field.
//   - A key shows pressed (kPressedShade of its colour) while a finger that went down on it is
//     down, as a phone's keys do: the finger hides the key's own label.
//   - While it is up, the focused field's answer row stands above it: the field and each of its
//     siblings whose button clicks exactly what the field confirms (its OK) are lifted by one
//     amount until the row's lowest edge is kRowGap above the keyboard's top, and put back where
//     they were when it goes down, each with what lies on it (a sibling no larger whose centre
//     is on it); a sibling that draws nothing and would lie under the keyboard (the place kept
//     for the tick and the cross) goes with the field. A row already above the keyboard stays
//     where it is. A row too
//     tall to lift whole without reaching under `topBar` has each part lifted only as far as it
//     must, and a part that would then lie on the field moves beside it, on its roomier side.
//
// The keyboard's resting place is wherever the scene and the screen layout put the `keyboard`
// object (the game scene anchors it to the bottom, on the banner's top edge).
//
// Names, for tests and the page's touch scripts that find keys in the state dump: the keys are
// children of the keyboard object (`OnScreenKeyboard` in the game scene, so
// `OnScreenKeyboard/Key_A`), named Key_0 ... Key_9,
// Key_A ... Key_Z (letters type lower case: the keyboard has one case), Key_Minus "-",
// Key_Equals "=", Key_Plus "+", Key_Question "?", Key_Colon ":", Space " ", Backspace and Enter.
// keyTyping() finds a key by what it types, whatever its name.

#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/math.h"
#include "engine/registry.h"

namespace engine {

class OnScreenKeyboard : public Component {
 public:
  static constexpr float kSlideSeconds = 0.15f;
  static constexpr float kRowGap = 16;
  static constexpr float kPressedShade = 0.75f;

  ObjectRef keyboard;
  std::vector<ObjectRef> dialogs;
  ObjectRef topBar;  // what a lifted row must stay below; the canvas's top edge without one

  void onStart() override;
  void onUpdate() override;
  void onDestroy() override;

  // Whether the keyboard stands at its resting place, fully up.
  bool settled() const { return up_ && slide_ >= 1; }

  static void describe(TypeBuilder<OnScreenKeyboard>& type);

 private:
  void moveKeyboard(Object& kb, float offset);
  void shadePressedKeys(const Object& kb);
  void show(Object& kb, Object& field);
  void hide(Object& kb);
  void liftRow(Object& field, float keyboardTop);
  void restoreRow();

  bool up_ = false;
  float slide_ = 0;        // 0 below the screen, 1 at rest
  float slideOffset_ = 0;  // how far below its resting place the keyboard is now
  ObjectRef liftedField_;
  std::vector<std::pair<ObjectRef, Color>> keyColours_;  // each key's own colour, unpressed
  std::vector<std::pair<ObjectRef, Vec2>> lifted_;       // objects moved, and how far
};

// The key among the keyboard's children that types `character` (one UTF-8 character); for a
// letter of the other case, the key of that letter, since the keyboard has one case. Null when
// the keyboard has no such key.
Object* keyTyping(const Object& keyboard, const std::string& character);
// The key that presses `key` (Enter, Backspace), or null.
Object* keyPressing(const Object& keyboard, Key key);

}  // namespace engine
