#pragma once
// Shape borders kept from frame to frame: most shapes keep their size, so their border is built
// once, not for every shape of every frame. A border not drawn in a frame is dropped at its end,
// so an animated size costs one border a frame and the cache never grows past one frame's shapes.

#include <cmath>
#include <map>
#include <tuple>
#include <vector>

#include "engine/widgets.h"
#include "platform/sdl/shape_outline.h"

namespace platform::sdl {

class OutlineCache {
 public:
  const std::vector<OutlinePoint>& get(engine::ShapeKind kind, float width, float height,
                                       float cornerRadius) {
    // A NaN would break the map's order; such a shape is rare enough to build each time.
    if (std::isnan(width) || std::isnan(height) || std::isnan(cornerRadius)) {
      odd_ = shapeOutline(kind, width, height, cornerRadius);
      return odd_;
    }
    auto [it, added] = entries_.try_emplace(Key{kind, width, height, cornerRadius});
    if (added) it->second.border = shapeOutline(kind, width, height, cornerRadius);
    it->second.used = true;
    return it->second.border;
  }
  void endFrame() {
    std::erase_if(entries_, [](auto& e) { return !e.second.used; });
    for (auto& e : entries_) e.second.used = false;
  }
  std::size_t size() const { return entries_.size(); }

 private:
  using Key = std::tuple<engine::ShapeKind, float, float, float>;
  struct Entry {
    std::vector<OutlinePoint> border;
    bool used = false;
  };
  std::map<Key, Entry> entries_;
  std::vector<OutlinePoint> odd_;
};

}  // namespace platform::sdl
