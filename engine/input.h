#pragma once
// Input as data: what the backend saw since the previous frame. The backend (or a test, or a
// script) feeds it before a step; the engine and the components read it during the step.
//
// Several fingers may touch at once. Each finger has its own number, chosen by whoever feeds
// the input (a mouse's button, a touch screen's finger, a script's finger), and its own press,
// release and drag target; the UI router keeps those per finger.
//
// A press says whether it came from a touch screen (an SDL finger event, which is also how the
// browser delivers touches, or a script's touch) or from a mouse: a field focused by a touch
// brings up the on-screen keyboard, one focused by a mouse does not.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Key { Back, Enter, Backspace, A, Shake };

using Finger = int;
// The finger a mouse's left button, a single touch and a script's unnumbered steps stand for.
inline constexpr Finger kFirstFinger = 1;

enum class PointerType { Mouse, Touch };

// What a hard shake reads, in g: well past the threshold a shake needs.
inline constexpr Vec3 kShakeJolt{2.5f, 0, 0};

struct PointerEvent {
  enum class Kind { Down, Up } kind;
  Vec2 screen;  // window pixels, origin at the bottom left
  Finger finger = kFirstFinger;
  PointerType type = PointerType::Mouse;
};

class Input {
 public:
  // Feeding, between frames. A finger that goes down while already down is taken to have
  // lifted first, so no press is ever left without its release.
  void pointerMove(Vec2 screen, Finger finger = kFirstFinger);
  void pointerDown(Vec2 screen, Finger finger = kFirstFinger,
                   PointerType type = PointerType::Mouse);
  void pointerUp(Vec2 screen, Finger finger = kFirstFinger, PointerType type = PointerType::Mouse);
  void keyDown(Key key) { keys_.push_back(key); }
  void typeText(const std::string& utf8) { text_ += utf8; }
  // The accelerometer, in units of standard gravity (a device at rest reads a length of 1).
  void setAcceleration(Vec3 g) { acceleration_ = g; }
  // For this frame only, the accelerometer reads kShakeJolt: a shake given some other way
  // (a scrub of the screen) reaches whatever reads the accelerometer as a real one would.
  void shake() { shaken_ = true; }

  // Reading, during a frame.
  // Where the finger that last went down or moved is (or was last seen).
  Vec2 pointerPosition() const { return pointer_; }
  // Where a finger that is down is now; nothing for a finger that is up.
  std::optional<Vec2> fingerPosition(Finger finger) const;
  bool fingerHeld(Finger finger) const { return down_.count(finger) != 0; }
  // Every finger that is down, and where it is.
  const std::map<Finger, Vec2>& fingersDown() const { return down_; }
  bool keyWentDown(Key key) const;
  Vec3 acceleration() const { return shaken_ ? kShakeJolt : acceleration_; }
  const std::vector<PointerEvent>& pointerEvents() const { return events_; }
  const std::string& typedText() const { return text_; }
  const std::vector<Key>& keys() const { return keys_; }

  // Called by the engine once the frame's steps have read everything.
  void endFrame();

 private:
  Vec2 pointer_;
  std::map<Finger, Vec2> down_;
  Vec3 acceleration_{0, -1, 0};
  bool shaken_ = false;
  std::vector<PointerEvent> events_;
  std::vector<Key> keys_;
  std::string text_;
};

}  // namespace engine
