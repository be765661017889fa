#include "render/damage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace render {

namespace {

// Past this many damaged items the frame is taken as one rectangle round all of them: merging
// many rectangles well costs more than it saves.
constexpr std::size_t kMaxItems = 64;

PixelRect unionOf(const PixelRect& a, const PixelRect& b) {
  const int l = std::min(a.x, b.x), t = std::min(a.y, b.y);
  const int r = std::max(a.x + a.w, b.x + b.w), bottom = std::max(a.y + a.h, b.y + b.h);
  return {l, t, r - l, bottom - t};
}

bool overlap(const PixelRect& a, const PixelRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::int64_t area(const PixelRect& r) {
  return std::int64_t{r.w} * r.h;
}

bool sameFrame(const DrawList& a, const FramePlan& ap, const DrawList& b, const FramePlan& bp) {
  return a.outputWidth() == b.outputWidth() && a.outputHeight() == b.outputHeight() &&
         a.canvas() == b.canvas() && a.column() == b.column() &&
         a.items().size() - a.clippedCount() == b.items().size() - b.clippedCount() &&
         ap.cleared == bp.cleared && ap.clearColor == bp.clearColor;
}

}  // namespace

bool drawsSame(const DrawList& a, const DrawItem& x, const DrawList& b, const DrawItem& y) {
  DrawItem moved = x;
  moved.textBegin = y.textBegin;
  return moved == y && a.text(x) == b.text(y);
}

const std::vector<PixelRect>& DamageFinder::whole(const DrawList& list) {
  rects_.clear();
  if (list.outputWidth() > 0 && list.outputHeight() > 0)
    rects_.push_back({0, 0, list.outputWidth(), list.outputHeight()});
  return rects_;
}

const std::vector<PixelRect>& DamageFinder::find(const DrawList& before,
                                                 const FramePlan& beforePlan, const DrawList& after,
                                                 const FramePlan& afterPlan) {
  // A list that changes its layout, its overlay's length or what the clear shows changes every
  // pixel the clear reaches.
  if (!sameFrame(before, beforePlan, after, afterPlan)) return whole(after);
  rects_.clear();
  const auto& was = before.items();
  const auto& is = after.items();
  // An item drawn inside the canvas in one frame and over all of the output in the other is
  // drawn differently.
  const std::size_t wasClipped = before.clippedCount(), isClipped = after.clippedCount();
  auto same = [&](std::size_t i, std::size_t j) {
    return (i < wasClipped) == (j < isClipped) && drawsSame(before, was[i], after, is[j]);
  };
  // What stays the same at either end of the lists; in between, items paired by place where as
  // many came as went (an item moved or changed), and every one damaged where they did not.
  std::size_t lead = 0;
  while (lead < was.size() && lead < is.size() && same(lead, lead)) ++lead;
  std::size_t tail = 0;
  while (tail < was.size() - lead && tail < is.size() - lead &&
         same(was.size() - 1 - tail, is.size() - 1 - tail))
    ++tail;
  const std::size_t wasEnd = was.size() - tail, isEnd = is.size() - tail;
  if (wasEnd - lead > kMaxItems || isEnd - lead > kMaxItems) {
    Box all{};
    bool any = false;
    auto take = [&](const Box& b) {
      if (b.empty()) return;
      all = any ? Box{std::min(all.left, b.left), std::min(all.top, b.top),
                      std::max(all.right, b.right), std::max(all.bottom, b.bottom)}
                : b;
      any = true;
    };
    for (std::size_t i = lead; i < wasEnd; ++i) take(beforePlan.planned[i].bounds);
    for (std::size_t i = lead; i < isEnd; ++i) take(afterPlan.planned[i].bounds);
    if (any) add(all);
  } else if (wasEnd - lead == isEnd - lead) {
    for (std::size_t i = lead; i < wasEnd; ++i) {
      if (same(i, i)) continue;
      add(beforePlan.planned[i].bounds);
      add(afterPlan.planned[i].bounds);
    }
  } else {
    for (std::size_t i = lead; i < wasEnd; ++i) add(beforePlan.planned[i].bounds);
    for (std::size_t i = lead; i < isEnd; ++i) add(afterPlan.planned[i].bounds);
  }
  merge(after.outputWidth(), after.outputHeight());
  std::int64_t damaged = 0;
  for (const PixelRect& r : rects_) damaged += area(r);
  if (damaged > kWholeShare * after.outputWidth() * after.outputHeight()) return whole(after);
  return rects_;
}

void DamageFinder::add(const Box& b) {
  if (b.empty() || !std::isfinite(b.left) || !std::isfinite(b.top) || !std::isfinite(b.right) ||
      !std::isfinite(b.bottom))
    return;
  // A pixel of margin: a rasteriser's rounding of an edge, and smoothing of a scaled picture,
  // may touch the pixel next to its bounds.
  // Bounds lie within the output (frame_plan.h); the clamp only keeps the casts defined.
  auto pixel = [](double v) { return static_cast<int>(std::clamp(v, -1.0, 1e7)); };
  const int l = pixel(std::floor(b.left) - 1), t = pixel(std::floor(b.top) - 1);
  const int r = pixel(std::ceil(b.right) + 1), bottom = pixel(std::ceil(b.bottom) + 1);
  rects_.push_back({l, t, r - l, bottom - t});
}

void DamageFinder::merge(int outputWidth, int outputHeight) {
  // Within the output.
  std::size_t kept = 0;
  for (const PixelRect& r : rects_) {
    const int l = std::max(r.x, 0), t = std::max(r.y, 0);
    const int right = std::min(r.x + r.w, outputWidth), bottom = std::min(r.y + r.h, outputHeight);
    if (right > l && bottom > t) rects_[kept++] = {l, t, right - l, bottom - t};
  }
  rects_.resize(kept);
  // Rectangles that overlap become one, till none do; then the pair whose union adds least, till
  // few enough are left.
  while (true) {
    bool merged = false;
    for (std::size_t i = 0; i < rects_.size(); ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j)
        if (overlap(rects_[i], rects_[j])) {
          rects_[i] = unionOf(rects_[i], rects_[j]);
          rects_[j] = rects_.back();
          rects_.pop_back();
          merged = true;
          j = i;  // the grown rectangle may overlap those passed over
        }
    if (merged) continue;
    if (rects_.size() <= static_cast<std::size_t>(kMaxRects)) return;
    std::size_t bi = 0, bj = 1;
    std::int64_t least = -1;
    for (std::size_t i = 0; i < rects_.size(); ++i)
      for (std::size_t j = i + 1; j < rects_.size(); ++j) {
        const std::int64_t grown =
            area(unionOf(rects_[i], rects_[j])) - area(rects_[i]) - area(rects_[j]);
        if (least < 0 || grown < least) {
          least = grown;
          bi = i;
          bj = j;
        }
      }
    rects_[bi] = unionOf(rects_[bi], rects_[bj]);
    rects_[bj] = rects_.back();
    rects_.pop_back();
  }
}

}  // namespace render
