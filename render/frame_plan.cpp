#include "render/frame_plan.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// `c` seen through `top` (whose alpha is its share): the colour to draw `c` in when `top` is
// left out, which gives what drawing both in turn would. Blending is linear, so an item under
// a see-through layer can take the layer's colour into its own.
Rgba seenThrough(Rgba c, Rgba top) {
  float a = top.a / 255.0f;
  auto mix = [a](std::uint8_t t, std::uint8_t u) {
    return static_cast<std::uint8_t>(std::lround(t * a + u * (1 - a)));
  };
  return {mix(top.r, c.r), mix(top.g, c.g), mix(top.b, c.b), c.a};
}

bool sameRegion(const DrawItem& a, const DrawItem& b) {
  return a.shape == b.shape && a.x == b.x && a.y == b.y && a.width == b.width &&
         a.height == b.height && a.radius == b.radius && a.angle == b.angle;
}

}  // namespace

void FramePlanner::plan(const DrawList& list, Measure& measure, FramePlan& out) {
  const auto& items = list.items();
  out.items.assign(items.begin(), items.end());
  out.planned.assign(items.size(), PlannedItem{});
  out.pieces.clear();
  out.clipped = list.clippedCount();
  const int cover = list.lastCover();
  out.first = std::max(cover, 0);
  for (int i = 0; i < out.first; ++i) out.planned[i].hidden = true;

  const Box canvas = boxOf(list.canvas());
  // What comes after the clipped items is drawn over the whole output.
  const Box output{0, 0, static_cast<float>(list.outputWidth()),
                   static_cast<float>(list.outputHeight())};
  for (int i = out.first; i < static_cast<int>(out.items.size()); ++i) {
    const DrawItem& d = out.items[i];
    out.planned[i].bounds = itemBounds(list, d, out.planned[i], measure,
                                       i < out.clipped ? boxOf(list.clipOf(d)) : output);
  }
  foldLayers(out);
  hideAndCut(out, list);

  // The output is cleared to the colour that covers the canvas, where nothing drawn after it can
  // show through: a plain opaque rectangle over all of it, or the canvas fill. A clear costs a
  // GPU, and a software rasteriser that clears whole tiles, next to nothing, where the same
  // pixels drawn as triangles are shaded one by one.
  out.clearedItem = -1;
  out.clearColor = kCanvasColor;
  if (cover >= 0) {
    const DrawItem& c = out.items[cover];
    if (!out.planned[cover].hidden && !(c.line.a > 0 && c.lineWidth > 0)) {
      out.clearedItem = cover;
      out.clearColor = {c.color.r, c.color.g, c.color.b, 255};
    }
  }
  out.cleared = cover < 0 || out.clearedItem >= 0;
  out.clearShown = 0;
  if (out.cleared) {
    // The clear counts where its colour is what shows: under the opaque parts drawn later it
    // costs next to nothing (it fills whole tiles rather than shading pixels).
    // The cover given by the clear hides none of it; a first item drawn over the clear does.
    const std::size_t over = out.clearedItem == out.first ? holesOverFirst_ : holeCells_.size();
    overlapping_.assign(holeCells_.begin(), holeCells_.begin() + over);
    shown_.clear();
    subtractBoxes(canvas, overlapping_, shown_, scratch_);
    for (const Box& b : shown_) out.clearShown += b.area();
  }
}

Box FramePlanner::itemBounds(const DrawList& list, const DrawItem& d, PlannedItem& how,
                             Measure& measure, const Box& canvas) {
  Box b;
  switch (d.kind) {
    case DrawItem::Kind::Shape: {
      float reach = shapeReach(d);
      b = render::boundsOf(d.x, d.y, d.width + 2 * reach, d.height + 2 * reach, d.angle);
      break;
    }
    case DrawItem::Kind::Sprite: {
      float sw = 0, sh = 0;
      if (measure.sprite(list.text(d), sw, sh)) {
        float w = 0, h = 0;
        spriteFit(d, sw, sh, w, h);
        how.place = {d.x - w / 2, d.y - h / 2, w, h};
        b = render::boundsOf(d.x, d.y, w, h, d.angle);
      }
      break;
    }
    case DrawItem::Kind::Text: {
      if (d.textSize == 0) break;
      how.block = measure.text(list, d);
      if (!how.block.inked) break;
      const Rect at = inkPlace(d, how.block);
      how.place = at;
      b = render::boundsOf(at.x + at.w / 2, at.y + at.h / 2, at.w, at.h, d.angle);
      break;
    }
    case DrawItem::Kind::Quad:
      b = render::boundsOf(d.x, d.y, d.width, d.height, d.angle);
      break;
  }
  return b.intersected(canvas);
}

void FramePlanner::foldLayers(FramePlan& out) {
  // A see-through shape laid exactly over an opaque one (a lock over a button) is taken into
  // the colours of that shape and of what lies on it between the two, and left out. Only where
  // the layer's colour is even over all of what it takes in (not its feathered edge) and only
  // what a colour can tint (shapes, texts, not emoji).
  for (int i = out.first; i < out.clipped; ++i) {
    const DrawItem& top = out.items[i];
    if (top.kind != DrawItem::Kind::Shape || top.angle != 0 || top.color.a == 0 ||
        top.color.a == 255 || (top.line.a > 0 && top.lineWidth > 0))
      continue;
    const Box even = insideBox(top);
    const Box& reach = out.planned[i].bounds;
    taken_.clear();
    int base = -1;
    for (int j = i - 1; j >= out.first; --j) {
      const DrawItem& d = out.items[j];
      if (out.planned[j].hidden || !out.planned[j].bounds.overlaps(reach)) continue;
      if (d.kind == DrawItem::Kind::Shape && d.color.a == 255 && sameRegion(d, top)) {
        base = j;
        break;
      }
      if (d.kind == DrawItem::Kind::Sprite || !even.contains(out.planned[j].bounds)) break;
      taken_.push_back(j);
    }
    if (base < 0) continue;
    taken_.push_back(base);
    for (int j : taken_) {
      out.items[j].color = seenThrough(out.items[j].color, top.color);
      if (out.items[j].kind == DrawItem::Kind::Shape)
        out.items[j].line = seenThrough(out.items[j].line, top.color);
    }
    out.planned[i].hidden = true;
  }
}

void FramePlanner::hideAndCut(FramePlan& out, const DrawList& list) {
  // Top down: an item wholly under an opaque part of a later one is not drawn, and an opaque
  // rectangle is drawn only in the strips that later opaque parts leave uncovered.
  holes_.clear();
  holeCells_.clear();
  holesOverFirst_ = 0;
  for (int i = out.clipped - 1; i >= out.first; --i) {
    if (i == out.first) holesOverFirst_ = holeCells_.size();
    PlannedItem& how = out.planned[i];
    if (how.hidden) continue;
    const Box b = how.bounds;
    if (b.empty() ||
        std::any_of(holes_.begin(), holes_.end(), [&b](const Box& h) { return h.contains(b); })) {
      how.hidden = true;
      continue;
    }
    const DrawItem& d = out.items[i];
    const Box clip = boxOf(list.clipOf(d));
    if (d.kind == DrawItem::Kind::Shape && d.shape == engine::ShapeKind::Rect && d.angle == 0 &&
        d.color.a == 255 && !(d.radius > 0) && !(d.line.a > 0 && d.lineWidth > 0)) {
      // The pixels its fill covers whole, inside the feathered edge (which is opaque at its
      // inner side, so a pixel centred on that line is the fill's colour either way).
      const float hw = d.width / 2, hh = d.height / 2;
      const Box inner =
          pixelBox(Box{d.x - hw + 0.5f, d.y - hh + 0.5f, d.x + hw - 0.5f, d.y + hh - 0.5f})
              .intersected(clip);
      overlapping_.clear();
      for (const Box& h : holeCells_)
        if (h.overlaps(inner)) overlapping_.push_back(h);
      if (!overlapping_.empty() && !inner.empty()) {
        how.piecesBegin = static_cast<int>(out.pieces.size());
        subtractBoxes(inner, overlapping_, out.pieces, scratch_);
        how.piecesEnd = static_cast<int>(out.pieces.size());
        how.split = true;
      }
    }
    Box o = opaqueBox(d).intersected(clip);
    if (!o.empty()) {
      holes_.push_back(o);
      holeCells_.push_back(pixelBox(o));
    }
  }
}

}  // namespace render
