#include "engine/input.h"

#include <algorithm>

namespace engine {

void Input::pointerDown(Vec2 screen) {
  pointer_ = screen;
  held_ = true;
  events_.push_back({PointerEvent::Kind::Down, screen});
}

void Input::pointerUp(Vec2 screen) {
  pointer_ = screen;
  held_ = false;
  events_.push_back({PointerEvent::Kind::Up, screen});
}

bool Input::keyWentDown(Key key) const {
  return std::find(keys_.begin(), keys_.end(), key) != keys_.end();
}

void Input::endFrame() {
  events_.clear();
  keys_.clear();
  text_.clear();
}

}  // namespace engine
