#include "backends/web/browser_device.h"

#include "backends/web/browser.h"

namespace platform::web {

void BrowserDevice::vibrate() {
  web::vibrate(120);
  SdlDevice::vibrate();
}

void BrowserDevice::setClipboard(const std::string& text) {
  // A phone's browser offers its share sheet; elsewhere the text goes onto the clipboard.
  shareText(text);
}

}  // namespace platform::web
