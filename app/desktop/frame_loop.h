#pragma once
// The desktop frame loop: events in, one engine step, the frame drawn and presented, paced by
// the display's refresh or, without one, at 60 frames a second.

namespace engine {
class Engine;
}
namespace platform {
class AdOverlay;
}
namespace platform::sdl {
class DesktopDevice;
class FrameDumper;
class InputPump;
class SceneRenderer;
class Window;
}  // namespace platform::sdl

namespace app {

struct FrameLoopParts {
  engine::Engine& engine;
  platform::sdl::Window& window;
  platform::sdl::SceneRenderer& renderer;
  platform::sdl::DesktopDevice& device;
  platform::sdl::InputPump& input;
  platform::sdl::FrameDumper& dumper;
  const platform::AdOverlay& ads;  // its cards and banners are drawn over the game
};

// Runs until the player closes the window or the game quits. Returns the exit status: 0, or 2
// when a scene load failed mid-game (its message printed).
int runFrameLoop(FrameLoopParts parts);

}  // namespace app
