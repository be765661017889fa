#pragma once
// Sizes as a test knows them, so the planner and the builder run without fonts or textures:
// every character of a text lays out 8 pixels wide and 20 high, inked but for a margin, and
// every emoji is a 136 x 128 picture. A blank text has a block and no ink; an emoji "?" has no
// picture.

#include <string_view>

#include "render/measure.h"

namespace render::testing {

class MeasureTable final : public Measure {
 public:
  TextBlock text(const DrawList& list, const DrawItem& d) override {
    std::string_view s = list.text(d);
    const int w = static_cast<int>(s.size()) * 8;
    if (s.find_first_not_of(' ') == std::string_view::npos) return {w, 20, {}, false};
    return {w, 20, {1, 2, w - 2, 16}, true};
  }
  bool sprite(std::string_view emoji, float& width, float& height) override {
    if (emoji == "?") return false;
    width = 136;
    height = 128;
    return true;
  }
};

}  // namespace render::testing
