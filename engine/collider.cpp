#include "engine/collider.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

bool within(ColliderShape shape, float w, float h, Vec3 c, Vec2 p) {
  if (shape == ColliderShape::Circle) {
    float r = w / 2, dx = p.x - c.x, dy = p.y - c.y;
    return dx * dx + dy * dy <= r * r;
  }
  return std::abs(p.x - c.x) <= w / 2 && std::abs(p.y - c.y) <= h / 2;
}

}  // namespace

bool Collider::contains(Vec3 c, Vec2 scale, Vec2 p) const {
  return within(shape, std::abs(size.x * scale.x), std::abs(size.y * scale.y), c, p);
}

bool Collider::takesPress(Vec3 c, Vec2 scale, Vec2 p) const {
  float pad = 2 * std::max(0.0f, hitPadding);
  return within(shape, std::abs(size.x * scale.x) + pad, std::abs(size.y * scale.y) + pad, c, p);
}

}  // namespace engine
