// The accelerometer in a browser: the page's devicemotion events, where the device has a
// sensor and the browser allows it.

#include "backends/sdl/accelerometer.h"

#include "backends/web/browser.h"

namespace platform::sdl {

std::unique_ptr<Accelerometer> Accelerometer::open() {
  return std::unique_ptr<Accelerometer>(new Accelerometer());
}

Accelerometer::~Accelerometer() = default;

std::optional<engine::Vec3> Accelerometer::read() const {
  return web::motion();
}

}  // namespace platform::sdl
