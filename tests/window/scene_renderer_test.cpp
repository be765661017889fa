// The scene renderer on SDL's software renderer (no display needed): a frame that shows what
// the last drawn one showed is known unchanged, any change that shows is known changed, and
// nothing under an opaque layer over the whole canvas is drawn.

#include <gtest/gtest.h>

#ifdef QM_HAS_SDL

#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "app/headless_game.h"
#include "engine/object.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/library.h"
#include "platform/sdl/renderer.h"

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
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 720, 1280, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_TRUE(target_);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_TRUE(renderer_);
    scene_ = std::make_unique<sdl::SceneRenderer>(renderer_, *fonts_);
    game_.engine.setWindowSize(720, 1280);
    ASSERT_FALSE(game_.loadText(kScene));
    game_.run(1);
  }
  void TearDown() override {
    scene_.reset();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (target_) SDL_FreeSurface(target_);
  }
  bool prepare() { return scene_->prepare(game_.engine); }

  app::HeadlessGame game_{QM_ASSETS};
  std::unique_ptr<sdl::Library> library_;
  std::unique_ptr<sdl::Fonts> fonts_;
  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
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

  auto& top = game_.object("Later");  // the last object, made an opaque full-canvas dialog
  top.setShown(true);
  top.size = {720, 1280};
  top.image = engine::ImageElement{};
  top.image->shape = engine::ShapeKind::Rect;
  top.image->color = {1, 1, 1, 1};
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

}  // namespace

#endif
