#include "backends/sdl/accelerometer.h"

#include <cmath>

#include "engine/log.h"

namespace platform::sdl {

std::unique_ptr<Accelerometer> Accelerometer::open() {
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) != 0) return nullptr;
  std::unique_ptr<Accelerometer> a(new Accelerometer());
  for (int i = 0; i < SDL_NumSensors() && !a->sensor_; ++i)
    if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) a->sensor_ = SDL_SensorOpen(i);
  if (!a->sensor_) return nullptr;  // the destructor stops the subsystem
  engine::log().info("Accelerometer: {}", SDL_SensorGetName(a->sensor_));
  return a;
}

Accelerometer::~Accelerometer() {
  if (sensor_) SDL_SensorClose(sensor_);
  SDL_QuitSubSystem(SDL_INIT_SENSOR);
}

std::optional<engine::Vec3> Accelerometer::read() const {
  float v[3] = {0, 0, 0};
  if (SDL_SensorGetData(sensor_, v, 3) != 0) return std::nullopt;
  // SDL reports the reaction to gravity (m/s², +z up out of the screen at rest); the engine,
  // like the phone engines the levels were designed on, reports gravity itself in g.
  engine::Vec3 g{-v[0] / SDL_STANDARD_GRAVITY, -v[1] / SDL_STANDARD_GRAVITY,
                 -v[2] / SDL_STANDARD_GRAVITY};
  if (!std::isfinite(g.x) || !std::isfinite(g.y) || !std::isfinite(g.z)) return std::nullopt;
  return g;
}

}  // namespace platform::sdl
