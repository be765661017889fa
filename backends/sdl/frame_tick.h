#pragma once
// One frame of the game on SDL, the same in a desktop window and in a browser's canvas. Its host
// (the desktop's frame loop, the page's main-loop callback) calls, once a frame and in order:
//   step(now)   events in, and, unless they closed the window: the drawable size (and the
//               screen's safe area and kind, where the host was told them) to the engine, the
//               time and size to the device, and one engine step of the time since the last
//               frame: 1/60 s on the first, and never more than 0.1 s, so that a long gap (a
//               dragged window, a hidden tab) makes no timer jump;
//   draw()      the frame prepared (the view shake, the ad overlay, the mouse's pinned finger)
//               and drawn when it shows something new, when the window lost its pixels, or when
//               the host wants it drawn anyway; otherwise the window keeps its last picture;
//   present()   after a draw, the drawn frame shown.
// Between them the host does only what is its own: the desktop stops, measures, dumps and
// paces; the page persists its saves.

#include <memory>
#include <optional>

#include "backends/sdl/accelerometer.h"
#include "backends/sdl/input_pump.h"
#include "backends/sdl/renderer.h"
#include "engine/camera.h"

namespace engine {
class Engine;
}
namespace platform {
class AdOverlay;
}

namespace platform::sdl {

class SdlDevice;
class Fonts;
class Window;

class FrameTick {
 public:
  // Everything given must outlive the tick. Makes the renderer for the window, opens the
  // accelerometer where there is one, and starts taking the window's events.
  struct Parts {
    engine::Engine& engine;
    Window& window;
    Fonts& fonts;
    SdlDevice& device;
    const platform::AdOverlay& ads;  // its cards and banners are drawn over the game
  };
  explicit FrameTick(Parts parts);
  ~FrameTick();
  FrameTick(const FrameTick&) = delete;
  FrameTick& operator=(const FrameTick&) = delete;

  enum class Stepped {
    On,      // the engine stepped
    Closed,  // the window was closed: nothing stepped
    Failed,  // the engine stepped and stopped on a fatal error (Engine::fatalError())
    Quit,    // the engine stepped and the game asked to quit
  };
  // `now` in seconds, on any clock that only goes forward.
  Stepped step(double now);
  // Whether it drew; `always` draws an unchanged frame too (one a dump reads back).
  bool draw(bool always = false);
  void present();

  // The screen's safe area and whether it is a handheld screen, as the page's script tells them;
  // given to the engine from the next step on. A desktop window has neither.
  void setScreen(engine::SafeInsets insets, bool handheld);

  const SceneRenderer& renderer() const { return renderer_; }

 private:
  engine::Engine& engine_;
  Window& window_;
  SdlDevice& device_;
  const platform::AdOverlay& ads_;
  SceneRenderer renderer_;
  std::unique_ptr<Accelerometer> accelerometer_;
  InputPump input_;
  std::optional<double> last_;  // when the last step began
  struct Screen {
    engine::SafeInsets insets;
    bool handheld = false;
  };
  std::optional<Screen> screen_;
};

}  // namespace platform::sdl
