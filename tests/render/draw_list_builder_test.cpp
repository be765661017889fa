// The draw list made from a scene the headless game runs: what each object draws, bottom to
// top and in scene order, where on the output (pixels, y down) and in what colours; nothing of
// a hidden object; an input field's placeholder and caret; what goes over the canvas.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/headless_game.h"
#include "engine/object.h"
#include "measure_table.h"
#include "render/draw_list_builder.h"

namespace {

using render::DrawItem;
using render::Rgba;
using Kind = DrawItem::Kind;

constexpr const char* kScene = R"({"objects": [
  {"name": "Back", "size": [720, 1280], "image": {"shape": "rect", "color": "#bde0fe"}},
  {"name": "Card", "position": [100, 200, 0], "size": [300, 200],
   "image": {"shape": "rect", "radius": 24, "color": "#ffffff", "outline": "#00000040",
             "outlineWidth": 4, "emoji": "🦆"},
   "text": {"text": "How many ducks?", "size": 40, "color": "#102030"}},
  {"name": "Hidden", "shown": false, "size": [100, 100], "text": {"text": "later"}},
  {"name": "Clear", "size": [100, 100], "image": {"shape": "rect", "color": "#ffffff00"}},
  {"name": "Field", "position": [0, -300, 0], "size": [400, 130],
   "image": {"shape": "rect", "color": "#f1f5fb"},
   "input": {"text": "Field/Typed", "placeholder": "?"},
   "children": [{"name": "Typed", "size": [360, 90],
                 "text": {"text": "", "size": 50, "color": "#1d3557"}}]}
]})";

class DrawListBuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game_.engine.setWindowSize(720, 1280);
    ASSERT_FALSE(game_.loadText(kScene));
    game_.run(1);
  }
  const render::DrawList& build() {
    builder_.build(game_.engine, measure_, list_);
    return list_;
  }
  std::string textOf(const DrawItem& d) const { return std::string(list_.text(d)); }

  app::HeadlessGame game_{QM_ASSETS};
  render::DrawListBuilder builder_;
  render::testing::MeasureTable measure_;
  render::DrawList list_;
};

TEST_F(DrawListBuilderTest, EachShownObjectDrawsItsShapeSpriteAndTextInSceneOrder) {
  const auto& items = build().items();
  // Back; Card's shape, emoji, text; Field's shape, its text (the placeholder). Hidden draws
  // nothing, nor does a wholly clear shape.
  ASSERT_EQ(items.size(), 6u);
  const Kind kinds[] = {Kind::Shape, Kind::Shape, Kind::Sprite,
                        Kind::Text,  Kind::Shape, Kind::Text};
  for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].kind, kinds[i]) << i;
  EXPECT_EQ(builder_.objectsDrawn(), 5) << "the clear shape's object counts, drawing nothing";
  EXPECT_EQ(list_.clippedCount(), 6);
  EXPECT_EQ(list_.lastCover(), 0) << "the backdrop covers the canvas";

  const DrawItem& card = items[1];
  EXPECT_FLOAT_EQ(card.x, 360 + 100);
  EXPECT_FLOAT_EQ(card.y, 640 - 200) << "y down";
  EXPECT_FLOAT_EQ(card.width, 300);
  EXPECT_FLOAT_EQ(card.radius, 24);
  EXPECT_FLOAT_EQ(card.lineWidth, 4);
  EXPECT_EQ(card.color, (Rgba{255, 255, 255, 255}));
  EXPECT_EQ(card.line, (Rgba{0, 0, 0, 0x40}));
  EXPECT_EQ(textOf(items[2]), "🦆");
  EXPECT_EQ(textOf(items[3]), "How many ducks?");
  EXPECT_EQ(items[3].color, (Rgba{0x10, 0x20, 0x30, 255}));
  EXPECT_EQ(items[3].pixelSize, 40);
  EXPECT_EQ(items[3].wrapWidth, 300);
  // The empty field shows its placeholder, faded.
  EXPECT_EQ(textOf(items[5]), "?");
  EXPECT_EQ(items[5].color.a, std::lround(255 * 0.45f));
}

TEST_F(DrawListBuilderTest, TurnsScalesAndWindowSizesReachTheItems) {
  auto& card = game_.object("Card");
  card.transform.rotation = engine::Quat::fromEulerDegrees(0, 0, 30);
  card.transform.scale = {-2, 1};
  game_.engine.setWindowSize(360, 640);  // half the reference: half the pixels
  const auto& items = build().items();
  const DrawItem& shape = items[1];
  EXPECT_NEAR(shape.angle, -30, 1e-3) << "counter-clockwise in the world is clockwise on screen";
  EXPECT_TRUE(shape.flipX);
  EXPECT_FALSE(shape.flipY);
  EXPECT_FLOAT_EQ(shape.width, 300 * 2 * 0.5f);
  EXPECT_FLOAT_EQ(shape.scaleX, 2);
  EXPECT_FLOAT_EQ(shape.x, 180 + 50);
  EXPECT_FLOAT_EQ(shape.radius, 24 * 0.5f) << "rounded by the smaller scale";
  EXPECT_EQ(items[3].pixelSize, 20);
}

TEST_F(DrawListBuilderTest, AFocusedFieldShowsACaretAfterItsTypedText) {
  auto& field = game_.object("Field");
  game_.engine.ui().focus(&field);
  game_.object("Field/Typed").text->text = "87";
  const auto& items = build().items();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(textOf(items[5]), "87");
  const DrawItem& caret = items[6];
  EXPECT_EQ(caret.kind, Kind::Quad);
  // The table lays "87" out 16 pixels wide, centred: the caret 2 pixels past its right end.
  EXPECT_FLOAT_EQ(caret.x, 360 + 8 + 2);
  EXPECT_FLOAT_EQ(caret.y, 640 + 300);
  EXPECT_EQ(caret.color, (Rgba{0x1d, 0x35, 0x57, 255}));
  // It blinks: gone for the later part of each second.
  game_.run(40);
  EXPECT_EQ(build().items().size(), 6u);
}

TEST_F(DrawListBuilderTest, AFocusedEmptyFieldsCaretStandsBeforeItsCentredPlaceholder) {
  game_.engine.ui().focus(&game_.object("Field"));
  const auto& items = build().items();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(textOf(items[5]), "?");
  // "?" is laid out 8 pixels wide, centred: the caret 2 pixels before its left end, not over it.
  EXPECT_FLOAT_EQ(items[6].x, 360 - 4 - 2);
  EXPECT_FLOAT_EQ(items[6].y, 640 + 300);
}

TEST_F(DrawListBuilderTest, APinnedFingerIsDrawnOverTheWholeOutputAfterTheCanvas) {
  builder_.build(game_.engine, measure_, list_, {}, nullptr, engine::Vec2{100, 1180});
  const auto& items = list_.items();
  ASSERT_EQ(items.size(), 6u + 5u);
  EXPECT_EQ(list_.clippedCount(), 6);
  for (std::size_t i = 6; i < items.size(); ++i) EXPECT_EQ(items[i].kind, Kind::Quad);
  EXPECT_FLOAT_EQ(items.back().x, 100);
  EXPECT_FLOAT_EQ(items.back().y, 100) << "window pixels from the bottom, turned y down";

  // A shake moves the scene, not the finger.
  builder_.build(game_.engine, measure_, list_, {3, -2}, nullptr, engine::Vec2{100, 1180});
  EXPECT_FLOAT_EQ(list_.items()[1].x, 460 + 3);
  EXPECT_FLOAT_EQ(list_.items().back().x, 100);
}

TEST(DrawListBuilderColumnTest, OnAWideWindowThePlayAreaKeepsToTheColumnAndTheFrameDoesNot) {
  app::HeadlessGame game{QM_ASSETS};
  ASSERT_FALSE(game.loadText(R"({"objects": [
    {"name": "Backdrop", "size": [720, 1280], "stretch": true, "image": {"shape": "rect"}},
    {"name": "Floor", "position": [0, -200], "size": [2000, 20], "image": {"shape": "rect"}},
    {"name": "Bar", "position": [0, 565], "size": [720, 150], "anchor": "top", "stretch": true,
     "image": {"shape": "rect"},
     "children": [{"name": "Tips", "position": [300, 0], "size": [100, 100],
                   "text": {"text": "2"}}]},
    {"name": "Shade", "size": [720, 1280], "stretch": true,
     "image": {"shape": "rect", "color": "#00000080"},
     "children": [{"name": "Card", "size": [600, 400], "image": {"shape": "rect"}}]}
  ]})"));
  render::DrawListBuilder builder;
  render::testing::MeasureTable measure;
  render::DrawList list;
  struct Case {
    const char* what;
    int w, h;
    render::PixelRect column;
  };
  // 1280 x 800: 0.625 pixels a unit, the 720 units of the column 450 pixels in the middle.
  const Case cases[] = {{"a wide window", 1280, 800, {415, 0, 450, 800}},
                        {"9:16", 720, 1280, {0, 0, 720, 1280}},
                        {"a taller phone", 412, 915, {0, 0, 412, 915}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game.engine.setWindowSize(c.w, c.h);
    game.run(1);
    builder.build(game.engine, measure, list);
    EXPECT_EQ(list.column(), c.column);
    const auto& items = list.items();
    ASSERT_EQ(items.size(), 6u);
    // Backdrop, floor, bar, its tips, shade, card: the floor and the card are the play area's.
    const bool inColumn[] = {false, true, false, false, false, true};
    for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(items[i].inColumn, inColumn[i]) << i;
  }
}

}  // namespace
