#pragma once
// Device services in a browser: the SDL device's (SDL's browser driver serves the window, URLs
// and orientation), with the phone's vibration beside the view shake, and the page's share
// sheet (or its clipboard) for the clipboard.

#include <string>

#include "backends/sdl/sdl_device.h"

namespace platform::web {

class BrowserDevice : public sdl::SdlDevice {
 public:
  void vibrate() override;
  void setClipboard(const std::string& text) override;
};

}  // namespace platform::web
