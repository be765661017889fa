#pragma once
// The desktop's figures of how its frames go, which the state dump reports (FrameTimes): over
// the last couple of seconds, the work of a frame, the time from one frame to the next, the
// present, the process's CPU time a frame, the share of frames presented and the most heap
// allocations a frame made on the loop's thread. The frame loop tells it where a frame is; it
// reads the clocks and the counts itself, and touches nothing of the game.

#include <array>
#include <cstddef>
#include <cstdint>

#include "app/desktop/allocation_count.h"
#include "backends/sdl/frame_dump.h"

namespace app {

class FrameMeter {
 public:
  FrameMeter();

  // Call in this order in a frame: started() first; for a frame that is drawn or could have
  // been, drawn(), then presenting() and presented() around a present, then ended().
  void started();
  void drawn(bool presenting);
  void presenting();
  void presented();
  void ended();

  // Runs `work` (a state dump) without counting its allocations as the frame's.
  template <class Work>
  void uncounted(Work&& work) {
    std::uint64_t before = allocationsOnThisThread();
    work();
    uncounted_ += allocationsOnThisThread() - before;
  }

  platform::sdl::FrameTimes figures() const;

 private:
  // The last couple of seconds of one figure.
  class Recent {
   public:
    void add(double value) { values_[next_++ % values_.size()] = value; }
    std::size_t count() const;
    double mean() const;
    double max() const;
    double median() const;

   private:
    std::array<double, 120> values_{};
    std::size_t next_ = 0;
  };

  double seconds() const;  // since the meter was made

  std::uint64_t begin_;
  double frequency_;
  double frameStart_ = 0, lastStart_, presentStart_ = 0;
  double cpuBefore_;
  std::uint64_t allocationsBefore_, uncounted_ = 0;
  bool firstEnded_ = false;
  // Milliseconds, except `presented_` (1 or 0) and `allocations_` (a count).
  Recent work_, interval_, present_, cpu_, presented_, allocations_;
};

}  // namespace app
