#include "app/desktop/frame_loop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>

#include "engine/engine.h"
#include "engine/log.h"
#include "platform/sdl/desktop_device.h"
#include "platform/sdl/frame_dump.h"
#include "platform/sdl/input_pump.h"
#include "platform/sdl/renderer.h"
#include "platform/sdl/window.h"

namespace app {

namespace {

constexpr double kFramePeriod = 1.0 / 60;
// A longer gap (a dragged window, a stall) counts as this much, so timers never jump.
constexpr double kMaxStep = 0.1;

// The last couple of seconds of frame times, for the state dump.
class Recent {
 public:
  void add(double seconds) { values_[next_++ % values_.size()] = seconds * 1000; }
  double median() const {
    std::size_t n = std::min(next_, values_.size());
    if (n == 0) return 0;
    std::array<double, 120> sorted = values_;
    std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
    return sorted[n / 2];
  }

 private:
  std::array<double, 120> values_{};
  std::size_t next_ = 0;
};

}  // namespace

int runFrameLoop(FrameLoopParts p) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 begin = SDL_GetPerformanceCounter();
  auto seconds = [&](Uint64 t) { return static_cast<double>(t - begin) / frequency; };
  double last = -kFramePeriod;
  bool firstDrawn = false;
  Recent work, interval;
  while (true) {
    double frameStart = seconds(SDL_GetPerformanceCounter());
    p.input.poll();
    if (p.input.quitRequested()) break;

    int width = 0, height = 0;
    p.window.drawableSize(width, height);
    if (width > 0 && height > 0) p.engine.setWindowSize(width, height);
    p.device.update(frameStart, width, height);

    interval.add(frameStart - last);
    double dt = std::clamp(frameStart - last, 0.0, kMaxStep);
    last = frameStart;
    p.engine.step(static_cast<float>(dt));
    p.input.afterStep();
    if (const auto& fatal = p.engine.fatalError()) {
      std::fprintf(stderr, "quillmaze: %s\n", fatal->c_str());
      return 2;
    }
    if (p.device.quitRequested()) break;

    if (p.window.minimized()) {
      SDL_Delay(16);  // nothing to draw, and no refresh to wait for
      continue;
    }
    p.renderer.draw(p.engine, p.device.viewShake(p.engine.camera().scale()), &p.ads);
    if (auto pin = p.input.pinnedFinger()) p.renderer.drawPinnedFinger(*pin);
    work.add(seconds(SDL_GetPerformanceCounter()) - frameStart);
    if (p.dumper.due())
      p.dumper.write(p.window.renderer(), p.engine, p.renderer.stats(),
                     {work.median(), interval.median()});
    SDL_RenderPresent(p.window.renderer());
    if (!firstDrawn) {
      firstDrawn = true;
      // The wall clock lets bench/pairs.sh time the start from outside, as it does the floor's.
      engine::log().debug(
          "First frame presented {:.0f} ms after the window opened (wall clock {} ns)",
          seconds(SDL_GetPerformanceCounter()) * 1000,
          std::chrono::duration_cast<std::chrono::nanoseconds>(
              std::chrono::system_clock::now().time_since_epoch())
              .count());
    }
    // Without vsync (or on a display faster than 60 Hz) the loop waits out the frame.
    double spent = seconds(SDL_GetPerformanceCounter()) - frameStart;
    if (spent < kFramePeriod - 0.001) SDL_Delay(static_cast<Uint32>((kFramePeriod - spent) * 1000));
  }
  return 0;
}

}  // namespace app
