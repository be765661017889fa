#include "app/desktop/frame_meter.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string_view>

#include "engine/log.h"

namespace app {

namespace {

// CPU time of the whole process (every thread, the renderer's included), in seconds.
double processCpu() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + t.tv_nsec * 1e-9;
}

}  // namespace

std::size_t FrameMeter::Recent::count() const {
  return std::min(next_, values_.size());
}

double FrameMeter::Recent::mean() const {
  std::size_t n = count();
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += values_[i];
  return n ? sum / n : 0;
}

double FrameMeter::Recent::max() const {
  std::size_t n = count();
  return n ? *std::max_element(values_.begin(), values_.begin() + n) : 0;
}

double FrameMeter::Recent::median() const {
  std::size_t n = count();
  if (n == 0) return 0;
  std::array<double, 120> sorted = values_;
  std::nth_element(sorted.begin(), sorted.begin() + n / 2, sorted.begin() + n);
  return sorted[n / 2];
}

FrameMeter::FrameMeter()
    : begin_(SDL_GetPerformanceCounter()),
      frequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
      lastStart_(-1.0 / 60),  // so the first frame's interval reads as one at 60 Hz
      cpuBefore_(processCpu()),
      allocationsBefore_(allocationsOnThisThread()) {}

double FrameMeter::seconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter() - begin_) / frequency_;
}

void FrameMeter::started() {
  frameStart_ = seconds();
  interval_.add((frameStart_ - lastStart_) * 1000);
  lastStart_ = frameStart_;
}

void FrameMeter::drawn(bool presenting) {
  work_.add((seconds() - frameStart_) * 1000);
  presented_.add(presenting ? 1 : 0);
}

void FrameMeter::presenting() {
  presentStart_ = seconds();
}

void FrameMeter::presented() {
  present_.add((seconds() - presentStart_) * 1000);
}

void FrameMeter::ended() {
  double cpuNow = processCpu();
  cpu_.add((cpuNow - cpuBefore_) * 1000);
  cpuBefore_ = cpuNow;
  std::uint64_t allocationsNow = allocationsOnThisThread();
  allocations_.add(static_cast<double>(allocationsNow - allocationsBefore_ - uncounted_));
  allocationsBefore_ = allocationsNow;
  uncounted_ = 0;
  if (!firstEnded_) {
    firstEnded_ = true;
    // The wall clock lets bench/pairs.sh time the start from outside, as it does the floor's.
    engine::log().debug(
        "First frame presented {:.0f} ms after the window opened (wall clock {} ns)",
        seconds() * 1000,
        std::chrono::duration_cast<std::chrono::nanoseconds>(
            std::chrono::system_clock::now().time_since_epoch())
            .count());
  }
}

platform::sdl::FrameTimes FrameMeter::figures() const {
  const bool counted = std::string_view(allocationsCounted()) != "none";
  return {work_.median(),
          interval_.median(),
          present_.median(),
          work_.max(),
          cpu_.mean(),
          presented_.mean(),
          static_cast<long>(allocations_.count()),
          counted ? static_cast<long>(allocations_.max()) : -1,
          allocationsCounted()};
}

}  // namespace app
