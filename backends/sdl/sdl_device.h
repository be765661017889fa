#pragma once
// Device services through SDL, wherever SDL runs the game: vibration through SDL haptics when a
// device has a rumble motor, otherwise a short shake of the view; web addresses through
// SDL_OpenURL (never a shell); quitting as a flag the frame tick reads; the clipboard; the
// orientation from the window's shape. What a browser does otherwise is its subclass's
// (backends/web/browser_device.h): the phone's vibration and the page's share sheet.

#include <SDL2/SDL.h>

#include <string>

#include "engine/math.h"
#include "platform/device.h"

namespace platform::sdl {

class SdlDevice : public Device {
 public:
  SdlDevice();
  ~SdlDevice() override;
  SdlDevice(const SdlDevice&) = delete;
  SdlDevice& operator=(const SdlDevice&) = delete;

  void vibrate() override;
  void openUrl(const std::string& url) override;
  void quit() override { quitRequested_ = true; }
  Orientation orientation() const override;
  void setClipboard(const std::string& text) override;

  bool quitRequested() const { return quitRequested_; }
  // The frame tick reports the time and the drawable size; the view shake decays with time.
  void update(double now, int width, int height);
  // How far to move the drawn scene this frame, in pixels (zero when not shaking).
  engine::Vec2 viewShake(float pixelsPerUnit) const;

 private:
  // Haptics start on the first vibration: most sessions never vibrate, and SDL's device scan
  // (udev and its enumeration) would cost every start its time and memory.
  void findRumble();

  SDL_Haptic* haptic_ = nullptr;
  bool hapticsStarted_ = false;
  bool hapticsInitialised_ = false;
  bool quitRequested_ = false;
  double now_ = 0;
  double shakeUntil_ = -1;
  int width_ = 0, height_ = 0;
};

}  // namespace platform::sdl
