#pragma once
// What only the drawing side knows of an item: how a string lays out in the game's fonts, and
// the shape of an emoji's picture. The builder asks for the width of typed text (the caret goes
// after it), the planner for where texts and sprites land; the SDL painter answers from the
// textures it draws, a test from a table. Also where a measured text's ink and a sprite's
// picture land, which both the planner and the painter need.

#include <algorithm>
#include <string_view>

#include "render/draw_list.h"

namespace render {

// A rectangle in output pixels, not necessarily on whole ones.
struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
};

// A string laid out: the block of `width` x `height` pixels its lines fill, and the part of it
// with ink in it. Nothing shows where `inked` is false (an empty string, only spaces, or a text
// that could not be laid out); the block's size may still be known.
struct TextBlock {
  int width = 0, height = 0;
  PixelRect ink;
  bool inked = false;
};

class Measure {
 public:
  virtual ~Measure() = default;
  // The block of text item `d` of `list`, laid out as the item says.
  virtual TextBlock text(const DrawList& list, const DrawItem& d) = 0;
  // The size of the picture of `emoji` at its source resolution, or false when it cannot be
  // drawn.
  virtual bool sprite(std::string_view emoji, float& width, float& height) = 0;
};

// Where the inked part of text item `d`, laid out as `block`, is drawn (before turning by
// d.angle about its own centre). Lines sit inside the item's rectangle as its alignment says, the
// block centred in height; a text unturned at its own size sits on whole pixels, so each texel
// lands on one pixel, sharp.
Rect inkPlace(const DrawItem& d, const TextBlock& block);

// The size sprite item `d` is drawn at: its picture (`sourceW` x `sourceH`) fitted into the
// item's rectangle, its shape kept.
inline void spriteFit(const DrawItem& d, float sourceW, float sourceH, float& w, float& h) {
  float fit = std::min(d.width / sourceW, d.height / sourceH);
  w = sourceW * fit;
  h = sourceH * fit;
}

}  // namespace render
