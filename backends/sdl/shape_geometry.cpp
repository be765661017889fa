#include "backends/sdl/shape_geometry.h"

#include <algorithm>
#include <cmath>

#include "backends/sdl/sdl_color.h"
#include "backends/sdl/shape_outline.h"

namespace platform::sdl {

namespace {

// `top` drawn over `under`, as one colour: what blending the two in turn gives.
SDL_Color over(SDL_Color top, SDL_Color under) {
  float ta = top.a / 255.0f, ua = under.a / 255.0f;
  float a = ta + ua * (1 - ta);
  if (a <= 0) return {0, 0, 0, 0};
  auto mix = [&](Uint8 t, Uint8 u) {
    return static_cast<Uint8>(std::lround((t * ta + u * ua * (1 - ta)) / a));
  };
  return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b),
          static_cast<Uint8>(std::lround(a * 255))};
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
  auto triangle = [&](int a, int b, int c) { g.indices.insert(g.indices.end(), {a, b, c}); };
  auto ring = [&](float da, SDL_Color ca, float db, SDL_Color cb) {
    int a0 = offset(da, ca), b0 = offset(db, cb);
    for (int i = 0; i < n; ++i) {
      int j = (i + 1) % n;
      triangle(a0 + i, b0 + i, b0 + j);
      triangle(a0 + i, b0 + j, a0 + j);
    }
  };
  // The inside of the border moved by `d`. Not a fan from the centre: a software rasteriser
  // shades every block a triangle's edge crosses, and a fan's long spokes cross the whole shape
  // many times over. Halving the border instead gives a few large triangles in the middle and
  // small ones only along the edge, which the feathered ring crosses anyway.
  auto inside = [&](float d, SDL_Color c) {
    int first = offset(d, c);
    if (n < 3) return;
    struct Arc {
      int from, to;
    };
    std::vector<Arc> arcs;
    int a = n / 3, b = 2 * n / 3;
    triangle(first, first + a, first + b);
    arcs.push_back({0, a});
    arcs.push_back({a, b});
    arcs.push_back({b, n});
    while (!arcs.empty()) {
      Arc arc = arcs.back();
      arcs.pop_back();
      if (arc.to - arc.from < 2) continue;
      int m = (arc.from + arc.to) / 2;
      triangle(first + arc.from, first + m, first + arc.to % n);
      arcs.push_back({arc.from, m});
      arcs.push_back({m, arc.to});
    }
  };

  const bool filled = look.fill.a > 0;
  const bool ringed = look.line.a > 0 && look.lineWidth > 0;
  const float t = std::max(look.lineWidth, 1.0f);
  // Edges are feathered over one pixel, half in and half out.
  if (filled && ringed) {
    // The outline over the fill, as one surface: the fill does not go under the outline, and
    // over an opaque fill the outline is opaque too.
    const SDL_Color both = over(look.line, look.fill);
    inside(-0.5f - t, look.fill);
    ring(-0.5f - t, look.fill, 0.5f - t, both);
    ring(0.5f - t, both, -0.5f, both);
    if (look.fill.a == 255) g.opaqueIndices = static_cast<int>(g.indices.size());
    ring(-0.5f, both, 0.5f, withAlpha(both, 0));
  } else if (filled) {
    inside(-0.5f, look.fill);
    if (look.fill.a == 255) g.opaqueIndices = static_cast<int>(g.indices.size());
    ring(-0.5f, look.fill, 0.5f, withAlpha(look.fill, 0));
  } else if (ringed) {
    ring(-0.5f, look.line, 0.5f - t, look.line);
    ring(-0.5f, look.line, 0.5f, withAlpha(look.line, 0));
    ring(0.5f - t, look.line, -0.5f - t, withAlpha(look.line, 0));
  }
  if (g.indices.empty()) g.vertices.clear();
  for (std::size_t i = 0; i + 2 < g.indices.size(); i += 3) {
    const SDL_FPoint& p = g.vertices[g.indices[i]].position;
    const SDL_FPoint& q = g.vertices[g.indices[i + 1]].position;
    const SDL_FPoint& r = g.vertices[g.indices[i + 2]].position;
    float a = std::abs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) / 2;
    g.area += a;
    if (static_cast<int>(i) < g.opaqueIndices) g.opaqueArea += a;
  }
  return g;
}

}  // namespace platform::sdl
