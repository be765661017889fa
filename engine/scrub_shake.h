#pragma once
// The scrub that counts as a shake, for a device without a motion sensor (or a player who would
// rather not shake it): a finger rubbed to and fro across the screen. It counts when the finger
// turns back kTurns times within kWindowSeconds, each stroke before a turn at least kStroke
// canvas units wide (a quarter of the canvas). Only a press that began on nothing draggable
// scrubs, so dragging a piece to and fro never shakes; a press on a button does, and the
// engine then takes its lift for no click. After a shake the count starts again: scrubbing on
// gives a shake for every three more turns.
//
// Positions are canvas x; times are seconds of the engine's clock. A turn is taken once the
// finger has come back kSettle units from its furthest point, so a finger's tremble at the end
// of a stroke is no turn; the turn's time is when that furthest point was reached.

#include <deque>
#include <map>

#include "engine/camera.h"
#include "engine/input.h"

namespace engine {

class ScrubShake {
 public:
  static constexpr int kTurns = 3;
  static constexpr double kWindowSeconds = 1.0;
  static constexpr float kStroke = kCanvasWidth / 4;
  static constexpr float kSettle = 24;

  // A finger went down at canvas x. `scrubs` is false for a press on something draggable: that
  // finger is ignored until it goes down again.
  void fingerDown(Finger finger, float x, double time, bool scrubs);
  // Where a held finger is now. Returns true when this sample completes a shake.
  bool fingerAt(Finger finger, float x, double time);
  void fingerUp(Finger finger) { fingers_.erase(finger); }
  void clear() { fingers_.clear(); }

 private:
  struct Stroke {
    float from = 0;     // where the stroke began: the press, or the last turn
    float extreme = 0;  // the furthest point the stroke has reached
    double extremeTime = 0;
    int direction = 0;         // +1 right, -1 left, 0 not yet moved
    std::deque<double> turns;  // times of the turns that count, oldest first
  };
  std::map<Finger, Stroke> fingers_;
};

}  // namespace engine
