// Damage between two frames, on lists made by hand: what an edit touches (where an item was and
// where it is) is damaged, what it does not touch is not, the rectangles never overlap and stay
// within the output, and a change of the layout or over most of the screen is the whole output.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "items.h"
#include "measure_table.h"
#include "render/damage.h"

namespace {

using render::Box;
using render::DrawItem;
using render::DrawList;
using render::FramePlan;
using render::PixelRect;
using render::Rgba;
using Kind = DrawItem::Kind;
using namespace render::testing;

// One frame: a list and its plan.
struct Frame {
  DrawList list;
  FramePlan plan;
};

// The pixels of `b` not inside any of `rects` (which do not overlap).
std::int64_t uncovered(const Box& b, const std::vector<PixelRect>& rects) {
  const Box p = render::pixelBox(b);
  std::int64_t left = static_cast<std::int64_t>(p.area());
  for (const PixelRect& r : rects)
    left -= static_cast<std::int64_t>(
        p.intersected({static_cast<float>(r.x), static_cast<float>(r.y),
                       static_cast<float>(r.x + r.w), static_cast<float>(r.y + r.h)})
            .area());
  return left;
}

bool touches(const Box& b, const std::vector<PixelRect>& rects) {
  return uncovered(b, rects) < static_cast<std::int64_t>(render::pixelBox(b).area());
}

void expectWellFormed(const std::vector<PixelRect>& rects, const char* what) {
  EXPECT_LE(rects.size(), static_cast<std::size_t>(render::DamageFinder::kMaxRects)) << what;
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const PixelRect& r = rects[i];
    EXPECT_TRUE(r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= kW && r.y + r.h <= kH)
        << what << ": rectangle " << i << " outside the output";
    for (std::size_t j = i + 1; j < rects.size(); ++j) {
      const PixelRect& o = rects[j];
      EXPECT_FALSE(r.x < o.x + o.w && o.x < r.x + r.w && r.y < o.y + o.h && o.y < r.y + r.h)
          << what << ": rectangles " << i << " and " << j << " overlap";
    }
  }
}

// `l` made again item by item, as the builder makes each frame: without item `drop`, and with
// item `retext`'s text replaced by `text`.
void rebuild(DrawList& l, int drop, int retext, const char* text) {
  const DrawList copy = l;
  l.clear();
  l.setFrame(kW, kH, {0, 0, kW, kH});
  for (int i = 0; i < static_cast<int>(copy.items().size()); ++i) {
    if (i == drop) continue;
    DrawItem& d = l.add(copy.items()[i]);
    if (d.kind != Kind::Shape) l.setText(d, i == retext ? text : copy.text(copy.items()[i]));
  }
}

class DamageTest : public ::testing::Test {
 protected:
  // A scene: the backdrop, a card with a text at the top, a box in the middle, two texts and a
  // duck at the bottom.
  static void scene(DrawList& l) {
    l.clear();
    l.setFrame(kW, kH, {0, 0, kW, kH});
    l.add(rect(360, 640, kW, kH, kWhite));
    l.add(rect(360, 150, 300, 120, kBlue));
    l.setText(l.add(textItem(360, 150)), "Level 19");
    l.add(rect(360, 640, 80, 80, {250, 200, 100, 255}));
    l.setText(l.add(textItem(200, 1100)), "Tries: 3");
    l.setText(l.add(textItem(520, 1100)), "Score");
    DrawItem duck;
    duck.kind = Kind::Sprite;
    duck.x = 600;
    duck.y = 1200;
    duck.width = duck.height = 80;
    duck.color = kWhite;
    l.setText(l.add(duck), "🦆");
  }
  const std::vector<PixelRect>& damage() {
    planner_.plan(before_.list, measure_, before_.plan);
    planner_.plan(after_.list, measure_, after_.plan);
    return finder_.find(before_.list, before_.plan, after_.list, after_.plan);
  }
  Box bounds(const Frame& f, int i) const { return f.plan.planned[i].bounds; }

  Frame before_, after_;
  render::FramePlanner planner_;
  render::testing::MeasureTable measure_;
  render::DamageFinder finder_;
};

TEST_F(DamageTest, AnUnchangedFrameDamagesNothing) {
  scene(before_.list);
  scene(after_.list);
  EXPECT_TRUE(damage().empty());
}

TEST_F(DamageTest, AnEditDamagesWhereItsItemWasAndIsAndNothingElse) {
  // Item 3 is the box in the middle, 4 and 5 the texts at the bottom, 6 the duck.
  struct Case {
    const char* what;
    std::function<void(DrawList&)> edit;
    std::vector<int> wasAt, isAt;  // items whose bounds before and after must be damaged
    std::vector<int> untouched;    // items (of the frame after) whose pixels must not be
  };
  const Case cases[] = {
      {"the box moved", [](DrawList& l) { l.item(3).x += 40; }, {3}, {3}, {1, 4, 5, 6}},
      {"the box moved far", [](DrawList& l) { l.item(3).y = 400; }, {3}, {3}, {1, 4, 5, 6}},
      {"the box recoloured", [](DrawList& l) { l.item(3).color = kBlue; }, {3}, {3}, {1, 4, 6}},
      {"the box turned", [](DrawList& l) { l.item(3).angle = 30; }, {3}, {3}, {1, 4, 6}},
      {"a longer first text (the later one only shifts in the buffer)",
       [](DrawList& l) { rebuild(l, -1, 4, "Tries: 12"); },
       {4},
       {4},
       {1, 3, 5, 6}},
      {"a duck added over the box",
       [](DrawList& l) {
         DrawItem duck = l.items()[6];
         duck.x = 360;
         duck.y = 640;
         l.setText(l.add(duck), "🦆");
       },
       {},
       {7},
       {1, 4, 5, 6}},
      {"the card taken away, the rest after it in the list",
       [](DrawList& l) { rebuild(l, 1, -1, nullptr); },
       {1, 2},
       {},
       {2, 3, 4}},  // in the list after: the box and the two texts at the bottom
  };
  for (const Case& c : cases) {
    scene(before_.list);
    scene(after_.list);
    c.edit(after_.list);
    const std::vector<PixelRect>& rects = damage();
    expectWellFormed(rects, c.what);
    ASSERT_FALSE(rects.empty()) << c.what;
    for (int i : c.wasAt)
      EXPECT_EQ(uncovered(bounds(before_, i), rects), 0)
          << c.what << ": where item " << i << " was";
    for (int i : c.isAt)
      EXPECT_EQ(uncovered(bounds(after_, i), rects), 0) << c.what << ": where item " << i << " is";
    for (int i : c.untouched)
      EXPECT_FALSE(touches(bounds(after_, i), rects)) << c.what << ": item " << i << " damaged";
  }
}

TEST_F(DamageTest, ANewLayoutOrAChangeOverMostOfTheScreenIsTheWholeOutput) {
  struct Case {
    const char* what;
    std::function<void(DrawList&)> edit;
  };
  const Case cases[] = {
      {"the window resized",
       [](DrawList& l) {
         l.setFrame(kW, kH - 100, {0, 0, kW, kH - 100});
       }},
      {"the canvas moved in the window",
       [](DrawList& l) {
         l.setFrame(kW, kH, {10, 0, kW - 20, kH});
       }},
      {"the backdrop recoloured (the clear)", [](DrawList& l) { l.item(0).color = kBlue; }},
      {"a panel over most of it",
       [](DrawList& l) {
         l.add(rect(360, 640, kW - 100, kH - 200, {0, 0, 0, 120}));
       }},
      {"the backdrop taken away (the canvas colour shows)",
       [](DrawList& l) { l.item(0).y = -2000; }},
  };
  for (const Case& c : cases) {
    scene(before_.list);
    scene(after_.list);
    c.edit(after_.list);
    const std::vector<PixelRect>& rects = damage();
    ASSERT_EQ(rects.size(), 1u) << c.what;
    EXPECT_EQ(rects[0], (PixelRect{0, 0, after_.list.outputWidth(), after_.list.outputHeight()}))
        << c.what;
  }
}

TEST_F(DamageTest, ManyScatteredChangesBecomeAFewRectanglesCoveringThemAll) {
  std::mt19937 random(20270102);
  std::uniform_real_distribution<float> x(0, kW), y(0, kH), side(4, 40);
  for (int round = 0; round < 20; ++round) {
    before_.list.clear();
    before_.list.setFrame(kW, kH, {0, 0, kW, kH});
    before_.list.add(rect(360, 640, kW, kH, kWhite));
    const int n = 2 + round * 4;  // past the items merged one by one, too
    for (int i = 0; i < n; ++i)
      before_.list.add(rect(x(random), y(random), side(random), side(random), kBlue));
    after_.list = before_.list;
    std::vector<int> moved;
    for (int i = 1; i <= n; i += 2) {
      after_.list.item(i).x = x(random);
      moved.push_back(i);
    }
    const std::vector<PixelRect>& rects = damage();
    const std::string what = "round " + std::to_string(round);
    expectWellFormed(rects, what.c_str());
    for (int i : moved) {
      EXPECT_EQ(uncovered(bounds(before_, i), rects), 0) << what << ": item " << i << " was";
      EXPECT_EQ(uncovered(bounds(after_, i), rects), 0) << what << ": item " << i << " is";
    }
  }
}

}  // namespace
