#pragma once
// Draw items made by hand for the render tests, on a 720 x 1280 output.

#include "render/draw_list.h"

namespace render::testing {

constexpr int kW = 720, kH = 1280;
constexpr Rgba kWhite{255, 255, 255, 255}, kBlue{40, 80, 200, 255}, kInk{20, 20, 60, 255};

inline DrawItem shape(engine::ShapeKind s, float x, float y, float w, float h, Rgba c,
                      float radius = 0) {
  DrawItem d;
  d.kind = DrawItem::Kind::Shape;
  d.shape = s;
  d.x = x;
  d.y = y;
  d.width = w;
  d.height = h;
  d.color = c;
  d.radius = radius;
  return d;
}
inline DrawItem rect(float x, float y, float w, float h, Rgba c, float radius = 0) {
  return shape(engine::ShapeKind::Rect, x, y, w, h, c, radius);
}
inline DrawItem quad(float x, float y, float w, float h, Rgba c) {
  DrawItem d = rect(x, y, w, h, c);
  d.kind = DrawItem::Kind::Quad;
  d.shape = engine::ShapeKind::None;
  return d;
}
// A text's item, 400 x 40 at 20 pixels; its string is set on the list.
inline DrawItem textItem(float x, float y, Rgba c = kInk) {
  DrawItem d;
  d.kind = DrawItem::Kind::Text;
  d.x = x;
  d.y = y;
  d.width = 400;
  d.height = 40;
  d.color = c;
  d.pixelSize = 20;
  return d;
}

}  // namespace render::testing
