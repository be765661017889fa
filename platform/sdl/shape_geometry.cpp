#include "platform/sdl/shape_geometry.h"

#include <algorithm>

#include "platform/sdl/shape_outline.h"

namespace platform::sdl {

namespace {

SDL_Color withAlpha(SDL_Color c, float factor) {
  c.a = static_cast<Uint8>(std::lround(c.a * std::clamp(factor, 0.0f, 1.0f)));
  return c;
}

}  // namespace

ShapeGeometry buildShapeGeometry(const ShapeLook& look) {
  ShapeGeometry g;
  const std::vector<OutlinePoint> border =
      shapeOutline(look.kind, look.width, look.height, look.radius);
  if (border.empty()) return g;
  const int n = static_cast<int>(border.size());
  auto vertex = [&](float x, float y, SDL_Color c) {
    g.vertices.push_back({{x, y}, c, {0, 0}});
    return static_cast<int>(g.vertices.size()) - 1;
  };
  // The border moved `d` pixels along its normals (negative: inwards), in colour `c`.
  auto offset = [&](float d, SDL_Color c) {
    int first = static_cast<int>(g.vertices.size());
    for (auto& q : border) vertex(q.x + q.nx * d, q.y + q.ny * d, c);
    return first;
  };
  auto ring = [&](float da, SDL_Color ca, float db, SDL_Color cb) {
    int a0 = offset(da, ca), b0 = offset(db, cb);
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      g.indices.insert(g.indices.end(), {a0 + i, b0 + i, b0 + j, a0 + i, b0 + j, a0 + j});
    }
  };
  // Edges are feathered over one pixel, half in and half out.
  if (look.fill.a > 0) {
    int centre = vertex(0, 0, look.fill);
    int first = offset(-0.5f, look.fill);
    for (int i = 0; i < n; ++i)
      g.indices.insert(g.indices.end(), {centre, first + i, first + (i + 1) % n});
    if (look.fill.a == 255) g.opaqueIndices = static_cast<int>(g.indices.size());
    ring(-0.5f, look.fill, 0.5f, withAlpha(look.fill, 0));
  }
  float t = look.lineWidth;
  if (look.line.a > 0 && t > 0) {
    t = std::max(t, 1.0f);
    ring(-0.5f, look.line, 0.5f - t, look.line);
    ring(-0.5f, look.line, 0.5f, withAlpha(look.line, 0));
    ring(0.5f - t, look.line, -0.5f - t, withAlpha(look.line, 0));
  }
  if (g.indices.empty()) g.vertices.clear();
  return g;
}

}  // namespace platform::sdl
