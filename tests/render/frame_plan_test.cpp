// The frame planner on lists made by hand: what it hides is truly covered by a later opaque part
// and what shows is never dropped; an opaque rectangle is cut into strips that cover exactly
// what nothing opaque comes over; a see-through layer is taken into the colours drawing both
// would give, and only where it can be; the output is cleared to what covers the canvas.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "items.h"
#include "measure_table.h"
#include "render/frame_plan.h"

namespace {

using render::Box;
using render::DrawItem;
using render::DrawList;
using render::FramePlan;
using render::Rgba;
using Kind = DrawItem::Kind;
using Shape = engine::ShapeKind;
using namespace render::testing;

class FramePlanTest : public ::testing::Test {
 protected:
  FramePlanTest() { list_.setFrame(kW, kH, {0, 0, kW, kH}); }
  int add(const DrawItem& d) {
    list_.add(d);
    return static_cast<int>(list_.items().size()) - 1;
  }
  int addText(float x, float y, const std::string& s, Rgba c = kInk) {
    int i = add(textItem(x, y, c));
    list_.setText(list_.lastItem(), s);
    return i;
  }
  int addSprite(float x, float y, float size, const std::string& emoji) {
    DrawItem d;
    d.kind = Kind::Sprite;
    d.x = x;
    d.y = y;
    d.width = d.height = size;
    d.color = kWhite;
    int i = add(d);
    list_.setText(list_.lastItem(), emoji);
    return i;
  }
  const FramePlan& plan() {
    planner_.plan(list_, measure_, plan_);
    return plan_;
  }
  bool hidden(int i) { return plan_.planned[i].hidden; }

  DrawList list_;
  render::FramePlanner planner_;
  render::testing::MeasureTable measure_;
  FramePlan plan_;
};

TEST_F(FramePlanTest, AnItemIsHiddenOnlyWhenALaterOpaquePartCoversAllOfIt) {
  // A 120 x 120 card at (360, 840) with a text on it, under one layer; the backdrop below
  // stays in the list but, being the cover, is the clear.
  struct Case {
    const char* what;
    DrawItem layer;
    bool cardHidden, textHidden;
  };
  const Case cases[] = {
      {"opaque over all of it", rect(360, 840, 200, 200, kBlue), true, true},
      {"opaque rounded over all of it", rect(360, 840, 170, 170, kBlue, 16), true, true},
      {"opaque ellipse round it", shape(Shape::Ellipse, 360, 840, 300, 300, kBlue), true, true},
      {"opaque over its text only", rect(360, 840, 100, 40, kBlue), false, true},
      {"opaque over part of it", rect(360, 840, 100, 100, kBlue), false, true},
      {"opaque beside it", rect(480, 840, 200, 200, kBlue), false, false},
      {"its rounded corners over its corners", rect(360, 840, 124, 124, kBlue, 40), false, true},
      {"see-through over all of it", rect(360, 840, 200, 200, {40, 80, 200, 128}), false, false},
      {"a see-through quad over all of it", quad(360, 840, 200, 200, {0, 0, 0, 100}), false, false},
      {"turned over all of it",
       [] {
         DrawItem d = rect(360, 840, 200, 200, kBlue);
         d.angle = 10;
         return d;
       }(),
       false, false},
  };
  for (const Case& c : cases) {
    list_.clear();
    const int back = add(rect(360, 640, kW, kH, kWhite));
    const int card = add(rect(360, 840, 120, 120, {250, 200, 100, 255}, 8));
    const int text = addText(360, 840, "Tap");
    const int layer = add(c.layer);
    plan();
    EXPECT_FALSE(hidden(back)) << c.what;
    EXPECT_EQ(hidden(card), c.cardHidden) << c.what;
    EXPECT_EQ(hidden(text), c.textHidden) << c.what;
    EXPECT_FALSE(hidden(layer)) << c.what;
  }
}

TEST_F(FramePlanTest, NothingUnderTheCoverIsDrawnAndTheOutputIsClearedToIt) {
  const int duck = addSprite(100, 100, 80, "🦆");
  const int back = add(rect(360, 640, kW, kH, kWhite));
  const int dialog = add(rect(360, 640, kW + 20, kH + 20, kBlue));
  const int words = addText(360, 640, "Ready?");
  plan();
  EXPECT_EQ(plan_.first, dialog);
  EXPECT_TRUE(hidden(duck));
  EXPECT_TRUE(hidden(back));
  EXPECT_FALSE(hidden(words));
  EXPECT_TRUE(plan_.cleared);
  EXPECT_EQ(plan_.clearedItem, dialog);
  EXPECT_EQ(plan_.clearColor, kBlue);

  // Outlined, the dialog is drawn over the clear it no longer gives; the backdrop still hidden.
  list_.clear();
  add(rect(360, 640, kW, kH, kWhite));
  DrawItem outlined = rect(360, 640, kW, kH, kBlue);
  outlined.line = {0, 0, 0, 255};
  outlined.lineWidth = 2;
  const int o = add(outlined);
  plan();
  EXPECT_EQ(plan_.first, o);
  EXPECT_FALSE(plan_.cleared);
  EXPECT_FALSE(hidden(o));

  // Nothing covers the canvas (the backdrop is a pixel short): cleared to the canvas fill, and
  // the clear counts only where no opaque part drawn later hides it.
  list_.clear();
  add(rect(360, 640, kW - 1, kH, kWhite));
  plan();
  EXPECT_TRUE(plan_.cleared);
  EXPECT_EQ(plan_.clearedItem, -1);
  EXPECT_EQ(plan_.clearColor, render::kCanvasColor);
  EXPECT_LT(plan_.clearShown, 0.01 * kW * kH);
  EXPECT_GT(plan_.clearShown, 0);
}

TEST_F(FramePlanTest, WhatIsOffTheCanvasOrShowsNothingIsHiddenAndTheOverlayIsNeverCut) {
  const int off = add(rect(-200, 640, 100, 100, kBlue));
  const int blank = addText(360, 300, "   ");
  const int noPicture = addSprite(360, 400, 80, "?");
  const int partly = add(rect(-40, 640, 100, 100, kBlue));
  list_.endClipped();
  // Drawn over the whole output, after the clipped items: nothing of the canvas hides it.
  const int finger = add(quad(-40, 640, 20, 20, {0, 0, 0, 200}));
  plan();
  EXPECT_TRUE(hidden(off));
  EXPECT_TRUE(hidden(blank));
  EXPECT_TRUE(hidden(noPicture));
  EXPECT_FALSE(hidden(partly));
  EXPECT_EQ(plan_.planned[partly].bounds.left, 0) << "its bounds cut at the canvas";
  EXPECT_FALSE(hidden(finger));
  EXPECT_EQ(plan_.clipped, finger);
}

TEST_F(FramePlanTest, OnAWideWindowWhatKeepsToTheColumnIsCutToItAndHidesNothingBesideIt) {
  // 1280 x 800 with the play column 450 pixels wide in the middle.
  list_.setFrame(1280, 800, {0, 0, 1280, 800}, {415, 0, 450, 800});
  auto inColumn = [](DrawItem d) {
    d.inColumn = true;
    return d;
  };
  const int back = add(rect(640, 400, 1280, 800, kWhite));
  const int bar = add(rect(1000, 50, 200, 100, kBlue));                // beside the column
  const int parked = add(inColumn(rect(1100, 400, 100, 100, kBlue)));  // wholly beside it
  const int floor = add(inColumn(rect(640, 600, 1280, 20, kBlue)));
  // A level's opaque sheet over the whole window: over the column only.
  const int sheet = add(inColumn(rect(640, 400, 1400, 900, kInk)));
  plan();
  EXPECT_EQ(plan_.first, 0) << "the sheet is no cover: the window's sides show past it";
  EXPECT_FALSE(hidden(back));
  EXPECT_FALSE(hidden(bar)) << "beside the column, the sheet does not hide it";
  EXPECT_TRUE(hidden(parked)) << "nothing of it is in its column";
  EXPECT_TRUE(hidden(floor)) << "under the sheet, within the column";
  EXPECT_FALSE(hidden(sheet));
  EXPECT_EQ(plan_.planned[sheet].bounds.left, 415);
  EXPECT_EQ(plan_.planned[sheet].bounds.right, 865);
  // The backdrop is the clear, which shows at the window's sides but under the bar (give or
  // take the bar's feathered edge, a pixel round it).
  EXPECT_EQ(plan_.clearedItem, back);
  EXPECT_NEAR(plan_.clearShown, 1280 * 800 - 450 * 800 - 200 * 100, 2 * (200 + 100) * 2);
}

TEST_F(FramePlanTest, TextsAndSpritesAreBoundedByWhereTheirInkAndPictureLand) {
  const int text = addText(360.4f, 200, "Ducks");
  const int duck = addSprite(200, 600, 64, "🦆");
  plan();
  // 40 x 20 block centred on the item, inked from (1, 2) for 38 x 16; on whole pixels.
  const render::Rect at = plan_.planned[text].place;
  EXPECT_FLOAT_EQ(at.x, std::round(360.4f - 20 + 1));
  EXPECT_FLOAT_EQ(at.y, 200 - 10 + 2);
  EXPECT_FLOAT_EQ(at.w, 38);
  EXPECT_FLOAT_EQ(at.h, 16);
  // The 136 x 128 picture fitted into 64 x 64, its shape kept.
  EXPECT_FLOAT_EQ(plan_.planned[duck].place.w, 64);
  EXPECT_FLOAT_EQ(plan_.planned[duck].place.h, 64 * 128 / 136.0f);
  const Box b = plan_.planned[duck].bounds;
  EXPECT_FLOAT_EQ(b.top, 600 - 32 * 128 / 136.0f);

  // A left-aligned text sits at the left of its rectangle.
  list_.clear();
  const int left = addText(360, 200, "Ducks");
  list_.lastItem().align = engine::Align::Left;
  plan();
  EXPECT_FLOAT_EQ(plan_.planned[left].place.x, 360 - 200 + 1);
}

TEST_F(FramePlanTest, ASeeThroughLayerOverAnEqualShapeIsTakenIntoItsColours) {
  const Rgba grey{0xce, 0xd4, 0xda, 0xc0};
  const float a = grey.a / 255.0f;
  auto through = [a](int top, int under) {
    return static_cast<std::uint8_t>(std::lround(top * a + under * (1 - a)));
  };
  struct Case {
    const char* what;
    bool sprite;     // an emoji between the button and the lock
    float lockX;     // the lock's centre; the button's is 360
    float textWide;  // the text's rectangle
    bool outlined;   // the lock has an outline
    bool taken;
  };
  const Case cases[] = {
      {"a lock over a button", false, 360, 400, false, true},
      {"an emoji between them", true, 360, 400, false, false},
      {"the lock a pixel off", false, 361, 400, false, false},
      {"the lock outlined", false, 360, 400, true, false},
  };
  for (const Case& c : cases) {
    list_.clear();
    add(rect(360, 640, kW, kH, kWhite));
    const int button = add(rect(360, 400, 300, 200, kWhite, 24));
    const int text = addText(360, 400, "Level 7");
    if (c.sprite) addSprite(360, 420, 40, "🔒");
    DrawItem lock = rect(c.lockX, 400, 300, 200, grey, 24);
    if (c.outlined) {
      lock.line = {0, 0, 0, 255};
      lock.lineWidth = 2;
    }
    const int top = add(lock);
    plan();
    EXPECT_EQ(hidden(top), c.taken) << c.what;
    if (!c.taken) {
      EXPECT_EQ(plan_.items[button].color, kWhite) << c.what;
      EXPECT_EQ(plan_.items[text].color, kInk) << c.what;
      continue;
    }
    EXPECT_EQ(plan_.items[button].color,
              (Rgba{through(grey.r, 255), through(grey.g, 255), through(grey.b, 255), 255}));
    EXPECT_EQ(plan_.items[text].color, (Rgba{through(grey.r, kInk.r), through(grey.g, kInk.g),
                                             through(grey.b, kInk.b), 255}));
    EXPECT_EQ(list_.items()[button].color, kWhite) << "the list itself is left as it was";
  }
}

// Whether a pixel centre is truly opaque once `d` is drawn: inside its fill by more than the
// half pixel of feathered edge (and a little for the polygon's chords). Independent of the
// planner's own boxes, which are far more careful than this.
bool opaqueAt(const DrawItem& d, float px, float py) {
  if (d.color.a != 255 || d.angle != 0) return false;
  const float m = 0.6f;
  const float hw = d.width / 2 - m, hh = d.height / 2 - m;
  const float dx = std::abs(px - d.x), dy = std::abs(py - d.y);
  if (hw <= 0 || hh <= 0 || dx > hw || dy > hh) return false;
  if (d.kind == Kind::Quad) return true;
  if (d.shape == Shape::Ellipse) return (dx * dx) / (hw * hw) + (dy * dy) / (hh * hh) <= 1;
  const float r = std::clamp(d.radius - m, 0.0f, std::min(hw, hh));
  const float qx = dx - (hw - r), qy = dy - (hh - r);
  return qx <= 0 || qy <= 0 || qx * qx + qy * qy <= r * r;
}

TEST_F(FramePlanTest, OnRandomScenesWhatIsHiddenIsCoveredAndTheStripsFillWhatShows) {
  std::mt19937 random(20270102);
  std::uniform_real_distribution<float> x(-40, kW + 40), y(-40, kH + 40), small(8, 80),
      large(100, 500), r(0, 40), coin(0, 1);
  auto side = [&](std::mt19937& g) { return coin(g) < 0.5f ? small(g) : large(g); };
  int hiddenSeen = 0, splitSeen = 0;
  std::vector<int> strips(kW * kH);  // how many strips cover each pixel
  for (int scene = 0; scene < 30; ++scene) {
    list_.clear();
    // A backdrop a little short of the canvas, so it is drawn, in strips, not cleared to.
    add(rect(360, 640, kW - 30, kH - 30, kWhite));
    for (int i = 0; i < 14; ++i) {
      float c = coin(random);
      if (c < 0.35f)
        add(rect(x(random), y(random), side(random), side(random), kBlue));  // opaque, sharp
      else if (c < 0.6f)
        add(rect(x(random), y(random), side(random), side(random), kBlue, r(random)));
      else if (c < 0.75f)
        add(shape(Shape::Ellipse, x(random), y(random), side(random), side(random), kBlue));
      else if (c < 0.9f)
        add(quad(x(random), y(random), side(random), side(random), {0, 0, 0, 90}));
      else
        addText(x(random), y(random), "Ducks and geese");
    }
    plan();
    const auto& items = list_.items();
    const int n = static_cast<int>(items.size());
    auto coveredLater = [&](int i, float px, float py) {
      for (int j = i + 1; j < n; ++j)
        if (opaqueAt(items[j], px, py)) return true;
      return false;
    };
    for (int i = 0; i < n; ++i) {
      const render::PlannedItem& how = plan_.planned[i];
      const Box b = how.bounds;
      if (how.hidden) {
        hiddenSeen += !b.empty();
        for (float py = std::floor(b.top) + 0.5f; py < b.bottom; py += 1)
          for (float px = std::floor(b.left) + 0.5f; px < b.right; px += 1)
            ASSERT_TRUE(coveredLater(i, px, py)) << "scene " << scene << ": item " << i
                                                 << " hidden, but it shows at " << px << ", " << py;
      }
      if (!how.split) continue;
      ++splitSeen;
      // Each pixel of the rectangle's inside is in exactly one strip, or truly under a later
      // opaque part.
      const DrawItem& d = items[i];
      const Box inner = render::pixelBox(Box{d.x - d.width / 2 + 0.5f, d.y - d.height / 2 + 0.5f,
                                             d.x + d.width / 2 - 0.5f, d.y + d.height / 2 - 0.5f})
                            .intersected({0, 0, kW, kH});
      std::fill(strips.begin(), strips.end(), 0);
      for (int k = how.piecesBegin; k < how.piecesEnd; ++k) {
        const Box& p = plan_.pieces[k];
        ASSERT_TRUE(inner.contains(p)) << "scene " << scene << ": a strip outside the rectangle";
        for (int py = static_cast<int>(p.top); py < static_cast<int>(p.bottom); ++py)
          for (int px = static_cast<int>(p.left); px < static_cast<int>(p.right); ++px)
            ++strips[py * kW + px];
      }
      for (int py = static_cast<int>(inner.top); py < static_cast<int>(inner.bottom); ++py)
        for (int px = static_cast<int>(inner.left); px < static_cast<int>(inner.right); ++px) {
          const int in = strips[py * kW + px];
          ASSERT_LE(in, 1) << "scene " << scene << ": strips overlap at " << px << ", " << py;
          if (in == 0) {
            ASSERT_TRUE(coveredLater(i, px + 0.5f, py + 0.5f))
                << "scene " << scene << ": no strip where the rectangle shows, at " << px << ", "
                << py;
          }
        }
    }
  }
  // The scenes did test something: items were hidden and rectangles cut.
  EXPECT_GT(hiddenSeen, 10);
  EXPECT_GT(splitSeen, 30);
}

TEST_F(FramePlanTest, StripsLeaveOutWhatLaterOpaquePartsCover) {
  const int back = add(rect(360, 640, kW - 30, kH - 30, kWhite));
  add(rect(360, 300, 400, 200, kBlue));
  add(rect(360, 900, 600, 100, kBlue));
  plan();
  ASSERT_TRUE(plan_.planned[back].split);
  double area = 0;
  for (int k = plan_.planned[back].piecesBegin; k < plan_.planned[back].piecesEnd; ++k)
    area += plan_.pieces[k].area();
  const double inner = (kW - 30.0) * (kH - 30.0);
  // The two panels' insides, less their feathered edges and the planner's margin.
  EXPECT_LT(area, inner - 0.95 * (400 * 200 + 600 * 100));
  EXPECT_GT(area, inner - (400 * 200 + 600 * 100));
}

}  // namespace
