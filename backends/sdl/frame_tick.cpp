#include "backends/sdl/frame_tick.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "backends/sdl/sdl_device.h"
#include "backends/sdl/window.h"
#include "engine/engine.h"

namespace platform::sdl {

namespace {
constexpr double kFirstStep = 1.0 / 60;
constexpr double kMaxStep = 0.1;
}  // namespace

FrameTick::FrameTick(Parts parts)
    : engine_(parts.engine),
      window_(parts.window),
      device_(parts.device),
      ads_(parts.ads),
      renderer_(parts.window.renderer(), parts.fonts, parts.window.keepsPixels()),
      accelerometer_(Accelerometer::open()),
      input_(parts.window, parts.engine, accelerometer_.get()) {}

FrameTick::~FrameTick() = default;

FrameTick::Stepped FrameTick::step(double now) {
  input_.poll();
  if (input_.quitRequested()) return Stepped::Closed;

  int width = 0, height = 0;
  window_.drawableSize(width, height);
  if (width > 0 && height > 0) engine_.setWindowSize(width, height);
  if (screen_) {
    engine_.setSafeInsets(screen_->insets);
    engine_.setHandheld(screen_->handheld);
  }
  device_.update(now, width, height);

  double dt = last_ ? std::clamp(now - *last_, 0.0, kMaxStep) : kFirstStep;
  last_ = now;
  engine_.step(static_cast<float>(dt));
  if (engine_.fatalError()) return Stepped::Failed;
  return device_.quitRequested() ? Stepped::Quit : Stepped::On;
}

bool FrameTick::draw(bool always) {
  bool changed = renderer_.prepare(engine_, device_.viewShake(engine_.camera().scale()), &ads_,
                                   input_.pinnedFinger());
  bool repaint = input_.takeRepaint();
  if (!changed && !repaint && !always) return false;
  // A window that lost its pixels, and a frame wanted whatever it shows (a dump's, a measure of
  // what drawing costs), are drawn whole.
  renderer_.drawPrepared(repaint || always);
  return true;
}

void FrameTick::present() {
  window_.present(renderer_.damage());
}

void FrameTick::setScreen(engine::SafeInsets insets, bool handheld) {
  screen_ = Screen{insets, handheld};
}

}  // namespace platform::sdl
