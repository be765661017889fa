#pragma once
// The border of a drawn shape as a closed convex polygon, with an outward direction at each point,
// so the renderer can fill it, ring it with an outline and feather its edge by a pixel.
// Pure geometry, in pixels, centred on the origin, y down; no SDL.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "engine/widgets.h"

namespace platform::sdl {

struct OutlinePoint {
  float x, y;  // on the border
  // Outward offset direction: moving every point by d times it moves the edges d pixels out.
  // The unit normal, except at a sharp corner, where it is the miter (length sqrt 2).
  float nx, ny;
};

// Points in clockwise screen order (y down). Empty for a shape with no area. The corner radius
// is clamped to [0, half the shorter side], so a large radius makes a pill, never a bow tie.
inline std::vector<OutlinePoint> shapeOutline(engine::ShapeKind kind, float width, float height,
                                              float cornerRadius) {
  std::vector<OutlinePoint> out;
  if (kind == engine::ShapeKind::None || !(width > 0) || !(height > 0)) return out;
  const float hw = width / 2, hh = height / 2;
  constexpr float kPi = std::numbers::pi_v<float>;
  if (kind == engine::ShapeKind::Ellipse) {
    int n = std::clamp(static_cast<int>(kPi * (hw + hh) / 3), 16, 160);
    for (int i = 0; i < n; ++i) {
      float t = 2 * kPi * i / n;
      float c = std::cos(t), s = std::sin(t);
      float nx = c / hw, ny = s / hh, len = std::hypot(nx, ny);
      out.push_back({hw * c, hh * s, nx / len, ny / len});
    }
    return out;
  }
  if (kind == engine::ShapeKind::Trapezoid) {
    // Clockwise from the bottom right (y down); the top edge is half the bottom one. Each
    // corner's offset is the miter of its two edge normals, so edges move by the whole offset.
    const float px[4] = {hw, -hw, -hw / 2, hw / 2};
    const float py[4] = {hh, hh, -hh, -hh};
    auto normal = [&](int a, int b) {  // outward unit normal of the edge a -> b
      float ex = px[b] - px[a], ey = py[b] - py[a], len = std::hypot(ex, ey);
      return std::pair{ey / len, -ex / len};
    };
    for (int i = 0; i < 4; ++i) {
      auto [ax, ay] = normal((i + 3) % 4, i);
      auto [bx, by] = normal(i, (i + 1) % 4);
      float k = 1 + ax * bx + ay * by;
      out.push_back({px[i], py[i], (ax + bx) / k, (ay + by) / k});
    }
    return out;
  }
  float r = std::isfinite(cornerRadius) ? std::clamp(cornerRadius, 0.0f, std::min(hw, hh)) : 0;
  // Corner centres clockwise from the bottom right (y down), each sweeping a quarter turn.
  const float cx[4] = {hw - r, -hw + r, -hw + r, hw - r};
  const float cy[4] = {hh - r, hh - r, -hh + r, -hh + r};
  int steps = r < 0.5f ? 0 : std::clamp(static_cast<int>(r / 2), 2, 24);
  for (int corner = 0; corner < 4; ++corner) {
    float start = corner * kPi / 2;
    if (steps == 0) {  // a sharp corner: one point, offset along the miter
      float mx = cx[corner] > 0 ? 1.0f : -1.0f, my = cy[corner] > 0 ? 1.0f : -1.0f;
      out.push_back({cx[corner], cy[corner], mx, my});
      continue;
    }
    for (int i = 0; i <= steps; ++i) {
      float t = start + (kPi / 2) * i / steps;
      float c = std::cos(t), s = std::sin(t);
      out.push_back({cx[corner] + r * c, cy[corner] + r * s, c, s});
    }
  }
  return out;
}

// The same border moved by `d` pixels along its normals (negative: inwards).
inline std::vector<OutlinePoint> offsetOutline(const std::vector<OutlinePoint>& border, float d) {
  std::vector<OutlinePoint> out = border;
  for (auto& p : out) {
    p.x += p.nx * d;
    p.y += p.ny * d;
  }
  return out;
}

}  // namespace platform::sdl
