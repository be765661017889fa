#pragma once
// Input as data: what the backend saw since the previous frame. The backend (or a test, or a
// script) feeds it before a step; the engine and the components read it during the step.

#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {

enum class Key { Back, Enter, Backspace, A, Shake };

struct PointerEvent {
  enum class Kind { Down, Up } kind;
  Vec2 screen;  // window pixels, origin at the bottom left
};

class Input {
 public:
  // Feeding, between frames.
  void pointerMove(Vec2 screen) { pointer_ = screen; }
  void pointerDown(Vec2 screen);
  void pointerUp(Vec2 screen);
  void keyDown(Key key) { keys_.push_back(key); }
  void typeText(const std::string& utf8) { text_ += utf8; }
  // The accelerometer, in units of standard gravity (a device at rest reads a length of 1).
  void setAcceleration(Vec3 g) { acceleration_ = g; }

  // Reading, during a frame.
  Vec2 pointerPosition() const { return pointer_; }
  bool pointerHeld() const { return held_; }
  bool keyWentDown(Key key) const;
  Vec3 acceleration() const { return acceleration_; }
  const std::vector<PointerEvent>& pointerEvents() const { return events_; }
  const std::string& typedText() const { return text_; }
  const std::vector<Key>& keys() const { return keys_; }

  // Called by the engine once the frame's steps have read everything.
  void endFrame();

 private:
  Vec2 pointer_;
  bool held_ = false;
  Vec3 acceleration_{0, -1, 0};
  std::vector<PointerEvent> events_;
  std::vector<Key> keys_;
  std::string text_;
};

}  // namespace engine
