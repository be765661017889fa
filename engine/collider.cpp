/*
 * Tests a point against the scaled shape, edges included.
 */
#include "engine/collider.h"

#include <cmath>

namespace engine {

bool Collider::contains(Vec3 c, Vec2 scale, Vec2 p) const {
  // A mirrored object has a negative scale, but its extents must stay positive. A circle ignores
  // scale.y.
  float w = std::abs(size.x * scale.x), h = std::abs(size.y * scale.y);
  if (shape == ColliderShape::Circle) {
    float r = w / 2, dx = p.x - c.x, dy = p.y - c.y;
    return dx * dx + dy * dy <= r * r;
  }
  return std::abs(p.x - c.x) <= w / 2 && std::abs(p.y - c.y) <= h / 2;
}

}  // namespace engine
