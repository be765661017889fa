#pragma once
// What an opaque item hides, in output pixels: the rectangles inside an item that come out
// fully opaque once it is drawn, and a rectangle cut into the parts that such rectangles leave
// uncovered. The frame planner (frame_plan.h) skips an item wholly under a later opaque
// rectangle and has an opaque rectangle (a background, a bar) drawn only where nothing opaque
// comes over it later. Pure geometry.

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "render/draw_list.h"

namespace render {

struct Box {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool empty() const { return !(right > left) || !(bottom > top); }
  float area() const { return empty() ? 0 : (right - left) * (bottom - top); }
  bool contains(const Box& o) const {
    return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
  }
  bool overlaps(const Box& o) const {
    return o.left < right && o.right > left && o.top < bottom && o.bottom > top;
  }
  Box intersected(const Box& o) const {
    return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
            std::min(bottom, o.bottom)};
  }
};

// The bounds of a `w` x `h` rectangle centred at (cx, cy), turned by `angle` degrees.
inline Box boundsOf(float cx, float cy, float w, float h, float angle) {
  if (angle != 0) {
    float t = angle * std::numbers::pi_v<float> / 180;
    float c = std::abs(std::cos(t)), s = std::abs(std::sin(t));
    float bw = w * c + h * s, bh = w * s + h * c;
    w = bw;
    h = bh;
  }
  return {cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2};
}

// The feathered edge and the outline of a shape reach this far past its rectangle.
inline float shapeReach(const DrawItem& d) {
  return 1 + std::max(d.lineWidth, 0.0f);
}

// A rectangle inside a shape or quad, unturned, over which its fill is whole (neither its
// feathered edge nor its rounded corners reach in), or an empty box. Pixels whose centres lie on
// its edge are inside by more than a pixel, so nothing cut along it can leave a seam.
inline Box insideBox(const DrawItem& d) {
  if (d.angle != 0) return {};
  // A margin of a pixel and a half: rasterisers that round vertices to a coarse grid (SDL's own
  // software one does) may leave a pixel just inside an edge unfilled.
  constexpr float kMargin = 1.5f;
  if (d.kind == DrawItem::Kind::Quad)
    return boundsOf(d.x, d.y, d.width - 2 * kMargin, d.height - 2 * kMargin, 0);
  if (d.kind != DrawItem::Kind::Shape) return {};
  float hw = d.width / 2, hh = d.height / 2, inset = 0.5f + kMargin;  // and the feather
  if (d.shape == engine::ShapeKind::Rect) {
    float r = std::isfinite(d.radius) ? std::clamp(d.radius, 0.0f, std::min(hw, hh)) : 0;
    // The square's corner on the arc at 45 degrees; the arc's chords sag by far less than the
    // margin.
    inset += r * (1 - std::numbers::sqrt2_v<float> / 2);
  } else if (d.shape == engine::ShapeKind::Ellipse) {
    hw *= std::numbers::sqrt2_v<float> / 2;
    hh *= std::numbers::sqrt2_v<float> / 2;
  } else {
    return {};
  }
  Box b{d.x - hw + inset, d.y - hh + inset, d.x + hw - inset, d.y + hh - inset};
  return b.empty() ? Box{} : b;
}

// Where `d` leaves every pixel opaque once drawn (its fill's colour, or its outline's over it).
inline Box opaqueBox(const DrawItem& d) {
  return d.color.a == 255 ? insideBox(d) : Box{};
}

// Where `d`'s pixels are its opaque fill and nothing else, its outline reaching in nowhere; an
// empty box where that is not known simply. A rounded rectangle's outline keeps to a band along
// its edge, so what lies inside that band is a rounded rectangle again; an ellipse's band is no
// ellipse, so an outlined ellipse has none.
inline Box fillOnlyBox(const DrawItem& d) {
  if (d.color.a != 255) return {};
  if (d.line.a == 0 || !(d.lineWidth > 0)) return insideBox(d);
  if (d.kind != DrawItem::Kind::Shape || d.shape != engine::ShapeKind::Rect) return {};
  DrawItem inner = d;
  inner.width -= 2 * d.lineWidth;
  inner.height -= 2 * d.lineWidth;
  inner.radius = std::max(0.0f, d.radius - d.lineWidth);
  return inner.width > 0 && inner.height > 0 ? insideBox(inner) : Box{};
}

// The box a rectangle of whole pixels covers.
inline Box boxOf(const PixelRect& r) {
  return {static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.x + r.w),
          static_cast<float>(r.y + r.h)};
}

// The pixels whose centres lie in `b`, as a box on pixel edges. Pieces cut on pixel edges meet
// with no seam on any rasteriser, whatever rounding it does.
inline Box pixelBox(const Box& b) {
  return {std::ceil(b.left - 0.5f), std::ceil(b.top - 0.5f), std::floor(b.right + 0.5f),
          std::floor(b.bottom + 0.5f)};
}

// Appends to `out` the parts of `whole` that none of `holes` covers, as rectangles that do not
// overlap and share their edges exactly. `scratch` is working space.
inline void subtractBoxes(const Box& whole, const std::vector<Box>& holes, std::vector<Box>& out,
                          std::vector<Box>& scratch) {
  std::size_t first = out.size();
  if (whole.empty()) return;
  out.push_back(whole);
  for (const Box& h : holes) {
    scratch.clear();
    for (std::size_t i = first; i < out.size(); ++i) {
      const Box& p = out[i];
      if (!p.overlaps(h)) {
        scratch.push_back(p);
        continue;
      }
      // Above and below the hole across the piece, then its left and right beside it.
      float top = std::max(p.top, h.top), bottom = std::min(p.bottom, h.bottom);
      if (h.top > p.top) scratch.push_back({p.left, p.top, p.right, h.top});
      if (h.bottom < p.bottom) scratch.push_back({p.left, h.bottom, p.right, p.bottom});
      if (h.left > p.left) scratch.push_back({p.left, top, h.left, bottom});
      if (h.right < p.right) scratch.push_back({h.right, top, p.right, bottom});
    }
    out.resize(first);
    out.insert(out.end(), scratch.begin(), scratch.end());
  }
}

}  // namespace render
