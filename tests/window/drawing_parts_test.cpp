// The SDL backend's pure parts: the frame cache behind its text and sprite textures, the
// outline of drawn shapes, and the order a frame's draw calls are sent in.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#ifdef QM_HAS_SDL
#include "backends/sdl/draw_batch.h"
#endif
#include "backends/sdl/frame_cache.h"
#include "backends/sdl/shape_outline.h"

namespace {

using platform::sdl::FrameCache;
using platform::sdl::shapeOutline;
using Cache = FrameCache<std::string, std::unique_ptr<int>>;

// Asks for `keys` as one frame would; returns how many values it made.
int frame(Cache& cache, std::initializer_list<const char*> keys) {
  for (const char* k : keys) cache.get(k, [] { return std::make_unique<int>(1); });
  cache.endFrame();
  return cache.madeLastFrame();
}

TEST(FrameCacheTest, ASteadyFrameMakesNothingAndAChangedOneOnlyWhatChanged) {
  Cache cache;
  EXPECT_EQ(frame(cache, {"Level 1", "No.1", "Next"}), 3);
  EXPECT_EQ(frame(cache, {"Level 1", "No.1", "Next"}), 0);
  EXPECT_EQ(frame(cache, {"Level 1", "No.2", "Next", "Next"}), 1);
}

TEST(FrameCacheTest, KeepsWhatItMadeAtOneAddressUntilTheFrameEnds) {
  Cache cache;
  auto& a = cache.get("a", [] { return std::make_unique<int>(7); });
  for (int i = 0; i < 100; ++i)
    cache.get("k" + std::to_string(i), [] { return std::make_unique<int>(0); });
  EXPECT_EQ(*a, 7);
  EXPECT_EQ(&cache.get("a", [] { return std::make_unique<int>(8); }), &a);
}

TEST(FrameCacheTest, DropsIdleEntriesAndTheLeastRecentlyUsedAboveCapacity) {
  Cache idle(/*idleFrames=*/3, /*capacity=*/100);
  frame(idle, {"panel"});
  for (int i = 0; i < 2; ++i) frame(idle, {"other"});
  EXPECT_EQ(idle.size(), 2u);  // unused for two frames: kept
  frame(idle, {"other"});
  EXPECT_EQ(idle.size(), 1u);  // for three: dropped
  EXPECT_EQ(frame(idle, {"panel"}), 1);

  Cache small(/*idleFrames=*/1000, /*capacity=*/2);
  frame(small, {"old"});
  frame(small, {"mid"});
  frame(small, {"new", "mid"});
  EXPECT_EQ(small.size(), 2u);
  EXPECT_EQ(frame(small, {"mid", "new"}), 0);
  EXPECT_EQ(frame(small, {"old"}), 1);
}

TEST(ShapeOutlineTest, StaysInsideItsRectangleForAnyRadius) {
  struct Case {
    engine::ShapeKind kind;
    float w, h, radius;
  };
  const Case cases[] = {
      {engine::ShapeKind::Rect, 200, 80, 0},      {engine::ShapeKind::Rect, 200, 80, 20},
      {engine::ShapeKind::Rect, 200, 80, 500},    {engine::ShapeKind::Rect, 200, 80, -5},
      {engine::ShapeKind::Rect, 3, 300, 1},       {engine::ShapeKind::Rect, 50, 50, NAN},
      {engine::ShapeKind::Ellipse, 300, 40, 0},   {engine::ShapeKind::Ellipse, 1, 1, 0},
      {engine::ShapeKind::Trapezoid, 200, 80, 0}, {engine::ShapeKind::Trapezoid, 1, 300, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " r" + std::to_string(c.radius));
    auto border = shapeOutline(c.kind, c.w, c.h, c.radius);
    ASSERT_GE(border.size(), 4u);
    float top = 0, right = 0;
    for (const auto& p : border) {
      ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.nx) &&
                  std::isfinite(p.ny));
      EXPECT_LE(std::abs(p.x), c.w / 2 + 1e-3f);
      EXPECT_LE(std::abs(p.y), c.h / 2 + 1e-3f);
      // Outward: the offset direction points away from the centre.
      EXPECT_GE(p.x * p.nx + p.y * p.ny, -1e-3f);
      top = std::max(top, std::abs(p.y));
      right = std::max(right, std::abs(p.x));
    }
    // It reaches the edges of its rectangle, so the shape is drawn at its full size.
    EXPECT_NEAR(top, c.h / 2, 0.05f * c.h);
    EXPECT_NEAR(right, c.w / 2, 0.05f * c.w);
  }
}

TEST(ShapeOutlineTest, NothingToDrawHasNoOutline) {
  EXPECT_TRUE(shapeOutline(engine::ShapeKind::Rect, 0, 10, 0).empty());
  EXPECT_TRUE(shapeOutline(engine::ShapeKind::Ellipse, 10, -1, 0).empty());
  EXPECT_TRUE(shapeOutline(engine::ShapeKind::Rect, NAN, 10, 0).empty());
  EXPECT_TRUE(shapeOutline(engine::ShapeKind::None, 10, 10, 0).empty());
}

TEST(ShapeOutlineTest, ASharpCornerMovesItsEdgesByTheWholeOffset) {
  auto inner = platform::sdl::offsetOutline(shapeOutline(engine::ShapeKind::Rect, 100, 60, 0), -5);
  ASSERT_EQ(inner.size(), 4u);
  for (const auto& p : inner) {
    EXPECT_FLOAT_EQ(std::abs(p.x), 45);
    EXPECT_FLOAT_EQ(std::abs(p.y), 25);
  }
}

TEST(ShapeOutlineTest, ATrapezoidHasAHalfTopAndItsSlantedEdgesMoveByTheWholeOffset) {
  auto border = shapeOutline(engine::ShapeKind::Trapezoid, 200, 100, 0);
  ASSERT_EQ(border.size(), 4u);
  // Clockwise from the bottom right, y down: the bottom is the full width, the top half of it.
  EXPECT_FLOAT_EQ(border[0].x - border[1].x, 200);
  EXPECT_FLOAT_EQ(border[3].x - border[2].x, 100);
  auto inner = platform::sdl::offsetOutline(border, -5);
  // Distance from each inner corner to the lines of the two original edges that meet there.
  auto distance = [&](const platform::sdl::OutlinePoint& q, int a, int b) {
    float ex = border[b].x - border[a].x, ey = border[b].y - border[a].y;
    return std::abs(ex * (q.y - border[a].y) - ey * (q.x - border[a].x)) / std::hypot(ex, ey);
  };
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(distance(inner[i], (i + 3) % 4, i), 5, 1e-3);
    EXPECT_NEAR(distance(inner[i], i, (i + 1) % 4), 5, 1e-3);
  }
}

#ifdef QM_HAS_SDL
// Calls in a state (a texture, or none; a blending) over a box, in the order given.
std::vector<int> orderOf(std::initializer_list<std::pair<int, render::Box>> calls) {
  platform::sdl::DrawBatch batch;
  for (const auto& [state, box] : calls) {
    platform::sdl::DrawCall c;
    // Stand-ins for textures: the batch compares them and never follows them.
    c.texture = reinterpret_cast<SDL_Texture*>(static_cast<std::uintptr_t>(state));
    c.bounds = box;
    batch.add(c);
  }
  return batch.order();
}

TEST(DrawBatchTest, LikeCallsJoinOverWhatTheyDoNotTouchAndOverlappingOnesKeepTheirOrder) {
  using render::Box;
  const Box a{0, 0, 100, 100}, b{200, 0, 300, 100}, inA{20, 20, 80, 80}, inB{220, 20, 280, 80};
  // Two buttons apart, each a body (1), a frame (2) and its own label (3, 4): the second's body
  // and frame join the first's, its label comes last.
  EXPECT_EQ(orderOf({{1, a}, {2, a}, {3, inA}, {1, b}, {2, b}, {4, inB}}),
            (std::vector<int>{0, 3, 1, 4, 2, 5}));
  // A body over the first button's label may not pass it, even to join its like.
  EXPECT_EQ(orderOf({{1, a}, {3, inA}, {1, {50, 50, 150, 150}}}), (std::vector<int>{0, 1, 2}));
  // Calls a pixel apart still count as touching: smoothing reaches that far.
  EXPECT_EQ(orderOf({{1, a}, {3, {100.5f, 0, 150, 50}}, {1, {151, 0, 200, 50}}}),
            (std::vector<int>{0, 1, 2}));
  // A run's calls are checked one by one, not by the box round them all: the second body passes
  // the labels' run, whose box covers it but none of whose labels does.
  EXPECT_EQ(orderOf({{1, a}, {3, inA}, {3, inB}, {1, {120, 0, 180, 100}}}),
            (std::vector<int>{0, 3, 1, 2}));
}
#endif

}  // namespace
