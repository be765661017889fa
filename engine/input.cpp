#include "engine/input.h"

#include <algorithm>

namespace engine {

void Input::pointerMove(Vec2 screen, Finger finger) {
  pointer_ = screen;
  if (auto it = down_.find(finger); it != down_.end()) it->second = screen;
}

void Input::pointerDown(Vec2 screen, Finger finger, PointerType type) {
  if (auto it = down_.find(finger); it != down_.end())
    events_.push_back({PointerEvent::Kind::Up, it->second, finger, type});
  pointer_ = screen;
  down_[finger] = screen;
  events_.push_back({PointerEvent::Kind::Down, screen, finger, type});
}

void Input::pointerUp(Vec2 screen, Finger finger, PointerType type) {
  pointer_ = screen;
  down_.erase(finger);
  events_.push_back({PointerEvent::Kind::Up, screen, finger, type});
}

std::optional<Vec2> Input::fingerPosition(Finger finger) const {
  if (auto it = down_.find(finger); it != down_.end()) return it->second;
  return std::nullopt;
}

bool Input::keyWentDown(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void Input::endFrame() {
  events_.clear();
  keys_.clear();
  text_.clear();
  shaken_ = false;
}

}  // namespace engine
