#include "app/desktop/frame_loop.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>

#include "app/desktop/allocation_count.h"
#include "backends/sdl/desktop_device.h"
#include "backends/sdl/frame_dump.h"
#include "backends/sdl/input_pump.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/window.h"
#include "engine/engine.h"
#include "engine/log.h"

namespace app {

namespace {

constexpr double kFramePeriod = 1.0 / 60;
// A longer gap (a dragged window, a stall) counts as this much, so timers never jump.
constexpr double kMaxStep = 0.1;

// The last couple of seconds of one figure, for the state dump.
class Recent {
 public:
  void add(double value) { values_[next_++ % values_.size()] = value; }
  std::size_t count() const { return std::min(next_, values_.size()); }
  double mean() const {
    std::size_t n = count();
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) sum += values_[i];
    return n ? sum / n : 0;
  }
  double max() const {
    std::size_t n = count();
    return n ? *std::max_element(values_.begin(), values_.begin() + n) : 0;
  }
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

// CPU time of the whole process (every thread, the renderer's included), in seconds.
double processCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

int runFrameLoop(FrameLoopParts p) {
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const Uint64 begin = SDL_GetPerformanceCounter();
  auto seconds = [&](Uint64 t) { return static_cast<double>(t - begin) / frequency; };
  double last = -kFramePeriod;
  bool firstDrawn = false;
  // Milliseconds, except `presented` (1 or 0) and `allocations` (a count).
  Recent work, interval, present, cpu, presented, allocations;
  // For measuring what drawing costs: every frame is drawn and presented, changed or not.
  const bool drawEveryFrame = std::getenv("QUILLMAZE_DRAW_EVERY_FRAME") != nullptr;
  double cpuBefore = processCpu();
  std::uint64_t allocationsBefore = allocationsOnThisThread();
  while (true) {
    double frameStart = seconds(SDL_GetPerformanceCounter());
    p.input.poll();
    if (p.input.quitRequested()) break;

    int width = 0, height = 0;
    p.window.drawableSize(width, height);
    if (width > 0 && height > 0) p.engine.setWindowSize(width, height);
    p.device.update(frameStart, width, height);

    interval.add((frameStart - last) * 1000);
    double dt = std::clamp(frameStart - last, 0.0, kMaxStep);
    last = frameStart;
    p.engine.step(static_cast<float>(dt));
    if (const auto& fatal = p.engine.fatalError()) {
      std::fprintf(stderr, "quillmaze: %s\n", fatal->c_str());
      return 2;
    }
    if (p.device.quitRequested()) break;

    if (p.window.minimized()) {
      SDL_Delay(16);  // nothing to draw, and no refresh to wait for
      continue;
    }
    // The logic stepped; the frame is drawn and presented only when it shows something new,
    // or when the window lost its pixels, or a dump reads them back.
    bool changed = p.renderer.prepare(p.engine, p.device.viewShake(p.engine.camera().scale()),
                                      &p.ads, p.input.pinnedFinger());
    bool repaint = p.input.takeRepaint();
    bool dump = p.dumper.due();
    bool draw = changed || repaint || dump || drawEveryFrame;
    if (draw) p.renderer.drawPrepared();
    double drawn = seconds(SDL_GetPerformanceCounter());
    work.add((drawn - frameStart) * 1000);
    presented.add(draw ? 1 : 0);
    std::uint64_t dumpAllocations = 0;
    if (dump) {
      std::uint64_t before = allocationsOnThisThread();
      long counted = static_cast<long>(allocations.count());
      p.dumper.write(
          p.window.renderer(), p.engine, p.renderer.stats(),
          {work.median(), interval.median(), present.median(), work.max(), cpu.mean(),
           presented.mean(), counted,
           std::string_view(allocationsCounted()) == "none" ? -1
                                                            : static_cast<long>(allocations.max()),
           allocationsCounted()});
      dumpAllocations = allocationsOnThisThread() - before;
    }
    if (draw) {
      double presentStart = seconds(SDL_GetPerformanceCounter());
      SDL_RenderPresent(p.window.renderer());
      present.add((seconds(SDL_GetPerformanceCounter()) - presentStart) * 1000);
    }
    double cpuNow = processCpu();
    cpu.add((cpuNow - cpuBefore) * 1000);
    cpuBefore = cpuNow;
    std::uint64_t allocationsNow = allocationsOnThisThread();
    allocations.add(static_cast<double>(allocationsNow - allocationsBefore - dumpAllocations));
    allocationsBefore = allocationsNow;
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
    // Without vsync (or on a display faster than 60 Hz), or with nothing presented, the loop
    // waits out the frame.
    double spent = seconds(SDL_GetPerformanceCounter()) - frameStart;
    if (spent < kFramePeriod - 0.001) SDL_Delay(static_cast<Uint32>((kFramePeriod - spent) * 1000));
  }
  return 0;
}

}  // namespace app
