#include "render/measure.h"

#include <cmath>
#include <numbers>

namespace render {

Rect inkPlace(const DrawItem& d, const TextBlock& t) {
  float w = t.width * d.scaleX, h = t.height * d.scaleY;
  float dx = 0;
  if (d.align == engine::Align::Left)
    dx = (w - d.width) / 2;
  else if (d.align == engine::Align::Right)
    dx = (d.width - w) / 2;
  if (d.width <= 0) dx = 0;
  // Only the inked part of the block is drawn: its centre lies off the block's as it does in
  // the texture, mirrored with it, then turned with it.
  float inkX = d.flipX ? t.width - t.ink.x - t.ink.w : t.ink.x;
  float inkY = d.flipY ? t.height - t.ink.y - t.ink.h : t.ink.y;
  float ox = dx + (inkX + t.ink.w / 2.0f) * d.scaleX - w / 2;
  float oy = (inkY + t.ink.h / 2.0f) * d.scaleY - h / 2;
  if (d.angle != 0) {
    float a = d.angle * std::numbers::pi_v<float> / 180;
    float c = std::cos(a), s = std::sin(a);
    float x = ox, y = oy;
    ox = x * c - y * s;
    oy = x * s + y * c;
  }
  float iw = t.ink.w * d.scaleX, ih = t.ink.h * d.scaleY;
  Rect at{d.x + ox - iw / 2, d.y + oy - ih / 2, iw, ih};
  if (d.angle == 0 && d.scaleX == 1 && d.scaleY == 1) {
    at.x = std::round(at.x);
    at.y = std::round(at.y);
  }
  return at;
}

}  // namespace render
