// The scene renderer on SDL's software renderer (no display needed): a frame that shows what
// the last drawn one showed is known unchanged, any change that shows is known changed, nothing
// wholly under an opaque part of a later item is drawn, what is cut around such parts leaves no
// seam, the output is cleared to what covers the canvas with nothing of an older frame left, a
// see-through layer taken into what it covers gives the colours drawing both would, a
// sprite copied from a texture scaled once gives the pixels scaling it each time did, and
// a text a fraction of a pixel off lands on whole pixels, and a text drawn from its inked part
// alone gives the pixels its whole laid-out block would, however it is aligned, turned, scaled
// or mirrored, and what is taken for a shape's fill alone holds nothing of its outline; and on a
// target that keeps its pixels, drawing only what changed gives the pixels of a whole redraw.

#include <gtest/gtest.h>

#ifdef QM_HAS_SDL

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/headless_game.h"
#include "backends/sdl/fonts.h"
#include "backends/sdl/library.h"
#include "backends/sdl/renderer.h"
#include "backends/sdl/sdl_color.h"
#include "engine/object.h"
#include "engine/save_scheduler.h"
#include "platform/save_file.h"
#include "render/occlusion.h"
#include "tests/window/software_canvas.h"

namespace {

namespace sdl = platform::sdl;

constexpr const char* kScene = R"({"objects": [
  {"name": "Back", "size": [720, 1280], "image": {"shape": "rect", "color": "#bde0fe"}},
  {"name": "Card", "position": [0, 200, 0], "size": [300, 200],
   "image": {"shape": "rect", "radius": 24, "color": "#ffffff", "outline": "#00000040",
             "outlineWidth": 4},
   "text": {"text": "How many ducks?", "size": 40}},
  {"name": "Duck", "position": [0, -200, 0], "size": [120, 120], "image": {"emoji": "🦆"}},
  {"name": "Later", "shown": false, "size": [100, 100], "text": {"text": "later"}}
]})";

class SceneRendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    library_ = sdl::Library::start(sdl::Library::Video::None, error);
    ASSERT_TRUE(library_) << error;
    fonts_ = sdl::Fonts::open(sdl::FontFiles{}, error);
    ASSERT_TRUE(fonts_) << error;
    ASSERT_NO_FATAL_FAILURE(openCanvas(720, 1280));
    scene_ = std::make_unique<sdl::SceneRenderer>(renderer_, *fonts_);
    game_.engine.setWindowSize(720, 1280);
    ASSERT_FALSE(game_.loadText(kScene));
    game_.run(1);
  }
  void TearDown() override {
    scene_.reset();
    canvas_.reset();
  }
  // A new output to draw on; the scene renderer, which draws through its renderer, is made again
  // by the caller.
  void openCanvas(int width, int height) {
    canvas_ = std::make_unique<testing_sdl::SoftwareCanvas>(width, height);
    ASSERT_TRUE(canvas_->ok()) << SDL_GetError();
    target_ = canvas_->surface();
    renderer_ = canvas_->renderer();
  }
  bool prepare() { return scene_->prepare(game_.engine); }
  void drawn() {
    prepare();
    scene_->drawPrepared();
    SDL_RenderFlush(renderer_);
  }
  SDL_Color pixel(int x, int y) const { return canvas_->pixel(x, y); }
  std::vector<SDL_Color> pixels(int x0, int y0, int x1, int y1) const {
    std::vector<SDL_Color> out;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) out.push_back(pixel(x, y));
    return out;
  }
  // The hidden "Later" object made a plain shape with no text.
  engine::Object& layer(engine::ShapeKind kind, engine::Vec2 at, engine::Vec2 size,
                        engine::Color color, float radius = 0) {
    auto& o = game_.object("Later");
    o.setShown(true);
    o.text.reset();
    o.transform.position = {at.x, at.y, 0};
    o.size = size;
    o.image = engine::ImageElement{};
    o.image->shape = kind;
    o.image->color = color;
    o.image->cornerRadius = radius;
    return o;
  }

  app::HeadlessGame game_{QM_ASSETS};
  std::unique_ptr<sdl::Library> library_;
  std::unique_ptr<sdl::Fonts> fonts_;
  std::unique_ptr<testing_sdl::SoftwareCanvas> canvas_;
  SDL_Surface* target_ = nullptr;     // canvas_'s
  SDL_Renderer* renderer_ = nullptr;  // canvas_'s
  std::unique_ptr<sdl::SceneRenderer> scene_;
};

TEST_F(SceneRendererTest, AnUnchangedFrameIsKnownSoAndEveryChangeThatShowsIsSeen) {
  EXPECT_TRUE(prepare()) << "nothing drawn yet";
  scene_->drawPrepared();
  game_.run(3);
  EXPECT_FALSE(prepare()) << "the same scene, stepped";

  struct Case {
    const char* what;
    std::function<void(engine::Object& card, engine::Object& duck, engine::Engine& e)> change;
  };
  const Case cases[] = {
      {"text", [](auto& card, auto&, auto&) { card.text->text = "How many geese?"; }},
      {"text colour", [](auto& card, auto&, auto&) { card.text->color.r = 0.5f; }},
      {"bold", [](auto& card, auto&, auto&) { card.text->bold = true; }},
      {"position", [](auto& card, auto&, auto&) { card.transform.position.x += 1; }},
      {"size", [](auto& card, auto&, auto&) { card.size.y += 2; }},
      {"rotation",
       [](auto& card, auto&, auto&) {
         card.transform.rotation = engine::Quat::fromEulerDegrees(0, 0, 5);
       }},
      {"scale",
       [](auto&, auto& duck, auto&) {
         duck.transform.scale = {-1, 1};
       }},
      {"fill", [](auto& card, auto&, auto&) { card.image->color.g = 0.2f; }},
      {"outline", [](auto& card, auto&, auto&) { card.image->outlineWidth = 6; }},
      {"corner", [](auto& card, auto&, auto&) { card.image->cornerRadius = 4; }},
      {"emoji", [](auto&, auto& duck, auto&) { duck.image->emoji = "🦢"; }},
      {"tint", [](auto&, auto& duck, auto&) { duck.image->color.a = 0.5f; }},
      {"hidden", [](auto&, auto& duck, auto&) { duck.setShown(false); }},
      {"shown", [](auto&, auto& duck, auto&) { duck.setShown(true); }},
      {"window", [](auto&, auto&, auto& e) { e.setWindowSize(800, 1280); }},
  };
  for (const Case& c : cases) {
    c.change(game_.object("Card"), game_.object("Duck"), game_.engine);
    EXPECT_TRUE(prepare()) << c.what;
    scene_->drawPrepared();
    EXPECT_FALSE(prepare()) << c.what << ", drawn";
  }
}

TEST_F(SceneRendererTest, NothingUnderAnOpaqueLayerOverTheWholeCanvasIsDrawn) {
  prepare();
  scene_->drawPrepared();
  // The background hides only the canvas fill; the card's shape and text and the duck show.
  EXPECT_EQ(scene_->stats().itemsHidden, 0);
  EXPECT_EQ(scene_->stats().itemsDrawn, 4);
  double withBackground = scene_->stats().overdraw;
  EXPECT_GT(withBackground, 1.0);
  EXPECT_LT(withBackground, 1.5) << "the canvas fill under the background was drawn";

  auto& top = game_.object("Later");  // the last object
  top.setShown(true);
  // An opaque panel over the lower half: the background, cleared to, counts only round it.
  top.transform.position = {0, -320, 0};
  top.size = {720, 640};
  top.image = engine::ImageElement{};
  top.image->shape = engine::ShapeKind::Rect;
  top.image->color = {1, 1, 1, 1};
  prepare();
  scene_->drawPrepared();
  EXPECT_LT(scene_->stats().overdraw, withBackground + 0.05)
      << "the clear counted under the panel as well";

  // Made an opaque full-canvas dialog.
  top.transform.position = {0, 0, 0};
  top.size = {720, 1280};
  prepare();
  scene_->drawPrepared();
  EXPECT_EQ(scene_->stats().itemsHidden, 4) << "background, card, its text, duck";
  EXPECT_EQ(scene_->stats().itemsDrawn, 2) << "the dialog and its text";

  top.image->color.a = 0.9f;  // see-through: everything shows
  prepare();
  scene_->drawPrepared();
  EXPECT_EQ(scene_->stats().itemsHidden, 0);
  EXPECT_GT(scene_->stats().overdraw, withBackground);
}

TEST_F(SceneRendererTest, AnItemIsLeftOutOnlyWhenALaterOpaquePartHidesAllOfIt) {
  // The duck (120 x 120 at 0, -200) under the layer; the background and the card stay drawn.
  struct Case {
    const char* what;
    engine::ShapeKind kind;
    engine::Vec2 at, size;
    float alpha, radius;
    int hidden;
  };
  const Case cases[] = {
      {"opaque over all of it", engine::ShapeKind::Rect, {0, -200}, {200, 200}, 1, 0, 1},
      {"opaque rounded over all of it", engine::ShapeKind::Rect, {0, -200}, {160, 160}, 1, 16, 1},
      {"opaque ellipse round it", engine::ShapeKind::Ellipse, {0, -200}, {300, 300}, 1, 0, 1},
      {"opaque over part of it", engine::ShapeKind::Rect, {0, -200}, {100, 100}, 1, 0, 0},
      {"opaque beside it", engine::ShapeKind::Rect, {40, -200}, {200, 200}, 1, 0, 0},
      {"rounded corners over its corners",
       engine::ShapeKind::Rect,
       {0, -200},
       {124, 124},
       1,
       40,
       0},
      {"see-through over all of it", engine::ShapeKind::Rect, {0, -200}, {200, 200}, 0.5f, 0, 0},
  };
  for (const Case& c : cases) {
    layer(c.kind, c.at, c.size, {0.2f, 0.4f, 0.6f, c.alpha}, c.radius);
    drawn();
    EXPECT_EQ(scene_->stats().itemsHidden, c.hidden) << c.what;
    EXPECT_EQ(scene_->stats().itemsDrawn, 5 - c.hidden) << c.what;
  }
}

TEST_F(SceneRendererTest, WhatIsCutAroundOpaquePartsLeavesNoSeamAndCountsLess) {
  // The background a little short of the canvas: not cleared to, but drawn, round what is on it.
  game_.object("Back").size = {700, 1260};
  drawn();
  drawn();  // steady: the card copied from a texture of its own
  const double whole = scene_->stats().overdraw;
  // Opaque rectangles at odd places over the background, which is drawn only round them.
  const engine::Vec2 places[] = {{0.3f, 0.7f}, {-100.5f, 300.25f}, {201.7f, -333.3f}};
  for (engine::Vec2 at : places) {
    layer(engine::ShapeKind::Rect, at, {201.4f, 99.6f}, {0.2f, 0.4f, 0.6f, 1});
    SDL_FillRect(target_, nullptr, SDL_MapRGBA(target_->format, 255, 0, 255, 255));
    drawn();
    // Inside the background, the canvas fill under it never shows.
    int unfilled = 0;
    for (int y = 12; y < target_->h - 12; ++y)
      for (int x = 12; x < target_->w - 12; ++x)
        if (sdl::operator==(pixel(x, y), sdl::kCanvasColor)) ++unfilled;
    EXPECT_EQ(unfilled, 0) << at.x << ", " << at.y;
    // The layer adds its own area, less the background under it.
    EXPECT_LT(scene_->stats().overdraw, whole + 0.01) << at.x << ", " << at.y;
  }
}

TEST_F(SceneRendererTest, TheColourThatCoversTheCanvasIsClearedToAndNothingOlderShows) {
  const SDL_Color back{0xbd, 0xe0, 0xfe, 255};
  // Over the last frame's pixels (magenta); `height` rows of the target are the output.
  auto redrawn = [this](int height) {
    SDL_FillRect(target_, nullptr, SDL_MapRGBA(target_->format, 255, 0, 255, 255));
    drawn();
    int old = 0;
    for (int y = 0; y < height; y += 3)
      for (int x = 0; x < target_->w; x += 3) {
        SDL_Color c = pixel(x, y);
        if (c.r == 255 && c.g == 0 && c.b == 255) ++old;
      }
    return old;
  };
  EXPECT_EQ(redrawn(1280), 0);
  EXPECT_TRUE(sdl::operator==(pixel(5, 5), back));
  EXPECT_TRUE(sdl::operator==(pixel(714, 1274), back));
  EXPECT_EQ(scene_->stats().itemsDrawn, 4) << "the background among them, by the clear";

  // Outlined, the background is drawn, not cleared to.
  auto& b = game_.object("Back");
  b.image->outline = {0, 0, 0, 1};
  b.image->outlineWidth = 2;
  EXPECT_EQ(redrawn(1280), 0);
  EXPECT_TRUE(sdl::operator==(pixel(100, 100), back));
  EXPECT_EQ(pixel(0, 640).r, 0) << "its outline";

  // A window of another shape shows canvas beside the reference: the clear's colour where no
  // backdrop reaches, never a bar, and the backdrop where it is stretched over the window.
  b.image->outlineWidth = 0;
  game_.engine.setWindowSize(720, 1000);
  EXPECT_EQ(redrawn(1000), 0);
  EXPECT_TRUE(sdl::operator==(pixel(5, 500), sdl::kCanvasColor));
  EXPECT_TRUE(sdl::operator==(pixel(360, 5), back));
  b.anchoring.stretch = true;
  game_.engine.setWindowSize(720, 1001);
  EXPECT_EQ(redrawn(1001), 0);
  EXPECT_TRUE(sdl::operator==(pixel(5, 500), back));
  EXPECT_TRUE(sdl::operator==(pixel(715, 995), back));
}

TEST_F(SceneRendererTest, AHandheldScreenHeldSidewaysShowsTheTurnNoticeOverTheGame) {
  // A landscape output.
  scene_.reset();
  ASSERT_NO_FATAL_FAILURE(openCanvas(1280, 720));
  scene_ = std::make_unique<sdl::SceneRenderer>(renderer_, *fonts_);
  game_.engine.setHandheld(true);
  game_.engine.setWindowSize(1280, 720);
  drawn();
  // The shade over the backdrop, dark all across: at the corners and between the phone and the
  // words.
  for (auto [x, y] : {std::pair{4, 4}, std::pair{1275, 715}, std::pair{200, 360}}) {
    SDL_Color c = pixel(x, y);
    EXPECT_LT(std::max({c.r, c.g, c.b}), 100) << x << ", " << y;
  }
  // The words, white, somewhere in their row under the phone.
  int white = 0;
  for (int y = 470; y < 560; ++y)
    for (int x = 0; x < 1280; ++x)
      if (SDL_Color c = pixel(x, y); c.r > 240 && c.g > 240 && c.b > 240) ++white;
  EXPECT_GT(white, 500) << "no words drawn";
  // Upright (a portrait output in its corner), the notice is gone and the scene shows.
  game_.engine.setWindowSize(700, 720);
  drawn();
  EXPECT_TRUE(sdl::operator==(pixel(350, 360), (SDL_Color{0xbd, 0xe0, 0xfe, 255})));
}

// A run that cannot save says so across the top, over the scene, for as long as it cannot.
TEST_F(SceneRendererTest, AGameThatCannotSaveSaysSoAcrossTheTop) {
  drawn();
  EXPECT_TRUE(sdl::operator==(pixel(360, 60), (SDL_Color{0xbd, 0xe0, 0xfe, 255})));
  const auto dir =
      std::filesystem::temp_directory_path() /
      ("qm-notice-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir / "progress.save");  // a folder where the file goes
  auto saver = std::make_unique<engine::SaveScheduler>(
      game_.store, platform::SaveFile(dir / "progress.save"), std::vector<std::string>{"level"});
  saver->load();
  game_.engine.setSaveScheduler(std::move(saver));
  EXPECT_TRUE(prepare()) << "the notice is a change that shows";
  scene_->drawPrepared();
  SDL_RenderFlush(renderer_);
  if (const char* shot = std::getenv("QM_NOTICE_SHOT")) SDL_SaveBMP(target_, shot);
  SDL_Color bar = pixel(20, 60);
  EXPECT_GT(bar.r, 100);
  EXPECT_LT(std::max(bar.g, bar.b), 60) << "a dark red bar";
  int white = 0;
  for (int y = 10; y < 120; ++y)
    for (int x = 0; x < 720; ++x)
      if (SDL_Color c = pixel(x, y); c.r > 240 && c.g > 240 && c.b > 240) ++white;
  EXPECT_GT(white, 300) << "no words drawn";
  EXPECT_TRUE(sdl::operator==(pixel(360, 640), (SDL_Color{0xbd, 0xe0, 0xfe, 255})))
      << "the scene shows below it";
  game_.engine.setSaveScheduler(nullptr);
  std::filesystem::remove_all(dir);
}

TEST_F(SceneRendererTest, ASeeThroughLayerOverAnEqualShapeIsTakenIntoItsColours) {
  // A lock laid over the card: the same rounded rectangle, grey at three quarters.
  game_.object("Card").text->text = "Ducks?";
  const SDL_Color grey{0xce, 0xd4, 0xda, 0xc0};
  layer(engine::ShapeKind::Rect, {0, 200}, {300, 200},
        {grey.r / 255.0f, grey.g / 255.0f, grey.b / 255.0f, grey.a / 255.0f}, 24);
  drawn();
  EXPECT_EQ(scene_->stats().itemsHidden, 1) << "the lock, in the card's colours";
  EXPECT_EQ(scene_->stats().itemsDrawn, 4) << "background, card, its text, duck";
  // Inside the card, off its text: the lock over white.
  SDL_Color c = pixel(250, 380);
  float a = grey.a / 255.0f;
  EXPECT_NEAR(c.r, grey.r * a + 255 * (1 - a), 3);
  EXPECT_NEAR(c.g, grey.g * a + 255 * (1 - a), 3);
  EXPECT_NEAR(c.b, grey.b * a + 255 * (1 - a), 3);

  // Not quite the card's place: both are drawn.
  game_.object("Later").transform.position.x = 1;
  drawn();
  EXPECT_EQ(scene_->stats().itemsHidden, 0);
  EXPECT_EQ(scene_->stats().itemsDrawn, 5);
}

TEST_F(SceneRendererTest, ASpriteKeptForAFrameIsCopiedFromATextureScaledOnceAlike) {
  // The duck scaled from its source, on whole pixels: SDL's own software renderer, unlike a GPU's,
  // rounds what lands between pixels. It draws shapes directly (see prerendered.cpp); the window
  // tests and the contact sheet see them copied.
  auto& duck = game_.object("Duck");
  duck.size = {100, 100};
  // What a renderer that has made nothing yet draws, directly.
  auto direct = [this] {
    sdl::SceneRenderer fresh(renderer_, *fonts_);
    fresh.draw(game_.engine);
    SDL_RenderFlush(renderer_);
    EXPECT_EQ(fresh.stats().prerendered, 0);
    return pixels(0, 0, 720, 1280);
  };
  // The frame last drawn against what drawing it directly gives.
  auto expectAlike = [&](const char* what) {
    const std::vector<SDL_Color> got = pixels(0, 0, 720, 1280);
    const std::vector<SDL_Color> want = direct();
    int differ = 0, most = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
      const SDL_Color a = want[i], b = got[i];
      int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
      most = std::max(most, d);
      if (d > 0) ++differ;
    }
    EXPECT_LE(most, 2) << what << ": rounding at most";
    EXPECT_LT(differ, 300) << what;
  };

  drawn();
  EXPECT_EQ(scene_->stats().prerendered, 0) << "drawn directly the first time";
  drawn();
  EXPECT_EQ(scene_->stats().prerendered, 1) << "the duck";
  drawn();
  EXPECT_EQ(scene_->stats().prerendered, 0) << "made once";
  expectAlike("copied");

  // Tinted after it was made: the copy takes the tint as the source did.
  duck.image->color = {1, 0.5f, 0.5f, 0.5f};
  drawn();
  EXPECT_EQ(scene_->stats().prerendered, 0) << "the tint is not part of the texture";
  expectAlike("tinted");

  // A look that changes every frame is never made into a texture.
  for (int i = 0; i < 4; ++i) {
    duck.size.x += 1;
    drawn();
    EXPECT_EQ(scene_->stats().prerendered, 0) << i;
  }
}

TEST_F(SceneRendererTest, ATextAFractionOfAPixelOffLandsOnWholePixels) {
  auto& card = game_.object("Card");
  card.text->text = "Ducks?";
  drawn();
  // Inside the card, round its text and off its edges.
  const std::vector<SDL_Color> whole = pixels(240, 400, 480, 480);
  // Less than half a pixel to the right: whether it started on a pixel or half way, it rounds
  // to where it was.
  for (float dx : {0.25f, 0.4f}) {
    card.transform.position.x = dx;
    drawn();
    drawn();
    const std::vector<SDL_Color> off = pixels(240, 400, 480, 480);
    int differ = 0;
    for (std::size_t i = 0; i < whole.size(); ++i)
      if (!sdl::operator==(whole[i], off[i])) ++differ;
    EXPECT_EQ(differ, 0) << dx;
  }
}

TEST_F(SceneRendererTest, ATextDrawnFromItsInkedPartGivesThePixelsOfItsWholeBlock) {
  // Left-aligned lines in a wide block: most of the block is clear, and its ink lies off the
  // block's centre both ways, so an offset taken the wrong way round moves the text visibly.
  struct Case {
    engine::Align align;
    float degrees, scaleX, scaleY;
  };
  const Case cases[] = {
      {engine::Align::Left, 0, 1, 1},           {engine::Align::Right, 0, 1, 1},
      {engine::Align::Center, 0, 1, 1},         {engine::Align::Left, 0, 1.5f, 1.5f},
      {engine::Align::Left, 30, 1, 1},          {engine::Align::Right, -50, 0.75f, 1.25f},
      {engine::Align::Left, 0, -1, 1},          {engine::Align::Left, 0, 1, -1},
      {engine::Align::Right, 20, -1.2f, -0.8f},
  };
  const engine::Color ink{0.1f, 0.1f, 0.4f, 1};
  const SDL_Color back{0xbd, 0xe0, 0xfe, 0xff};
  game_.object("Card").setShown(false);
  game_.object("Duck").setShown(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.align) << " " << c.degrees << " "
                                      << c.scaleX << " x " << c.scaleY);
    auto& o = game_.object("Later");
    o.setShown(true);
    o.size = {560, 300};
    o.transform.position = {10.3f, -40.6f, 0};
    o.transform.rotation = engine::Quat::fromEulerDegrees(0, 0, -c.degrees);
    o.transform.scale = {c.scaleX, c.scaleY};
    o.text->text = "Ducks swim\nin rows";
    o.text->fontSize = 44;
    o.text->color = ink;
    o.text->align = c.align;
    drawn();
    drawn();
    const std::vector<SDL_Color> got = pixels(0, 0, 720, 1280);

    // The whole block as SDL_ttf lays it out, copied to where the block belongs: the lines
    // aligned in the object's rectangle, the block centred on the object.
    TTF_Font* font = fonts_->text(44, false);
    ASSERT_TRUE(font);
    TTF_SetFontWrappedAlign(font, c.align == engine::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                  : c.align == engine::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                                    : TTF_WRAPPED_ALIGN_CENTER);
    SDL_Surface* block =
        TTF_RenderUTF8_Blended_Wrapped(font, o.text->text.c_str(), {26, 26, 102, 255}, 560);
    ASSERT_TRUE(block);
    SDL_Texture* whole = SDL_CreateTextureFromSurface(renderer_, block);
    ASSERT_TRUE(whole);
    SDL_SetTextureBlendMode(whole, SDL_BLENDMODE_BLEND);
    const float sx = std::abs(c.scaleX), sy = std::abs(c.scaleY);
    const float w = block->w * sx, h = block->h * sy, rw = 560 * sx;
    float dx = c.align == engine::Align::Left    ? (w - rw) / 2
               : c.align == engine::Align::Right ? (rw - w) / 2
                                                 : 0;
    const float rad = c.degrees * static_cast<float>(M_PI) / 180;
    const float cx = 360 + 10.3f + dx * std::cos(rad), cy = 640 + 40.6f + dx * std::sin(rad);
    SDL_FRect at{cx - w / 2, cy - h / 2, w, h};
    const bool unturned = c.degrees == 0 && sx == 1 && sy == 1;
    if (unturned) at = {std::round(at.x), std::round(at.y), w, h};
    SDL_SetTextureScaleMode(whole, unturned ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    const int flip =
        (c.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (c.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
    SDL_SetRenderDrawColor(renderer_, back.r, back.g, back.b, back.a);
    SDL_RenderClear(renderer_);
    SDL_RenderCopyExF(renderer_, whole, nullptr, &at, c.degrees, nullptr,
                      static_cast<SDL_RendererFlip>(flip));
    SDL_RenderFlush(renderer_);
    SDL_DestroyTexture(whole);
    SDL_FreeSurface(block);
    const std::vector<SDL_Color> want = pixels(0, 0, 720, 1280);

    // SDL's software renderer puts a scaled or turned copy's corners on whole pixels, so
    // there the two may land a pixel apart; the ink must still be all there, in the same place.
    struct Ink {
      double weight = 0, x = 0, y = 0;
      int left = 720, top = 1280, right = -1, bottom = -1;
    };
    auto inkOf = [&](const std::vector<SDL_Color>& px) {
      Ink k;
      for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
          const SDL_Color p = px[y * 720 + x];
          double v = std::abs(back.r - p.r) + std::abs(back.g - p.g) + std::abs(back.b - p.b);
          if (v == 0) continue;
          k.weight += v;
          k.x += v * x;
          k.y += v * y;
          k.left = std::min(k.left, x);
          k.right = std::max(k.right, x);
          k.top = std::min(k.top, y);
          k.bottom = std::max(k.bottom, y);
        }
      if (k.weight > 0) k.x /= k.weight, k.y /= k.weight;
      return k;
    };
    const Ink g = inkOf(got), e = inkOf(want);
    EXPECT_GT(e.weight, 100000) << "the text shows";
    EXPECT_NEAR(g.weight, e.weight, e.weight * 0.03);
    EXPECT_NEAR(g.x, e.x, 1.5);
    EXPECT_NEAR(g.y, e.y, 1.5);
    for (auto [gv, ev] :
         {std::pair{g.left, e.left}, {g.top, e.top}, {g.right, e.right}, {g.bottom, e.bottom}})
      EXPECT_LE(std::abs(gv - ev), 2);
    if (unturned) {
      int differ = 0;
      for (std::size_t i = 0; i < want.size(); ++i)
        if (!sdl::operator==(want[i], got[i])) ++differ;
      EXPECT_EQ(differ, 0) << "on whole pixels, the very same pixels";
    }
  }
}

TEST_F(SceneRendererTest, WhatIsTakenForAShapesFillAloneIsAllFill) {
  // Copies of a shape fill that part with its colour instead of sampling it, so a box that
  // reached into the outline (or its smoothed inner edge) would paint over it.
  struct Case {
    engine::ShapeKind kind;
    engine::Vec2 size;
    float radius, outlineWidth;
    bool none;  // no such part is known
  };
  const Case cases[] = {
      {engine::ShapeKind::Rect, {300, 200}, 24, 0, false},
      {engine::ShapeKind::Rect, {300, 200}, 24, 4, false},
      {engine::ShapeKind::Rect, {140, 140}, 28, 3, false},
      {engine::ShapeKind::Rect, {300, 200}, 6, 12, false},  // sharper than its outline is wide
      {engine::ShapeKind::Rect, {300, 200}, 0, 10, false},
      {engine::ShapeKind::Ellipse, {300, 200}, 0, 0, false},
      {engine::ShapeKind::Ellipse, {300, 200}, 0, 4, true},
      {engine::ShapeKind::Rect, {20, 200}, 4, 12, true},  // all outline
  };
  const engine::Color fill{1, 1, 1, 1}, line{0.2f, 0.3f, 0.5f, 1};
  game_.object("Card").setShown(false);
  game_.object("Duck").setShown(false);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << static_cast<int>(c.kind) << " " << c.size.x << "x"
                                      << c.size.y << " r" << c.radius << " w" << c.outlineWidth);
    auto& o = layer(c.kind, {20.3f, 10.6f}, c.size, fill, c.radius);
    o.image->outline = line;
    o.image->outlineWidth = c.outlineWidth;
    drawn();
    render::DrawItem d;
    d.kind = render::DrawItem::Kind::Shape;
    d.shape = c.kind;
    d.x = 360 + 20.3f;
    d.y = 640 - 10.6f;
    d.width = c.size.x;
    d.height = c.size.y;
    d.radius = c.radius;
    d.lineWidth = c.outlineWidth;
    d.color = {255, 255, 255, 255};
    d.line = {51, 77, 128, 255};
    const render::Box inside = render::pixelBox(render::fillOnlyBox(d));
    if (c.none) {
      EXPECT_TRUE(inside.empty());
      continue;
    }
    ASSERT_FALSE(inside.empty());
    int notFill = 0;
    for (int y = static_cast<int>(inside.top); y < static_cast<int>(inside.bottom); ++y)
      for (int x = static_cast<int>(inside.left); x < static_cast<int>(inside.right); ++x)
        if (!sdl::operator==(pixel(x, y), SDL_Color{255, 255, 255, 255})) ++notFill;
    EXPECT_EQ(notFill, 0);
    // And it is most of what lies inside the outline, not a token corner of it.
    const float innerW = c.size.x - 2 * c.outlineWidth, innerH = c.size.y - 2 * c.outlineWidth;
    EXPECT_GT(inside.area(), 0.4f * innerW * innerH);
  }
}

TEST_F(SceneRendererTest, DrawingOnlyWhatChangedGivesThePixelsOfAWholeRedraw) {
  // A second target drawn in part, frame after frame, beside the fixture's drawn whole.
  testing_sdl::SoftwareCanvas keptCanvas(720, 1280);
  ASSERT_TRUE(keptCanvas.ok()) << SDL_GetError();
  SDL_Surface* kept = keptCanvas.surface();
  SDL_Renderer* keptRenderer = keptCanvas.renderer();
  {
    sdl::SceneRenderer inPart(keptRenderer, *fonts_, /*keepsPixels=*/true);
    struct Step {
      const char* what;
      std::function<void(engine::Object& card, engine::Object& duck)> change;
      bool small;  // touches a small part of the screen
    };
    const Step steps[] = {
        {"nothing yet", [](auto&, auto&) {}, false},
        {"the duck moved a little", [](auto&, auto& duck) { duck.transform.position.x += 30; },
         true},
        {"the duck moved onto the card",
         [](auto&, auto& duck) {
           duck.transform.position = {40, 230, 0};
         },
         true},
        {"the card's text", [](auto& card, auto&) { card.text->text = "How many geese?"; }, true},
        {"the card turned",
         [](auto& card, auto&) {
           card.transform.rotation = engine::Quat::fromEulerDegrees(0, 0, 10);
         },
         true},
        {"the duck tinted",
         [](auto&, auto& duck) {
           duck.image->color = {1, 0.5f, 0.5f, 0.6f};
         },
         true},
        {"a see-through layer over both",
         [this](auto&, auto&) {
           layer(engine::ShapeKind::Ellipse, {20, 200}, {260, 180}, {0.1f, 0.2f, 0.6f, 0.4f});
         },
         true},
        {"the layer gone", [this](auto&, auto&) { game_.object("Later").setShown(false); }, true},
        {"the duck off the screen", [](auto&, auto& duck) { duck.transform.position.x = 900; },
         true},
        {"the backdrop recoloured",
         [this](auto&, auto&) {
           game_.object("Back").image->color = {1, 0.9f, 0.8f, 1};
         },
         false},
    };
    for (const Step& s : steps) {
      s.change(game_.object("Card"), game_.object("Duck"));
      game_.run(1);
      drawn();
      inPart.prepare(game_.engine);
      inPart.drawPrepared(false);
      SDL_RenderFlush(keptRenderer);
      long damaged = 0;
      for (const render::PixelRect& r : inPart.damage()) damaged += static_cast<long>(r.w) * r.h;
      if (s.small) {
        EXPECT_LT(damaged, 720L * 1280 / 4) << s.what << ": drew a small part";
      }
      int differ = 0;
      for (int y = 0; y < 1280; ++y)
        for (int x = 0; x < 720; ++x) {
          const Uint32* a = static_cast<const Uint32*>(target_->pixels);
          const Uint32* b = static_cast<const Uint32*>(kept->pixels);
          differ += a[y * (target_->pitch / 4) + x] != b[y * (kept->pitch / 4) + x];
        }
      EXPECT_EQ(differ, 0) << s.what;
    }
  }
}

}  // namespace

#endif
