#pragma once
// One frame as a list of drawing commands in output pixels (y down): everything that decides the
// frame's pixels and nothing else. The builder (draw_list_builder.h) makes it from the engine
// every frame (cheap: no pixels), and the renderer compares it with the list it last drew: an
// equal list draws an equal frame, so the frame need not be drawn or presented. Knowing
// "something changed" this way needs no promise from the code that changes objects (any field
// may be written directly), and cannot miss a change that shows, since the list is what gets
// drawn.
//
// The strings of texts and emoji live in one buffer of the list, so a list rebuilt each frame
// reuses its memory instead of allocating.
//
// Pure data on engine types: no drawing library.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/widgets.h"

namespace render {

// A colour as it is drawn, 8 bits a channel, alpha straight (not premultiplied).
struct Rgba {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend bool operator==(const Rgba&, const Rgba&) = default;
};

// Packed as 0xRRGGBBAA, the form texts are keyed by.
inline std::uint32_t packed(Rgba c) {
  return (std::uint32_t{c.r} << 24) | (std::uint32_t{c.g} << 16) | (std::uint32_t{c.b} << 8) | c.a;
}
inline Rgba unpacked(std::uint32_t rgba) {
  return {static_cast<std::uint8_t>(rgba >> 24), static_cast<std::uint8_t>(rgba >> 16),
          static_cast<std::uint8_t>(rgba >> 8), static_cast<std::uint8_t>(rgba)};
}

// `c` with its alpha scaled by `factor` (clamped to 0..1).
inline Rgba withAlpha(Rgba c, float factor) {
  c.a = static_cast<std::uint8_t>(std::lround(c.a * std::clamp(factor, 0.0f, 1.0f)));
  return c;
}

// A rectangle of whole pixels.
struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The colour behind the scene, where no backdrop covers the window.
inline constexpr Rgba kCanvasColor{246, 243, 238, 255};

struct DrawItem {
  enum class Kind : std::uint8_t { Shape, Sprite, Text, Quad };
  Kind kind = Kind::Shape;
  // Where: the centre, the rectangle (the object's scale included), the object's own unsigned
  // scale, degrees clockwise on screen, and mirroring.
  float x = 0, y = 0, width = 0, height = 0;
  float scaleX = 1, scaleY = 1, angle = 0;
  bool flipX = false, flipY = false;
  // Shape: kind, corner radius and outline width in pixels. Quad: a plain filled rectangle.
  engine::ShapeKind shape = engine::ShapeKind::None;
  float radius = 0, lineWidth = 0;
  Rgba color;  // shape fill, sprite tint, text colour, quad colour
  Rgba line;   // shape outline
  // Text: how it is laid out (size, weight, wrap width, alignment). Text and Sprite: the string,
  // in the list's buffer.
  int pixelSize = 0, wrapWidth = 0;
  bool bold = false;
  engine::Align align = engine::Align::Center;
  std::uint32_t textBegin = 0, textSize = 0;
  // Drawn only inside the column (engine::keepsToColumn), not over all of the canvas.
  bool inColumn = false;

  friend bool operator==(const DrawItem&, const DrawItem&) = default;
};

class DrawList {
 public:
  void clear() {
    items_.clear();
    chars_.clear();
    clipped_ = -1;
  }
  // The items added so far are drawn inside the canvas; the ones after over the whole output.
  void endClipped() { clipped_ = static_cast<int>(items_.size()); }
  int clippedCount() const { return clipped_ < 0 ? static_cast<int>(items_.size()) : clipped_; }
  // The output, the canvas inside it and the play column inside that, in pixels.
  void setFrame(int outputWidth, int outputHeight, PixelRect canvas, PixelRect column) {
    outputWidth_ = outputWidth;
    outputHeight_ = outputHeight;
    canvas_ = canvas;
    column_ = column;
  }
  // A frame whose column is all of the canvas: a window no wider than 9:16.
  void setFrame(int outputWidth, int outputHeight, PixelRect canvas) {
    setFrame(outputWidth, outputHeight, canvas, canvas);
  }
  DrawItem& add(const DrawItem& item) { return items_.emplace_back(item); }
  DrawItem& lastItem() { return items_.back(); }
  DrawItem& item(std::size_t i) { return items_[i]; }
  // Appends `text` to the buffer and points `item` at it; pieces append in turn.
  void setText(DrawItem& item, std::string_view text) {
    item.textBegin = static_cast<std::uint32_t>(chars_.size());
    chars_.append(text);
    item.textSize = static_cast<std::uint32_t>(text.size());
  }
  void appendText(DrawItem& item, std::string_view more) {
    chars_.append(more);
    item.textSize += static_cast<std::uint32_t>(more.size());
  }
  std::string_view text(const DrawItem& item) const {
    return std::string_view(chars_).substr(item.textBegin, item.textSize);
  }

  const std::vector<DrawItem>& items() const { return items_; }
  const PixelRect& canvas() const { return canvas_; }
  const PixelRect& column() const { return column_; }
  // What an item of the clipped part is drawn inside: the column, or all of the canvas.
  const PixelRect& clipOf(const DrawItem& item) const { return item.inColumn ? column_ : canvas_; }
  int outputWidth() const { return outputWidth_; }
  int outputHeight() const { return outputHeight_; }

  // The index of the topmost item that wholly hides the canvas (an opaque, unturned rectangle
  // over all of it, its rounded corners and feathered edge outside), or -1. Nothing below it,
  // the canvas fill included, can show.
  int lastCover() const {
    for (int i = clippedCount() - 1; i >= 0; --i) {
      const DrawItem& d = items_[i];
      if (d.kind != DrawItem::Kind::Shape || d.shape != engine::ShapeKind::Rect ||
          d.color.a != 255 || d.angle != 0 || !(clipOf(d) == canvas_))
        continue;
      // The feathered edge is opaque up to half a pixel inside the rectangle, where the centres
      // of the pixels along the canvas's edge lie when the edges meet.
      float inset = std::max(d.radius, 0.0f);
      if (d.x - d.width / 2 + inset <= canvas_.x &&
          d.x + d.width / 2 - inset >= canvas_.x + canvas_.w &&
          d.y - d.height / 2 + inset <= canvas_.y &&
          d.y + d.height / 2 - inset >= canvas_.y + canvas_.h)
        return i;
    }
    return -1;
  }

  friend bool operator==(const DrawList&, const DrawList&) = default;

 private:
  std::vector<DrawItem> items_;
  std::string chars_;
  int outputWidth_ = 0, outputHeight_ = 0;
  PixelRect canvas_, column_;
  int clipped_ = -1;
};

}  // namespace render
