#include "engine/math.h"

#include <numbers>

namespace engine {

Quat Quat::fromEulerDegrees(float ex, float ey, float ez) {
  // Z, then X, then Y, the order in which the authoring tools of this kind of scene apply Euler
  // angles, so that values copied from a level description turn the same way.
  const float k = std::numbers::pi_v<float> / 360.0f;
  const float cx = std::cos(ex * k), sx = std::sin(ex * k);
  const float cy = std::cos(ey * k), sy = std::sin(ey * k);
  const float cz = std::cos(ez * k), sz = std::sin(ez * k);
  return Quat{sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz, cx * cy * sz - sx * sy * cz,
              cx * cy * cz + sx * sy * sz};
}

float Quat::zDegrees() const {
  const float siny = 2.0f * (w * z + x * y);
  const float cosy = 1.0f - 2.0f * (y * y + z * z);
  return std::atan2(siny, cosy) * 180.0f / std::numbers::pi_v<float>;
}

}  // namespace engine
