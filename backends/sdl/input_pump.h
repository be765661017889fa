#pragma once
// Turns SDL's events into the engine's input, between frames: mouse and touch into fingers
// (window pixels, origin at the bottom left), typed text and keys, window focus, the shake
// stand-in and the accelerometer. F11 toggles full screen here; closing the window asks to quit.
//
// Fingers: each touch on a touch screen is a finger of its own, numbered from 1 upwards as
// they land. The mouse's left button is finger 1. A right click pins a second finger where the
// mouse is and keeps it down there, however the mouse moves, until the next right click lifts
// it: with the left button that makes two fingers for a mouse.
//
// Keys: Enter and keypad Enter confirm, Backspace deletes, Escape (and a device's back button)
// is the back key, A is the key A, S shakes. While an input field has the focus, letters are
// only typed text: a player typing "sun" gets neither a shake nor the key A.

#include <SDL2/SDL.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "engine/input.h"
#include "engine/math.h"

namespace engine {
class Engine;
}

namespace platform::sdl {

class Accelerometer;
class Window;

// A device held still in portrait.
inline constexpr engine::Vec3 kAtRest{0, -1, 0};

class InputPump {
 public:
  // All three must outlive the pump; `accelerometer` may be null.
  InputPump(Window& window, engine::Engine& engine, Accelerometer* accelerometer);
  ~InputPump();

  // Reads every pending event, then sets the acceleration the next step sees.
  void poll();

  bool quitRequested() const { return quit_; }
  // Whether the window was shown, uncovered or resized, or the renderer reset, since the last
  // call: its pixels must be drawn again even if the frame shows nothing new.
  bool takeRepaint() { return std::exchange(repaint_, false); }
  // Where the right click's finger is pinned, if it is (window pixels, origin at the bottom left).
  std::optional<engine::Vec2> pinnedFinger() const;

 private:
  void onEvent(const SDL_Event& e);
  void onKey(const SDL_KeyboardEvent& k);
  void onWindow(const SDL_WindowEvent& w);
  engine::Vec2 fromPoints(int x, int y) const;
  engine::Vec2 fromTouch(float x, float y) const;
  // The lowest finger number that no touch, button or pin holds.
  engine::Finger freeFinger() const;
  void down(engine::Finger finger, engine::Vec2 at,
            engine::PointerType type = engine::PointerType::Mouse);
  void up(engine::Finger finger, engine::Vec2 at,
          engine::PointerType type = engine::PointerType::Mouse);
  void releaseAll();

  Window& window_;
  engine::Engine& engine_;
  Accelerometer* accelerometer_;
  bool quit_ = false;
  bool focused_ = true;  // the engine starts focused
  engine::Vec2 mouse_;
  std::optional<engine::Finger> leftButton_;  // the left button's finger while it is down
  std::optional<engine::Finger> pinned_;      // the right click's finger while it is pinned
  std::map<SDL_FingerID, engine::Finger> touches_;
  std::map<engine::Finger, engine::Vec2> down_;  // every finger held, where it is
  bool repaint_ = true;
};

}  // namespace platform::sdl
