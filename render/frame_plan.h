#pragma once
// What of a frame's draw list must be drawn, and how, decided before anything is drawn:
// - nothing under the topmost opaque rectangle that covers the whole canvas (the output is
//   cleared to its colour instead of drawing it, or to the canvas fill when nothing covers it);
// - nothing wholly off the canvas (an item that keeps to the play column: off the column), nor
//   wholly under an opaque part of a later item;
// - an opaque rectangle (a background, a bar) only in the strips that later opaque parts leave
//   uncovered;
// - a see-through shape laid exactly over an opaque one (a lock over a button) taken into the
//   colours of what it covers, and left out, so the pixels under it are filled once, not twice.
// Blending is linear and every rule above keeps what drawing every item in turn would show, so
// drawing the plan gives the same pixels for less work. Pure: on engine types, with the sizes
// only the drawing side knows asked of a Measure (measure.h); see draw_list_builder.h for where
// a new kind of drawable goes.

#include <vector>

#include "render/draw_list.h"
#include "render/measure.h"
#include "render/occlusion.h"

namespace render {

// How one item of the list is drawn.
struct PlannedItem {
  // Every pixel it may touch on the canvas (on the output, for items drawn over all of it);
  // empty when wholly off it or when it shows nothing.
  Box bounds;
  bool hidden = false;  // not drawn: under the cover, under a later opaque part, or taken in
  bool split = false;   // an opaque rectangle drawn only in the plan's pieces [begin, end)
  int piecesBegin = 0, piecesEnd = 0;
  // A text: where its inked part goes (unturned; the text turns about its centre). A sprite:
  // its picture fitted into the item, centred on it. Unset for the rest.
  Rect place;
  TextBlock block;  // a text's, as measured
};

struct FramePlan {
  // The list's items, some in the colours of a see-through layer taken into them; the
  // painter draws these, not the list's.
  std::vector<DrawItem> items;
  std::vector<PlannedItem> planned;  // one for each item
  std::vector<Box> pieces;           // of split rectangles, on pixel edges
  int first = 0;                     // nothing before it can show: it is the cover or 0
  int clipped = 0;                   // the items before it are drawn inside the canvas
  // The output is cleared to `clearColor` before anything is drawn when `cleared`; the cover,
  // when that is what gives the colour, is `clearedItem` and is drawn by the clear.
  bool cleared = false;
  Rgba clearColor = kCanvasColor;
  int clearedItem = -1;
  // The pixels of the canvas where the clear's colour shows (under no opaque part drawn later).
  double clearShown = 0;

  int hiddenCount() const {
    int n = 0;
    for (const PlannedItem& p : planned) n += p.hidden;
    return n;
  }
};

class FramePlanner {
 public:
  // Plans `list` into `out`, which keeps its memory from frame to frame so a steady frame
  // allocates nothing. `list` must outlive the use of `out`.
  void plan(const DrawList& list, Measure& measure, FramePlan& out);

 private:
  Box itemBounds(const DrawList& list, const DrawItem& d, PlannedItem& how, Measure& measure,
                 const Box& canvas);
  void foldLayers(FramePlan& out);
  void hideAndCut(FramePlan& out, const DrawList& list);

  // Working space, kept.
  std::vector<Box> holes_;      // the opaque parts of the items planned so far (top down)
  std::vector<Box> holeCells_;  // the same, on pixel edges
  std::vector<Box> scratch_, overlapping_, shown_;
  std::vector<int> taken_;
  std::size_t holesOverFirst_ = 0;  // holeCells_ of the items above the first one drawn
};

}  // namespace render
