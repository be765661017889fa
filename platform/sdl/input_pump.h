#pragma once
// Turns SDL's events into the engine's input, between frames: mouse and touch into the pointer
// (window pixels, origin at the bottom left), typed text and keys, window focus, the shake
// stand-in and the accelerometer. F11 toggles full screen here; closing the window asks to quit.
//
// Keys: Enter and keypad Enter confirm, Backspace deletes, Escape (and a device's back button)
// is the back key, A is the key A, S shakes. While an input field has the focus, letters are
// only typed text: a player typing "sun" gets neither a shake nor the key A.

#include <SDL2/SDL.h>

#include <memory>
#include <optional>

#include "engine/math.h"

namespace engine {
class Engine;
}

namespace platform::sdl {

class Accelerometer;
class Window;

// What a hard shake reads, in g: well past any threshold a level may set for a shake.
inline constexpr engine::Vec3 kShakeJolt{2.5f, 0, 0};
// A device held still in portrait.
inline constexpr engine::Vec3 kAtRest{0, -1, 0};

class InputPump {
 public:
  // All three must outlive the pump; `accelerometer` may be null.
  InputPump(Window& window, engine::Engine& engine, Accelerometer* accelerometer);
  ~InputPump();

  // Reads every pending event, then sets the acceleration the next step sees.
  void poll();
  // After the step: a shake lasts one frame.
  void afterStep();

  bool quitRequested() const { return quit_; }

 private:
  void onEvent(const SDL_Event& e);
  void onKey(const SDL_KeyboardEvent& k);
  void onWindow(const SDL_WindowEvent& w);
  engine::Vec2 fromPoints(int x, int y) const;
  engine::Vec2 fromTouch(float x, float y) const;
  void release();

  Window& window_;
  engine::Engine& engine_;
  Accelerometer* accelerometer_;
  bool quit_ = false;
  bool focused_ = true;  // the engine starts focused
  bool held_ = false;
  engine::Vec2 last_;
  std::optional<SDL_FingerID> finger_;
  bool jolt_ = false;
};

}  // namespace platform::sdl
