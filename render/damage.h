#pragma once
// What of the output may differ between the frame last drawn and the next, as a few rectangles
// of whole pixels: where a target keeps its pixels from one frame to the next (a window's own
// surface drawn in software), redrawing and showing only these gives the pixels a whole redraw
// would, for the cost of the pixels that changed. A player dragging one object changes a small
// part of the screen; a software rasteriser pays for every pixel it shades.
//
// An item that moved, changed, came or went damages where it was and where it is; everything
// else drawn there is drawn again with it, so what lies under or over it needs no tracking. A
// change of the output's size or layout, or of the colour behind the scene, damages the whole
// output, as does a change over most of it (one rectangle then costs less than many). Pure: on
// the draw lists and their plans (frame_plan.h), whose bounds say what each item may touch.

#include <vector>

#include "render/draw_list.h"
#include "render/frame_plan.h"
#include "render/occlusion.h"

namespace render {

class DamageFinder {
 public:
  // At most this many rectangles (neighbours merge past it).
  static constexpr int kMaxRects = 8;
  // A damaged area over this share of the output is the whole output.
  static constexpr double kWholeShare = 0.6;

  // The rectangles of the output that differ between `before` (planned as `beforePlan`) and
  // `after` (as `afterPlan`), none overlapping another, within the output; empty when the two
  // frames show the same. Kept memory: a steady frame allocates nothing.
  const std::vector<PixelRect>& find(const DrawList& before, const FramePlan& beforePlan,
                                     const DrawList& after, const FramePlan& afterPlan);
  // One rectangle of all of `list`'s output.
  const std::vector<PixelRect>& whole(const DrawList& list);

 private:
  void add(const Box& b);
  void merge(int outputWidth, int outputHeight);

  std::vector<PixelRect> rects_;
};

// Whether two items draw the same, their texts compared by content (each list keeps its own
// buffer of them).
bool drawsSame(const DrawList& a, const DrawItem& x, const DrawList& b, const DrawItem& y);

}  // namespace render
