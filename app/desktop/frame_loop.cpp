#include "app/desktop/frame_loop.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "app/desktop/frame_meter.h"
#include "backends/sdl/frame_dump.h"
#include "backends/sdl/frame_tick.h"
#include "backends/sdl/window.h"
#include "engine/engine.h"

namespace app {

namespace {
constexpr double kFramePeriod = 1.0 / 60;
}  // namespace

int runFrameLoop(FrameLoopParts p) {
  using Stepped = platform::sdl::FrameTick::Stepped;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 begin = SDL_GetPerformanceCounter();
  auto now = [&] { return static_cast<double>(SDL_GetPerformanceCounter() - begin) / frequency; };
  // For measuring what drawing costs: every frame is drawn and presented, changed or not.
  const bool drawEveryFrame = std::getenv("QUILLMAZE_DRAW_EVERY_FRAME") != nullptr;
  FrameMeter meter;
  while (true) {
    double frameStart = now();
    meter.started();
    Stepped stepped = p.tick.step(frameStart);
    if (stepped == Stepped::Failed) {
      std::fprintf(stderr, "quillmaze: %s\n", p.engine.fatalError()->c_str());
      return 2;
    }
    if (stepped != Stepped::On) break;

    if (p.window.minimized()) {
      SDL_Delay(16);  // nothing to draw, and no refresh to wait for
      continue;
    }
    // A dump reads the window's pixels back, so its frame is drawn whatever it shows.
    bool dump = p.dumper.due();
    bool drawn = p.tick.draw(dump || drawEveryFrame);
    meter.drawn(drawn);
    if (dump)
      meter.uncounted([&] {
        p.dumper.write(p.window.renderer(), p.engine, p.tick.renderer().stats(), meter.figures());
      });
    if (drawn) {
      meter.presenting();
      p.tick.present();
      meter.presented();
    }
    meter.ended();
    if (drawn && p.afterFirstPresent) std::exchange(p.afterFirstPresent, nullptr)();
    // Without vsync (or on a display faster than 60 Hz), or with nothing presented, the loop
    // waits out the frame.
    double spent = now() - frameStart;
    if (spent < kFramePeriod - 0.001) SDL_Delay(static_cast<Uint32>((kFramePeriod - spent) * 1000));
  }
  return 0;
}

}  // namespace app
