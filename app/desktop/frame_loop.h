#pragma once
// The desktop frame loop: one frame tick after another (backends/sdl/frame_tick.h), each
// measured (frame_meter.h), dumped when asked, and paced by the display's refresh or, without
// one, at 60 frames a second.

#include <functional>

namespace engine {
class Engine;
}
namespace platform::sdl {
class FrameDumper;
class FrameTick;
class Window;
}  // namespace platform::sdl

namespace app {

struct FrameLoopParts {
  engine::Engine& engine;
  platform::sdl::Window& window;
  platform::sdl::FrameTick& tick;
  platform::sdl::FrameDumper& dumper;
  // Called once, after the first frame is presented: for work the start has put off so the
  // first frame does not wait for it.
  std::function<void()> afterFirstPresent = {};
};

// Runs until the player closes the window or the game quits. Returns the exit status: 0, or 2
// when a scene load failed mid-game (its message printed).
int runFrameLoop(FrameLoopParts parts);

}  // namespace app
