#pragma once
// A drawn shape's triangles, centred on the origin (pixels, y down): the fill, feathered over a
// pixel at its edge so shapes look smooth without multisampling, and its outline ring. A shape
// with both is one surface: the fill stops where the outline begins, which is drawn in the
// colour the outline over the fill makes. They are
// kept from frame to frame by everything that decides them (kind, size, radius, colours, line
// width), so a shape that keeps its look is tessellated once; drawing it only moves (and turns)
// its points. A look not drawn in a frame is dropped at its end, so an animated size costs one
// build a frame and the cache never grows past one frame's shapes.

#include <SDL2/SDL_render.h>

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/widgets.h"

namespace platform::sdl {

struct ShapeLook {
  engine::ShapeKind kind = engine::ShapeKind::None;
  float width = 0, height = 0, radius = 0, lineWidth = 0;  // pixels
  SDL_Color fill{0, 0, 0, 0}, line{0, 0, 0, 0};
};

struct ShapeGeometry {
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  // The first indices that draw an opaque fill's inside, which needs no blending.
  int opaqueIndices = 0;
  float area = 0;        // of all the triangles, in square pixels: what drawing them fills
  float opaqueArea = 0;  // of the first opaqueIndices
};

ShapeGeometry buildShapeGeometry(const ShapeLook& look);

class ShapeGeometryCache {
 public:
  const ShapeGeometry& get(const ShapeLook& look) {
    // A NaN would break the map's order; such a shape is rare enough to build each time.
    if (std::isnan(look.width) || std::isnan(look.height) || std::isnan(look.radius) ||
        std::isnan(look.lineWidth)) {
      odd_ = buildShapeGeometry(look);
      return odd_;
    }
    auto [it, added] = entries_.try_emplace(keyOf(look));
    if (added) it->second.geometry = buildShapeGeometry(look);
    it->second.used = true;
    return it->second.geometry;
  }
  void endFrame() {
    std::erase_if(entries_, [](auto& e) { return !e.second.used; });
    for (auto& e : entries_) e.second.used = false;
  }
  std::size_t size() const { return entries_.size(); }

 private:
  using Key =
      std::tuple<engine::ShapeKind, float, float, float, float, std::uint32_t, std::uint32_t>;
  static std::uint32_t packed(SDL_Color c) {
    return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) |
           c.a;
  }
  static Key keyOf(const ShapeLook& l) {
    return {l.kind, l.width, l.height, l.radius, l.lineWidth, packed(l.fill), packed(l.line)};
  }
  struct Entry {
    ShapeGeometry geometry;
    bool used = false;
  };
  std::map<Key, Entry> entries_;
  ShapeGeometry odd_;
};

}  // namespace platform::sdl
