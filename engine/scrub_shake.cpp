#include "engine/scrub_shake.h"

#include <cmath>

namespace engine {

void ScrubShake::fingerDown(Finger finger, float x, double time, bool scrubs) {
  if (!scrubs) {
    fingers_.erase(finger);
    return;
  }
  fingers_[finger] = Stroke{x, x, time, 0, {}};
}

bool ScrubShake::fingerAt(Finger finger, float x, double time) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return false;
  Stroke& s = it->second;
  if (s.direction == 0) {
    if (std::abs(x - s.from) < kSettle) return false;
    s.direction = x > s.from ? 1 : -1;
    s.extreme = x;
    s.extremeTime = time;
    return false;
  }
  if ((x - s.extreme) * static_cast<float>(s.direction) > 0) {
    s.extreme = x;
    s.extremeTime = time;
    return false;
  }
  if ((s.extreme - x) * static_cast<float>(s.direction) < kSettle) return false;
  // The finger turned back at s.extreme.
  if (std::abs(s.extreme - s.from) >= kStroke)
    s.turns.push_back(s.extremeTime);
  else
    s.turns.clear();  // a short stroke is no scrub: the count starts again
  s.from = s.extreme;
  s.direction = -s.direction;
  s.extreme = x;
  s.extremeTime = time;
  while (!s.turns.empty() && s.turns.front() < s.turns.back() - kWindowSeconds) s.turns.pop_front();
  if (static_cast<int>(s.turns.size()) < kTurns) return false;
  s.turns.clear();
  return true;
}

}  // namespace engine
