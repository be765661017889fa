#pragma once
// The device's accelerometer through SDL sensors, where one exists (phones, tablets, some
// laptops). Readings are in units of standard gravity, pointing as the engine expects: a
// device lying still on its back reads about (0, 0, -1).

#include <SDL2/SDL.h>

#include <memory>
#include <optional>

#include "engine/math.h"

namespace platform::sdl {

class Accelerometer {
 public:
  // nullptr when the machine has none.
  static std::unique_ptr<Accelerometer> open();
  ~Accelerometer();
  Accelerometer(const Accelerometer&) = delete;
  Accelerometer& operator=(const Accelerometer&) = delete;

  // The latest reading; nullopt when the sensor gave none.
  std::optional<engine::Vec3> read() const;

 private:
  Accelerometer() = default;
  // The browser's build (backends/web/accelerometer.cpp) reads the page's motion events instead.
  [[maybe_unused]] SDL_Sensor* sensor_ = nullptr;
};

}  // namespace platform::sdl
